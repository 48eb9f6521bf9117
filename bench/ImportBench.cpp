// The grid import at a press office's scale, into a database of 100 000 persons and 2 000 media
// companies, as a user with every right, through the program's own road (the cells made into the
// bound arrays, f_import_arrays_with_result on a session of its own). Rows are contacts as press
// lists hold them: most at a medium (half of them known already), two in three of those in one of
// its departments (one department of seven a site elsewhere), some with a private address, one in
// twenty a person the database knows (by name and private e-mail address), whose empty phone the
// import fills.
//
// In each round, measured in the same run:
//  - the baseline: the same rows COPYed into the same tables (the persons, addresses, new
//    companies with their head offices, the departments and the jobs), together with the look-ups
//    of persons and companies by name as one set-based statement;
//  - one import of 100 000 rows, while another login saves a company the import fills, every
//    100 ms; and the same saves without an import;
//  - ten imports of 10 000 rows each.
// Aims: the import within 2 times the baseline, at least 10 000 rows a second, linear (100 000
// rows at most 1.2 times ten imports of 10 000), and no save waiting more than 1 s.
#include "BenchMain.h"
#include "BenchTimes.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"
#include "tools/import/GridImport.h"
#include "tools/import/ImportFields.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

using BenchTimes::Clock;

constexpr int kPersons = 100000;
constexpr int kCompanies = 2000;
constexpr int kRows = 100000;
constexpr int kParts = 10;
constexpr int kRounds = 3;
const QString kPassword = QStringLiteral("Bench-Import-1");

PgResultPtr run(PGconn* conn, const QByteArray& sql)
{
  PgResultPtr result(PQexec(conn, sql.constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string(PQresultErrorMessage(result.get())) + " in " + sql.left(200).toStdString());
  return result;
}

struct Setting
{
  QString importer;
  QString saver;
  PgConnPtr admin;
  int savedCompany = 0;
  // Every record above these ids is the imports' or the baseline's.
  QByteArray lastIds;
};

Setting& setting()
{
  static Setting s = [] {
    TestDatabase& db = TestDatabase::instance();
    Setting held;
    held.importer = db.createLoginRole(QStringLiteral("importer"), kPassword, {"relavo_users"});
    db.grantEveryRight(held.importer);
    held.saver = db.createLoginRole(QStringLiteral("speichert"), kPassword, {"relavo_users"});
    db.grantEveryRight(held.saver);
    held.admin = db.connect();
    PGconn* admin = held.admin.get();
    run(admin, QStringLiteral("insert into personen (vorname, nachname, emailadresse) select 'Vor ' || g, "
                              "'Nach ' || g, 'vor' || g || '@example.net' from generate_series(1, %1) g")
                 .arg(kPersons)
                 .toUtf8());
    // The media: a head office with the address the rows give; the first hundred lack their
    // publisher, which the import fills.
    run(admin, QStringLiteral("insert into companies (name, verlag) select 'Medium ' || g, "
                              "case when g >= 100 then 'Verlag ' || g end from generate_series(0, %1) g;"
                              "insert into hausadressen (street, plz, city) select 'Weg ' || g, '50667', 'Köln' "
                              "from generate_series(0, %1) g;"
                              "insert into companyunits (name, type, companies_id, parent_id, hausadressen_id) "
                              "select 'Zentrale', 'Hauptstandort', c.id, 1, h.id from companies c join hausadressen h "
                              "on h.street = 'Weg ' || substr(c.name, 8) where c.name like 'Medium %';"
                              "insert into verteiler (bezeichnung, parent_id) values ('Bench-Presse', 3);"
                              "analyze personen, companies, companyunits, hausadressen")
                 .arg(kCompanies - 1)
                 .toUtf8());
    held.savedCompany =
      QByteArray(PQgetvalue(run(admin, "select id from companies where name = 'Medium 5'").get(), 0, 0)).toInt();
    const PgResultPtr last = run(admin,
                                 "select (select max(id) from personen), (select max(id) from hausadressen), "
                                 "(select max(id) from companies), (select max(id) from companyunits), "
                                 "coalesce((select max(id) from jobs), 0)");
    const auto id = [&](int c) { return QByteArray(PQgetvalue(last.get(), 0, c)); };
    held.lastIds = "delete from jobs_verteiler where jobs_id > " + id(4) + "; delete from jobs where id > " + id(4) +
                   "; delete from personen where id > " + id(0) + "; delete from companyunits where id > " + id(3) +
                   "; delete from companies where id > " + id(2) + "; delete from hausadressen where id > " + id(1) +
                   ";";
    return held;
  }();
  return s;
}

// Removes what an import or the baseline made and undoes what they filled. Without the triggers
// (the setup role's replication mode), which would look up every deleted row's references.
void cleanUp()
{
  Setting& s = setting();
  TestDatabase::instance().execAsSetupRole(
    "set session_replication_role = replica;" + QString::fromUtf8(s.lastIds) +
    "update personen set telefon = null where telefon is not null and nachname like 'Nach %';"
    "update companies set verlag = null where verlag is not null and name ~ '^Medium [0-9]{1,2}$';"
    "set session_replication_role = origin;");
  run(s.admin.get(),
      "select f_verteiler_fixeintraegecount(); analyze personen, jobs, companies, companyunits, hausadressen");
}

// The field a label names, in argument order.
std::size_t field(const char* label)
{
  const auto& arguments = ImportFields::Arguments();
  for (std::size_t i = 0; i < arguments.size(); ++i)
    if (arguments[i].label == QLatin1String(label))
      return i;
  throw std::logic_error(label);
}

// Rows first to first + count of the press list.
GridImport::Columns rows(int first, int count)
{
  GridImport::Columns columns;
  columns.rowCount = count;
  columns.fields.resize(ImportFields::Arguments().size());
  const auto column = [&](const char* label) -> QStringList& { return columns.fields[field(label)]; };
  static const char* const vornamen[] = {"Anna", "Thomas", "Julia", "Michael", "Sabine", "Stefan", "Kim", "Noor"};
  for (int k = first; k < first + count; ++k) {
    const bool known = k % 20 == 0 && k > 0 && k <= kPersons;
    const bool medium = k % 10 < 7;
    column("Vorname") << (known ? QStringLiteral("Vor %1").arg(k) : QString::fromLatin1(vornamen[k % 8]));
    column("Nachname") << (known ? QStringLiteral("Nach %1").arg(k) : QStringLiteral("Kontakt %1").arg(k));
    column("Telefon (privat)") << (known ? QStringLiteral("0221 %1").arg(k) : QString());
    const QString knownEmail = known ? QStringLiteral("vor%1@example.net").arg(k) : QString();
    const int company = k % (2 * kCompanies);
    const QString department = medium && k % 3 != 0 ? QStringLiteral("Ressort %1").arg(k % 7) : QString();
    const bool site = !department.isEmpty() && k % 7 == 6;
    column("Name (Firma)") << (medium ? QStringLiteral("Medium %1").arg(company) : QString());
    column("Name d. Abteilung/Standorts") << department;
    column("Verlag (Firma)") << (medium ? QStringLiteral("Verlag %1").arg(company) : QString());
    column("Strasse (Firma)") << (!medium ? QString()
                                  : site  ? QStringLiteral("Ring %1").arg(company)
                                          : QStringLiteral("Weg %1").arg(company));
    column("PLZ (Firma)") << (medium ? QStringLiteral("50667") : QString());
    column("Ort (Firma)") << (medium ? QStringLiteral("Köln") : QString());
    column("E-Mail 2 (Job)") << (medium ? QStringLiteral("k%1@medium%2.example").arg(k).arg(company) : QString());
    column("Telefon (Job)") << (medium ? QStringLiteral("0221 %1").arg(k) : QString());
    column("Funktion (Job)") << (medium ? QStringLiteral("Redakteur") : QString());
    column("Strasse (privat)") << (medium ? QString() : QStringLiteral("Gasse %1").arg(k));
    column("PLZ (privat)") << (medium ? QString() : QStringLiteral("53111"));
    column("Ort (privat)") << (medium ? QString() : QStringLiteral("Bonn"));
    column("E-Mail (privat)") << (medium ? knownEmail : QStringLiteral("p%1@example.org").arg(k));
    column("Verteiler (mehrere duch Komma getrennt)") << (k % 10 == 0 ? QStringLiteral("Bench-Presse") : QString());
  }
  return columns;
}

// One import through the program's road; milliseconds. A row left without a person is an error.
double import(const GridImport::Columns& columns)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(setting().importer, kPassword);
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  session->connect();
  const Clock::time_point start = Clock::now();
  const GridImport::Outcome outcome = GridImport::Run(*session, GridImport::MakeParameters(columns), {}, {});
  const double ms = BenchTimes::ms(start);
  for (const GridImport::RowResult& r : outcome.rows)
    if (r.personId == 0)
      throw std::runtime_error(("row not imported: " + r.message).toStdString());
  if (int(outcome.rows.size()) != columns.rowCount)
    throw std::runtime_error("rows missing from the import's answer");
  session->disconnect();
  DB::reset();
  return ms;
}

void copyIn(PGconn* conn, const char* statement, const QByteArray& data)
{
  PgResultPtr start(PQexec(conn, statement));
  if (PQresultStatus(start.get()) != PGRES_COPY_IN)
    throw std::runtime_error(PQresultErrorMessage(start.get()));
  if (PQputCopyData(conn, data.constData(), int(data.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
    throw std::runtime_error(PQerrorMessage(conn));
  PgResultPtr done(PQgetResult(conn));
  if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
    throw std::runtime_error(PQresultErrorMessage(done.get()));
  while (PGresult* rest = PQgetResult(conn))
    PQclear(rest);
}

QList<QByteArray> column(const PgResultPtr& result, int c)
{
  QList<QByteArray> values;
  for (int row = 0; row < PQntuples(result.get()); ++row)
    values << QByteArray(PQgetvalue(result.get(), row, c));
  return values;
}

QByteArray quotedArray(const QStringList& texts)
{
  QByteArray out = "{";
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0)
      out += ',';
    out += '"' + texts[i].toUtf8().replace('\\', "\\\\").replace('"', "\\\"") + '"';
  }
  return out + '}';
}

// The baseline: the rows COPYed into the tables, with the look-ups as one set-based statement
// (persons by name through the function that may read names, companies by name with their head
// offices); milliseconds. As the schema's owner: COPY FROM is refused under row-level security,
// whose checks of a user cost one look-up a statement. The tables' triggers run as for a user.
double copyBaseline(const GridImport::Columns& columns)
{
  const PgConnPtr conn = TestDatabase::instance().connect();
  run(conn.get(), "set jit = off");
  const int n = columns.rowCount;
  const QStringList& vornamen = columns.fields[field("Vorname")];
  const QStringList& nachnamen = columns.fields[field("Nachname")];
  const QStringList& firmen = columns.fields[field("Name (Firma)")];
  const Clock::time_point start = Clock::now();
  run(conn.get(), "begin");
  // The look-ups: persons by name and what tells them apart, companies by name with their head office.
  const QByteArray v = quotedArray(vornamen), nn = quotedArray(nachnamen), f = quotedArray(firmen),
                   e = quotedArray(columns.fields[field("E-Mail (privat)")]),
                   je = quotedArray(columns.fields[field("E-Mail 2 (Job)")]);
  const char* lookUpValues[] = {v.constData(), nn.constData(), f.constData(), e.constData(), je.constData()};
  PgResultPtr found(PQexecParams(
    conn.get(),
    // Logins read names only through the masked view or this function.
    "select (select count(*) from f_import_find_persons($1::text[], $2::text[], $4::text[], $5::text[], $3::text[])), "
    "(select array_agg(x.name) from (select distinct k.f as name from unnest($3::text[]) k(f) where k.f <> '' and not "
    "exists (select 1 from companies c where lower(c.name) = lower(k.f))) x), "
    "(select json_object_agg(c.name, json_build_array(u.id, u.hausadressen_id, c.id)) from companies c join "
    "companyunits u "
    "on u.companies_id = c.id and u.parent_id = 1 where lower(c.name) = any (select lower(x) from unnest($3::text[]) "
    "x))",
    5, nullptr, lookUpValues, nullptr, nullptr, 0));
  if (PQresultStatus(found.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(found.get()));
  const QStringList newCompanies = QString::fromUtf8(PQgetvalue(found.get(), 0, 1))
                                     .remove(u'{')
                                     .remove(u'}')
                                     .remove(u'"')
                                     .split(u',', Qt::SkipEmptyParts);
  // Ids for what is made, as the import draws them.
  const auto ids = [&](const char* sequence, int count) {
    return column(run(conn.get(), QStringLiteral("select nextval('%1') from generate_series(1, %2)")
                                    .arg(QLatin1String(sequence))
                                    .arg(count)
                                    .toUtf8()),
                  0);
  };
  // The departments, each once per company: a site with an address of its own, the others at the
  // head office's.
  const QStringList& departments = columns.fields[field("Name d. Abteilung/Standorts")];
  const QStringList& companyStreets = columns.fields[field("Strasse (Firma)")];
  QHash<QString, int> departmentOf;
  std::vector<int> departmentRows;
  for (int i = 0; i < n; ++i)
    if (!departments[i].isEmpty() && !departmentOf.contains(firmen[i] + u'\n' + departments[i])) {
      departmentOf.insert(firmen[i] + u'\n' + departments[i], int(departmentRows.size()));
      departmentRows.push_back(i);
    }
  const int units = int(newCompanies.size() + departmentRows.size());
  const QList<QByteArray> personIds = ids("personen_id_seq", n);
  const QList<QByteArray> addressIds = ids("hausadressen_id_seq", n + units);
  const QList<QByteArray> companyIds = ids("companies_id_seq", int(newCompanies.size()));
  const QList<QByteArray> unitIds = ids("companyunits_id_seq", units);
  const QList<QByteArray> jobIds = ids("jobs_id_seq", n);
  struct Head
  {
    QByteArray id, address, company;
  };
  QHash<QString, Head> heads;
  const QJsonObject known = QJsonDocument::fromJson(PQgetvalue(found.get(), 0, 2)).object();
  for (auto at = known.begin(); at != known.end(); ++at)
    heads.insert(at.key(), {QByteArray::number(at.value().toArray()[0].toInteger()),
                            QByteArray::number(at.value().toArray()[1].toInteger()),
                            QByteArray::number(at.value().toArray()[2].toInteger())});
  QByteArray addresses, persons, companies, unitRows, jobs;
  for (qsizetype i = 0; i < newCompanies.size(); ++i) {
    companies += companyIds[i] + '\t' + newCompanies[i].toUtf8() + '\n';
    addresses += addressIds[n + int(i)] + "\tWeg " + newCompanies[i].mid(7).toUtf8() + "\t50667\tKöln\n";
    unitRows += unitIds[i] + "\tZentrale\tHauptstandort\t" + companyIds[i] + "\t1\t" + addressIds[n + int(i)] + '\n';
    heads.insert(newCompanies[i], {unitIds[i], addressIds[n + int(i)], companyIds[i]});
  }
  for (std::size_t d = 0; d < departmentRows.size(); ++d) {
    const int i = departmentRows[d];
    const int unit = int(newCompanies.size() + qsizetype(d));
    const Head& head = heads[firmen[i]];
    QByteArray address = head.address;
    if (!companyStreets[i].startsWith(QLatin1String("Weg "))) {
      address = addressIds[n + unit];
      addresses += address + '\t' + companyStreets[i].toUtf8() + "\t50667\tKöln\n";
    }
    unitRows += unitIds[unit] + '\t' + departments[i].toUtf8() + "\tAbteilung\t" + head.company + '\t' + head.id +
                '\t' + address + '\n';
  }
  const QStringList& streets = columns.fields[field("Strasse (privat)")];
  for (int i = 0; i < n; ++i) {
    const bool privateAddress = !streets[i].isEmpty();
    if (privateAddress)
      addresses += addressIds[i] + '\t' + streets[i].toUtf8() + "\t53111\tBonn\n";
    persons += personIds[i] + '\t' + vornamen[i].toUtf8() + '\t' + nachnamen[i].toUtf8() + "\tFrau\t" +
               (privateAddress ? addressIds[i] : QByteArray("1")) + '\n';
    if (firmen[i].isEmpty())
      continue;
    const QByteArray unit =
      departments[i].isEmpty()
        ? heads.value(firmen[i]).id
        : unitIds[int(newCompanies.size()) + departmentOf.value(firmen[i] + u'\n' + departments[i])];
    jobs += jobIds[i] + '\t' + personIds[i] + '\t' + unit + '\t' + columns.fields[field("E-Mail 2 (Job)")][i].toUtf8() +
            "\tRedakteur\n";
  }
  copyIn(conn.get(), "copy hausadressen (id, street, plz, city) from stdin", addresses);
  copyIn(conn.get(), "copy personen (id, vorname, nachname, anrede_adresse, hausadressen_id) from stdin", persons);
  copyIn(conn.get(), "copy companies (id, name) from stdin", companies);
  copyIn(conn.get(), "copy companyunits (id, name, type, companies_id, parent_id, hausadressen_id) from stdin",
         unitRows);
  copyIn(conn.get(), "copy jobs (id, personen_id, companyunits_id, emailadresse, funktion) from stdin", jobs);
  run(conn.get(), "commit");
  return BenchTimes::ms(start);
}

// Saves of one company by another login every 100 ms while running holds; the longest wait in ms.
double saveWhile(const std::atomic<bool>& running, std::vector<double>& waits)
{
  const PgConnPtr conn = TestDatabase::instance().connectAs(setting().saver, kPassword);
  const QByteArray save = QStringLiteral("update companies set notiz = clock_timestamp()::text where id = %1")
                            .arg(setting().savedCompany)
                            .toUtf8();
  double longest = 0;
  do {
    const Clock::time_point start = Clock::now();
    run(conn.get(), save);
    const double ms = BenchTimes::ms(start);
    waits.push_back(ms);
    longest = std::max(longest, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (running);
  return longest;
}

struct Figures
{
  std::vector<double> baseline, whole, parts, longestSave, plainSave;
};

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, BenchMain::Forms::German, [&] {
    try {
      setting();
      Figures figures;
      for (int round = 0; round < kRounds; ++round) {
        const GridImport::Columns all = rows(1, kRows);
        cleanUp();
        figures.baseline.push_back(copyBaseline(all));
        cleanUp();

        std::atomic<bool> importing = true;
        std::vector<double> waits;
        double longest = 0;
        std::thread saver([&] { longest = saveWhile(importing, waits); });
        try {
          figures.whole.push_back(import(all));
        } catch (...) {
          importing = false;
          saver.join();
          throw;
        }
        importing = false;
        saver.join();
        figures.longestSave.push_back(longest);
        cleanUp();

        std::atomic<bool> once = false;
        std::vector<double> plain;
        for (int i = 0; i < 10; ++i)
          saveWhile(once, plain);
        figures.plainSave.push_back(BenchTimes::median(plain));

        double parts = 0;
        for (int part = 0; part < kParts; ++part)
          parts += import(rows(1 + part * (kRows / kParts), kRows / kParts));
        figures.parts.push_back(parts);
        cleanUp();
        std::printf("round %d: baseline %.0f ms, import %.0f ms, ten parts %.0f ms, longest save %.0f ms\n", round + 1,
                    figures.baseline.back(), figures.whole.back(), figures.parts.back(), figures.longestSave.back());
      }
      const double baseline = BenchTimes::median(figures.baseline);
      const double whole = BenchTimes::median(figures.whole);
      const double parts = BenchTimes::median(figures.parts);
      double longestSave = 0;
      for (const double w : figures.longestSave)
        longestSave = std::max(longestSave, w);
      std::printf("\nmedian wall time of importing %d rows into %d persons, %d rounds\n", kRows, kPersons, kRounds);
      std::printf("  COPY of the rows and the look-ups   %9.0f ms  (baseline)\n", baseline);
      std::printf("  one import of %d rows          %9.0f ms  ratio %5.2f  (aim at most 2)\n", kRows, whole,
                  whole / baseline);
      std::printf("  rows a second                       %9.0f     (aim at least 10 000)\n", kRows / whole * 1000);
      std::printf("  ten imports of %d rows          %9.0f ms  100 000 / 10 x 10 000: %5.2f  (aim at most 1.2)\n",
                  kRows / kParts, parts, whole / parts);
      std::printf(
        "  another login's save of a company the import fills: longest wait %.0f ms (aim at most 1 000), "
        "without an import %.1f ms\n",
        longestSave, BenchTimes::median(figures.plainSave));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ImportBench: %s\n", e.what());
      return 1;
    }
  });
}
