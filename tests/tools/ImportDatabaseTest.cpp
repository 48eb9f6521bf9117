// The import road against the server: what the grid's cells become on the way, each field in its
// column, what a row brings to records that are there already, the salutation guessed, two clients
// importing at once, a login that may change only its own records and one that may only create, a
// cancel, and the e-mail check before the question; read back on a connection of its own.
#include "CheckedRowsMarker.h"
#include "FileReadBack.h"
#include "ImportNow.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TaskDeletions.h"
#include "TestDatabase.h"
#include "XlsxFixture.h"

#include "db/DB.h"
#include "db/cModelIDSelection.h"
#include "db/cPGDatabase.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/UserInterfaceService.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "tools/import/GridImport.h"
#include "tools/import/ImportFields.h"
#include "tools/import/gui/ImportStuff.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cModelIDListbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <numeric>
#include <string>
#include <thread>

namespace {

const QString kPassword = QStringLiteral("Import-Grid-1");

// The program reads numbers German whatever the machine's locale.
class GermanNumbers
{
public:
  GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~GermanNumbers() { QLocale::setDefault(mBefore); }

private:
  QLocale mBefore;
};

void fill(cListbox& grid, const QStringList& headings, const std::vector<QStringList>& rows)
{
  grid.DeleteAllRows();
  grid.setColumnCount(int(headings.size()));
  for (int c = 0; c < headings.size(); ++c)
    grid.setHeading(c, headings[c]);
  for (const QStringList& row : rows)
    grid.AddRow(row);
}

// The cells of every row of the grid, as the window sends them.
GridImport::Columns cellsOf(const cListbox& grid)
{
  std::vector<int> rows(std::size_t(grid.ListCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return ImportStuff::Cells(ImportStuff::Columns(grid), grid, rows);
}

// The import's statement with the parameters, sent as psql would on a login's own connection.
PgResultPtr sendImport(PGconn* conn, const QStringList& values)
{
  std::vector<QByteArray> utf8;
  std::vector<const char*> pointers;
  for (const QString& v : values)
    utf8.push_back(v.toUtf8());
  for (const QByteArray& v : utf8)
    pointers.push_back(v.constData());
  return PgResultPtr(PQexecParams(conn, GridImport::Statement().toUtf8().constData(), int(pointers.size()), nullptr,
                                  pointers.data(), nullptr, nullptr, 0));
}

class ImportDatabase : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sLogin = db.createLoginRole("Ilse Import", kPassword, {"relavo_users"});
    db.grantEveryRight(sLogin);
    sSecond = db.createLoginRole("Zora Zweit", kPassword, {"relavo_users"});
    db.grantEveryRight(sSecond);
    sReader = db.createLoginRole("Rolf Nurlesen", kPassword, {"relavo_users"});
    sOwnOnly = db.createLoginRole("Olga Eigen", kPassword, {"relavo_users"});
    sCreateOnly = db.createLoginRole("Cora Anleger", kPassword, {"relavo_users"});
    db.exec(
      "with p as (insert into personen (vorname, nachname) values ('Rolf', 'Nurlesen') returning id) "
      "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords) select '" +
      sReader + "', id, false, true from p");
    db.exec(
      "with p as (insert into personen (vorname, nachname) values ('Olga', 'Eigen') returning id) "
      "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
      "mayupdatecorerecordsownonly, maycreateverteiler) select '" +
      sOwnOnly + "', id, true, true, true, true from p");
    db.exec(
      "with p as (insert into personen (vorname, nachname) values ('Cora', 'Anleger') returning id) "
      "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords) select '" +
      sCreateOnly + "', id, true, false from p");
    db.exec(
      QStringLiteral("insert into verteiler (id, bezeichnung, parent_id) values (87001, 'Import-Presse', 3);"
                     "insert into ressorts (id, name, parent_id) values (87002, 'Kultur', 1), "
                     "(87003, 'Film, Funk und Fernsehen', 1);"
                     "insert into companytypes (id, name, parent_id) values (87004, 'Fachpresse', 51);"));
  }

  void SetUp() override
  {
    TestDatabase::instance().pointDBModule(sLogin, kPassword);
    mAdmin = TestDatabase::instance().connect();
    mWindow = new winImport;
    mWindow->show();
  }
  void TearDown() override
  {
    delete mWindow.data();
    DB::reset();
    ExpectNoCheckedRowsMarker(mAdmin.get());
  }

  QString value(const QString& sql) { return sqlValue(mAdmin.get(), sql); }

  // The grid's rows imported as the login the DB module points at, without the window.
  GridImport::Outcome importGrid()
  {
    const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
    return GridImport::Run(*session, GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata)), {}, {});
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  static inline QString sLogin;
  static inline QString sSecond;
  static inline QString sReader;
  static inline QString sOwnOnly;
  static inline QString sCreateOnly;
  GermanNumbers mGerman;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScoped{mUi};
  PgConnPtr mAdmin;
  QPointer<winImport> mWindow;
};

}  // namespace

// Whatever a cell holds reaches the server as it is (trimmed); numbers and dates are read as users
// type them, and a cell that is neither is told, not dropped unseen.
TEST_F(ImportDatabase, CellsReachTheServerAsTheyAre)
{
  const QString longText(10000, u'x');
  const struct
  {
    const char* name;
    QString notiz;
    QString stored;
  } texts[] = {
    {"quote", "O'Brien", "O'Brien"},
    {"backslash and quote", "C:\\Pfad\\ \"zitiert\" \\'", "C:\\Pfad\\ \"zitiert\" \\'"},
    {"braces and commas", "{a,b},NULL", "{a,b},NULL"},
    {"dollar quotes", "$$; drop table personen; $$", "$$; drop table personen; $$"},
    {"NUL removed", QStringLiteral("vor") + QChar(0) + QStringLiteral("nach"), "vornach"},
    {"line break and tab", "Zeile 1\nZeile\t2", "Zeile 1\nZeile\t2"},
    // Every line end one line feed, none lost between two lines.
    {"lone CR of an older Mac file", "Zeile 2\rZeile 3", "Zeile 2\nZeile 3"},
    {"CR LF and an empty line", "Zeile 1\r\nZeile 2\r\rZeile 4", "Zeile 1\nZeile 2\n\nZeile 4"},
    {"German text", "Grüße – 20 € für Ärzte", "Grüße – 20 € für Ärzte"},
    {"long", longText, longText},
    {"NULL word", "NULL", "NULL"},
  };
  std::vector<QStringList> rows;
  int n = 0;
  for (const auto& t : texts)
    rows.push_back({QStringLiteral("Feind"), QStringLiteral("Zelle%1").arg(++n), t.notiz});
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Notiz (privat)"}, rows);
  ASSERT_EQ(importGrid().rows.size(), std::size(texts));
  n = 0;
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(value(QStringLiteral("select notiz from personen where nachname = 'Zelle%1'").arg(++n)), t.stored);
  }

  // A number beyond what a double holds is a number all the same.
  const std::string nines(310, '9');
  const std::string ninesNote = "Auflage (Firma) „" + nines + "“ nicht übernommen: für eine ganze Zahl zu groß";
  const struct
  {
    const char* cell;
    const char* auflage;  // stored, "0" for none
    const char* note;     // the client's, "" for none
  } numbers[] = {
    {"12.000", "12000", ""},
    {"1.234.567", "1234567", ""},
    {"-3,9", "0", "Auflage (Firma) „-3,9“ nicht übernommen: kleiner als 0"},
    {"0", "0", ""},
    {"abc", "0", "Auflage (Firma) „abc“ nicht übernommen: keine Zahl"},
    {"3.000.000.000", "0", "Auflage (Firma) „3.000.000.000“ nicht übernommen: für eine ganze Zahl zu groß"},
    {nines.c_str(), "0", ninesNote.c_str()},
    // A fraction is not cut: a circulation "3,5" in a press list often means millions.
    {"3,5", "0", "Auflage (Firma) „3,5“ nicht übernommen: keine ganze Zahl"},
    {"0,5", "0", "Auflage (Firma) „0,5“ nicht übernommen: keine ganze Zahl"},
    {"1.5", "0", "Auflage (Firma) „1.5“ nicht übernommen: keine ganze Zahl"},
    {"12.7", "0", "Auflage (Firma) „12.7“ nicht übernommen: keine ganze Zahl"},
    {"12,0", "12", ""},
    // Refused, and told: digits of another script, a sign apart from its digits.
    {"1٣", "0", "Auflage (Firma) „1٣“ nicht übernommen: keine Zahl"},
    {"- 3", "0", "Auflage (Firma) „- 3“ nicht übernommen: keine Zahl"},
    // Thousands parted by a blank, a no-break or a narrow no-break space, the same throughout.
    {"12 000", "12000", ""},
    {"12\u00A0000", "12000", ""},
    {"1\u202F234\u202F567", "1234567", ""},
    {"+4 500", "4500", ""},
    // Not wholly a number: never its first digits.
    {"12 000 Stück", "0", "Auflage (Firma) „12 000 Stück“ nicht übernommen: keine Zahl"},
    {"12 00", "0", "Auflage (Firma) „12 00“ nicht übernommen: keine Zahl"},
    {"1.234 567", "0", "Auflage (Firma) „1.234 567“ nicht übernommen: keine Zahl"},
    {"9.000\U0001D7D9", "0", "Auflage (Firma) „9.000\U0001D7D9“ nicht übernommen: keine Zahl"},
    {"12,5 %", "0", "Auflage (Firma) „12,5 %“ nicht übernommen: keine Zahl"},
    // Below 0 before it is a fraction.
    {"-0,2", "0", "Auflage (Firma) „-0,2“ nicht übernommen: kleiner als 0"},
    // A fraction needs its whole digits, a comma its fraction; a grouped number has its fraction.
    {",5", "0", "Auflage (Firma) „,5“ nicht übernommen: keine Zahl"},
    {".5", "0", "Auflage (Firma) „.5“ nicht übernommen: keine Zahl"},
    {"-,5", "0", "Auflage (Firma) „-,5“ nicht übernommen: keine Zahl"},
    {"5,", "0", "Auflage (Firma) „5,“ nicht übernommen: keine Zahl"},
    {"1.000,5", "0", "Auflage (Firma) „1.000,5“ nicht übernommen: keine ganze Zahl"},
  };
  rows.clear();
  n = 0;
  for (const auto& c : numbers)
    rows.push_back({QStringLiteral("Zahl"), QStringLiteral("Zahl%1").arg(++n), QStringLiteral("Zahlen %1 GmbH").arg(n),
                    QString::fromUtf8(c.cell)});
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Name (Firma)", "Auflage (Firma)"}, rows);
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  n = 0;
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.cell);
    QStringList notes;
    for (const auto& [row, note] : parameters.notes)
      if (row == n)
        notes << note;
    ++n;
    EXPECT_EQ(notes.join(u'|'), QString::fromUtf8(c.note));
  }
  importGrid();
  n = 0;
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(value(QStringLiteral("select auflage from companies where name = 'Zahlen %1 GmbH'").arg(++n)),
              QString::fromUtf8(c.auflage));
  }
}

// One row with a value of its own in each of the 47 fields, read back from the column it belongs in.
TEST_F(ImportDatabase, EveryFieldReachesItsColumn)
{
  const struct
  {
    const char* label;
    const char* cell;
    const char* stored;  // "" when it is the cell
    const char* read;    // of the person p, the job j, its unit u, the company c, its head office h
  } fields[] = {
    {"Vorname", "Feldine", "", "p.vorname"},
    {"Nachname", "Feldmann", "", "p.nachname"},
    {"Anrede_brief (privat)", "Liebe Feldine", "", "p.anrede_brief"},
    {"Anrede_adresse", "Frau Dr.", "", "p.anrede_adresse"},
    {"Straße (privat)", "Privatweg 1", "", "(select street from hausadressen where id = p.hausadressen_id)"},
    {"Straße2 (privat)", "Hinterhaus", "", "(select street2 from hausadressen where id = p.hausadressen_id)"},
    {"Plz (privat)", "50667", "", "(select plz from hausadressen where id = p.hausadressen_id)"},
    {"Ort (privat)", "Köln", "", "(select city from hausadressen where id = p.hausadressen_id)"},
    {"Region/Bundesland (privat)", "NRW", "", "(select region from hausadressen where id = p.hausadressen_id)"},
    {"Land (privat)", "Deutschland", "", "(select country from hausadressen where id = p.hausadressen_id)"},
    {"E-Mail (privat)", "privat@feld.example", "", "p.emailadresse"},
    {"Telefon (privat)", "0221 1", "", "p.telefon"},
    {"Telefon-mobil (privat)", "0171 2", "", "p.telefon_mobil"},
    {"Fax (privat)", "0221 3", "", "p.fax"},
    {"Funktion (privat)", "Vorsitzende", "", "p.funktion"},
    {"Sprache (privat)", "deutsch", "", "p.sprache"},
    {"Notiz (privat)", "Notiz privat", "", "p.notiz"},
    {"Geburtsdatum", "03.02.1971", "1971-02-03", "p.birthdate"},
    {"E-mail 2 (Job)", "job@feld.example", "", "j.emailadresse"},
    {"Telefon (Job)", "0221 4", "", "j.telefon"},
    {"Telefon-mobil (Job)", "0171 5", "", "j.telefon_mobil"},
    {"Fax (Job)", "0221 6", "", "j.fax"},
    {"Funktion (Job)", "Redakteurin", "", "j.funktion"},
    {"Name (Firma)", "Feldblatt", "", "c.name"},
    {"Anrede_brief (Firma)", "Sehr geehrtes Feldblatt", "", "c.anrede_brief"},
    {"E-Mail (Firma)", "firma@feld.example", "", "h.emailadresse"},
    {"Telefon (Firma)", "0221 7", "", "h.telefon"},
    {"Fax (Firma)", "0221 8", "", "h.fax"},
    {"Firmentyp", "Fachpresse", "", "(select name from companytypes where id = c.companytypes_id)"},
    {"Name d. Abteilung/Standorts", "Lokales", "", "u.name"},
    {"Straße (Firma)", "Domplatz 2", "", "(select street from hausadressen where id = h.hausadressen_id)"},
    {"Straße2 (Firma)", "Turm", "", "(select street2 from hausadressen where id = h.hausadressen_id)"},
    {"Plz (Firma)", "50668", "", "(select plz from hausadressen where id = h.hausadressen_id)"},
    {"Ort (Firma)", "Bonn", "", "(select city from hausadressen where id = h.hausadressen_id)"},
    {"Postfach (Firma)", "12 34", "", "(select postfach from postfachadressen where id = h.postfachadresse_id)"},
    {"PLZ d. Postfachs", "50669", "", "(select plz from postfachadressen where id = h.postfachadresse_id)"},
    {"Bundesland/Region (Firma)", "Rheinland", "", "(select region from hausadressen where id = h.hausadressen_id)"},
    {"Land (Firma)", "Österreich", "", "(select country from hausadressen where id = h.hausadressen_id)"},
    {"Auflage (Firma)", "12.345", "12345", "c.auflage"},
    {"Reichweite (Firma)", "12 000", "12000", "c.reichweite"},
    {"Verlag (Firma)", "Feldverlag", "", "c.verlag"},
    {"Webseite", "https://feld.example", "", "h.url"},
    {"Ressortbezeichung (mehrere duch Komma getrennt)", "Kultur", "",
     "(select string_agg(r.name, ',') from jobs_ressorts x join ressorts r on r.id = x.ressorts_id "
     "where x.jobs_id = j.id)"},
    {"Sprache (Firma)", "englisch", "", "c.sprache"},
    {"Verteiler (mehrere duch Komma getrennt)", "Import-Presse", "",
     "(select string_agg(v.bezeichnung, ',') from jobs_verteiler x join verteiler v on v.id = x.verteiler_id "
     "where x.jobs_id = j.id)"},
    {"Person-ID (Vovadi)", "4711", "", "p.ruvidivo_id"},
    {"Titel-ID (Vovadi)", "815", "", "j.ruvidivo_id"},
  };
  ASSERT_EQ(std::size(fields), ImportFields::FieldListLabels().size());
  QStringList headings;
  QStringList cells;
  for (const auto& f : fields) {
    headings << QString::fromUtf8(f.label);
    cells << QString::fromUtf8(f.cell);
  }
  EXPECT_EQ(QSet<QString>(headings.begin(), headings.end()),
            QSet<QString>(ImportFields::FieldListLabels().begin(), ImportFields::FieldListLabels().end()));
  fill(*mWindow->LB_Importdata, headings, {cells});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_EQ(outcome.rows[0].message, "");
  for (const auto& f : fields) {
    SCOPED_TRACE(f.label);
    const QString stored = QString::fromUtf8(*f.stored ? f.stored : f.cell);
    EXPECT_EQ(value(QStringLiteral("select %1 from personen p join jobs j on j.personen_id = p.id join companyunits u "
                                   "on u.id = j.companyunits_id join companies c on c.id = u.companies_id join "
                                   "companyunits h on h.id = u.parent_id where p.nachname = 'Feldmann'")
                      .arg(QString::fromUtf8(f.read))),
              stored);
  }
}

TEST_F(ImportDatabase, ImportsPersonsWithTheirJobsAndReportsEachRow)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(
    grid,
    {"Vorname", "Nachname", "Name (Firma)", "E-Mail 2 (Job)", "Firmentyp", "Verteiler (mehrere duch Komma getrennt)",
     "Ressortbezeichung (mehrere duch Komma getrennt)", "Geburtsdatum", "Auflage (Firma)"},
    {{"Anna", "Grid", "Rheinblatt Import", "Anna Grid <anna@rheinblatt.example>", "Medien", "Import-Presse", "Kultur",
      "01.06.1950", "12.000"},
     {"Bert", "Grid", "Rheinblatt Import", "bert@rheinblatt.example", "", "Import-Presse, Gibt es nicht", "", "", ""},
     {"Cem", "Grid", "", "", "", "", "", "", ""},
     {"", "", "Nur Firma", "", "", "", "", "", ""}});
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "Der Import wurde abgeschlossen, aber nicht jede Zeile wurde importiert.\n"
            "3 von 4 Zeilen importiert: 3 Personen neu angelegt, 0 schon vorhanden. 1 Firma neu "
            "angelegt, 0 schon vorhanden.\n"
            "Zeile 2: Ohne Anrede und Briefanrede: Zum Vornamen „Bert“ ist keine Anrede bekannt. Verteiler „Gibt es "
            "nicht“ nicht gefunden.\n"
            "Zeile 3: Ohne Anrede und Briefanrede: Zum Vornamen „Cem“ ist keine Anrede bekannt.\n"
            "Zeile 4: Ohne Vor- und Nachnamen: nicht importiert.");
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(mUi->progressRecords().size(), 1u);
  EXPECT_EQ(mUi->progressRecords()[0].request.text, "importiere");
  EXPECT_TRUE(mUi->progressRecords()[0].request.cancellable);

  // What a second connection reads: three persons, two with their job at the new company.
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Grid'"), "3");
  EXPECT_EQ(value("select string_agg(p.vorname || ':' || coalesce(j.emailadresse, '-') || ':' || "
                  "coalesce(c.name, '-'), ',' order by p.vorname) from personen p left join jobs j on "
                  "j.personen_id = p.id left join companyunits u on u.id = j.companyunits_id left join companies "
                  "c on c.id = u.companies_id where p.nachname = 'Grid'"),
            "Anna:anna@rheinblatt.example:Rheinblatt Import,Bert:bert@rheinblatt.example:Rheinblatt Import,Cem:-:-");
  EXPECT_EQ(value("select c.auflage || ':' || t.name from companies c join companytypes t on t.id = "
                  "c.companytypes_id where c.name = 'Rheinblatt Import'"),
            "12000:Medien");
  EXPECT_EQ(value("select birthdate from personen where vorname = 'Anna' and nachname = 'Grid'"), "1950-06-01");
  EXPECT_EQ(value("select count(*) from jobs_verteiler jv join jobs j on j.id = jv.jobs_id join personen p on "
                  "p.id = j.personen_id where jv.verteiler_id = 87001 and p.nachname = 'Grid'"),
            "2");
  // The list's count holds them, and what other tests put there: the badge in the main window.
  EXPECT_EQ(value("select num_eintraege from verteiler where id = 87001"),
            value("select f_verteiler_count_entries(87001)"));
  EXPECT_EQ(value("select count(*) from jobs_ressorts jr join jobs j on j.id = jr.jobs_id join personen p on "
                  "p.id = j.personen_id where jr.ressorts_id = 87002 and p.vorname = 'Anna'"),
            "1");
  EXPECT_EQ(value("select count(*) from companies where name = 'Nur Firma'"), "0");

  // Imported again: found by name, nothing made twice, and said so.
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(
    messages()[1].contains("3 von 4 Zeilen importiert: 0 Personen neu angelegt, 3 schon vorhanden. 0 Firmen "
                           "neu angelegt, 1 schon vorhanden."))
    << messages()[1].toStdString();
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Grid'"), "3");
  EXPECT_EQ(value("select count(*) from jobs j join personen p on p.id = j.personen_id where p.nachname = 'Grid'"),
            "2");
}

// A person found again takes what it lacks; what it has already stays, and the row names the
// person found and what it took, and says what was not taken. Two rows of one new person are one
// person.
TEST_F(ImportDatabase, FoundAgainTakesWhatIsEmptyAndTellsTheRest)
{
  TestDatabase::instance().exec(QStringLiteral(
    "with a as (insert into hausadressen (street, plz, city) values ('Altweg 1', '53111', 'Bonn') returning id) "
    "insert into personen (vorname, nachname, emailadresse, hausadressen_id) select 'Vera', 'Vorhanden', "
    "'vera@alt.example', id from a"));
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "E-Mail (privat)", "Telefon (privat)", "Ort (privat)"},
       {{"vera", "VORHANDEN", "Vera@Alt.example", "0228 1", "Köln"},
        {"Nina", "Neu", "", "", "Trier"},
        {"Nina", "Neu", "", "0651 2", "Mainz"}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 3u);
  EXPECT_FALSE(outcome.rows[0].personNew);
  EXPECT_TRUE(outcome.rows[1].personNew);
  EXPECT_EQ(outcome.rows[1].personId, outcome.rows[2].personId);
  EXPECT_EQ(outcome.rows[0].hint,
            "Vorhandene Person „Vera Vorhanden“ gefunden (gleiche E-Mail-Adresse); Telefon (privat) „0228 1“ ergänzt.");
  EXPECT_EQ(outcome.rows[0].message,
            "Anschrift (privat) „Köln“ nicht übernommen (gespeichert ist „Altweg 1, 53111 Bonn“).");
  EXPECT_EQ(outcome.rows[1].message, "");
  EXPECT_EQ(outcome.rows[2].message, "Anschrift (privat) „Mainz“ nicht übernommen (gespeichert ist „Trier“).");
  EXPECT_EQ(outcome.rows[1].hint + outcome.rows[2].hint, "");
  EXPECT_EQ(value("select p.emailadresse || '|' || p.telefon || '|' || h.city from personen p join hausadressen h on "
                  "h.id = p.hausadressen_id where p.nachname = 'Vorhanden'"),
            "vera@alt.example|0228 1|Bonn");
  EXPECT_EQ(value("select count(*) || '|' || max(p.telefon) || '|' || max(h.city) from personen p join hausadressen h "
                  "on h.id = p.hausadressen_id where p.nachname = 'Neu'"),
            "1|0651 2|Trier");

  GridImportTask::Result result;
  result.outcome = outcome;
  EXPECT_EQ(ImportStuff::ResultMessage(result, {1, 2, 3}, 0),
            "Der Import wurde abgeschlossen; nicht alle Werte wurden übernommen.\n"
            "3 von 3 Zeilen importiert: 1 Person neu angelegt, 1 schon vorhanden.\n"
            "Zeile 1: Vorhandene Person „Vera Vorhanden“ gefunden (gleiche E-Mail-Adresse); Telefon (privat) „0228 1“ "
            "ergänzt. Anschrift (privat) „Köln“ nicht übernommen (gespeichert ist „Altweg 1, 53111 Bonn“).\n"
            "Zeile 3: Anschrift (privat) „Mainz“ nicht übernommen (gespeichert ist „Trier“).");
  EXPECT_EQ(ImportStuff::RowsToLookAt(result, {0, 1, 2}), (std::vector<int>{0, 2}));

  // Found again with nothing refused: a success, and still the person found and what it took.
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "E-Mail (privat)", "Fax (privat)"},
       {{"Vera", "Vorhanden", "vera@alt.example", "0228 9"}});
  result.outcome = importGrid();
  EXPECT_EQ(ImportStuff::ResultMessage(result, {1}, 0),
            "Der Import wurde erfolgreich abgeschlossen.\n"
            "1 von 1 Zeile importiert: 0 Personen neu angelegt, 1 schon vorhanden.\n"
            "Zeile 1: Vorhandene Person „Vera Vorhanden“ gefunden (gleiche E-Mail-Adresse); Fax (privat) „0228 9“ "
            "ergänzt.");
}

// A company found by its name takes, as a person found does, what it leaves empty from the first
// row that brings it, and the row names each field it filled, its type and its head office's
// among them; another row's other value is told. A company the import makes is its first row's,
// and what its later rows add is no fill; a type that names none is told there too.
TEST_F(ImportDatabase, AFoundCompanyNamesWhatItsRowsFilled)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into companies (id, name) values (87601, 'Hansestadt Import');"
                   "insert into companyunits (id, name, type, companies_id, parent_id) values "
                   "  (87602, 'Zentrale', 'Hauptstandort', 87601, 1)"));
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "Name (Firma)", "Auflage (Firma)", "Verlag (Firma)", "Firmentyp", "E-Mail (Firma)",
        "Straße (Firma)", "Ort (Firma)"},
       {{"Jana", "Kaiweg", "Hansestadt Import", "50750", "Hanse Funk GmbH", "fachpresse", "info@hanse.example",
         "Am Kai 1", "Lübeck"},
        {"Jens", "Kaiweg", "HANSESTADT IMPORT", "6000", "hanse funk gmbh", "Medien", "", "", "Kiel"},
        {"Nele", "Neuwelle", "Neuwelle Import", "100", "", "Gibt es nicht", "", "", ""},
        {"Nick", "Neuwelle", "Neuwelle Import", "", "Welle Verlag", "", "", "", ""}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 4u);
  EXPECT_EQ(outcome.rows[0].companyNew, false);
  EXPECT_EQ(outcome.rows[2].companyNew, true);
  const struct
  {
    const char* hint;
    const char* message;
  } rows[] = {
    {"Auflage (Firma) „50750“ ergänzt; Verlag (Firma) „Hanse Funk GmbH“ ergänzt; Firmentyp „Fachpresse“ ergänzt; "
     "E-Mail (Firma) „info@hanse.example“ ergänzt; Anschrift (Firma) „Am Kai 1, Lübeck“ ergänzt.",
     ""},
    {"",
     "Auflage (Firma) „6000“ nicht übernommen (übernommen ist „50750“); Firmentyp „Medien“ nicht übernommen "
     "(übernommen ist „Fachpresse“); Anschrift (Firma) „Kiel“ nicht übernommen (gespeichert ist „Am Kai 1, "
     "Lübeck“)."},
    {"Ohne Anrede und Briefanrede: Zum Vornamen „Nele“ ist keine Anrede bekannt.",
     "Firmentyp „Gibt es nicht“ nicht gefunden."},
    {"Ohne Anrede und Briefanrede: Zum Vornamen „Nick“ ist keine Anrede bekannt.", ""},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(outcome.rows[i].hint, QString::fromUtf8(rows[i].hint));
    EXPECT_EQ(outcome.rows[i].message, QString::fromUtf8(rows[i].message));
  }
  EXPECT_EQ(value("select c.auflage || '|' || c.verlag || '|' || c.companytypes_id || '|' || u.emailadresse || '|' "
                  "|| h.street || ' ' || h.city from companies c join companyunits u on u.companies_id = c.id "
                  "join hausadressen h on h.id = u.hausadressen_id where c.id = 87601"),
            "50750|Hanse Funk GmbH|87004|info@hanse.example|Am Kai 1 Lübeck");
  EXPECT_EQ(value("select count(*) || '|' || max(auflage) || '|' || max(verlag) from companies "
                  "where name = 'Neuwelle Import'"),
            "1|100|Welle Verlag");

  // What the import filled in a stored company is among the rows a long message lists first, as
  // what it filled in a stored person is, before the namesakes made new.
  GridImportTask::Result result;
  for (int row = 0; row < 15; ++row) {
    GridImport::RowResult namesake;
    namesake.row = row;
    namesake.personId = 1000 + row;
    namesake.personNew = true;
    namesake.hint = QStringLiteral(
      "Als neue Person angelegt: Die vorhandene Person gleichen Namens hat keinen Job "
      "bei dieser Firma.");
    result.outcome.rows.push_back(namesake);
  }
  result.outcome.rows.push_back(outcome.rows[0]);
  result.outcome.rows.back().row = 15;
  std::vector<int> numbers(16);
  std::iota(numbers.begin(), numbers.end(), 1);
  const QString message = ImportStuff::ResultMessage(result, numbers, 0);
  EXPECT_TRUE(message.contains(QStringLiteral("\nZeile 16: ") + outcome.rows[0].hint)) << message.toStdString();
  EXPECT_FALSE(message.contains("\nZeile 15: ")) << message.toStdString();
}

// Another client fills what the import found empty, in the moment between the import's look and its
// write (it holds the rows locked until the import waits for them): the import keeps the other's
// values, names as filled only what it wrote, and says what it did not take because it was filled
// meanwhile; a value stored the same way is neither.
TEST_F(ImportDatabase, WhatAnotherClientFillsMeanwhileIsNotNamedAsFilled)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into hausadressen (id, street) values (87501, 'Ringstraße 1');"
                   "insert into personen (id, vorname, nachname, emailadresse, hausadressen_id) values "
                   "  (87501, 'Erika', 'Zwischen', 'erika@zwischen.example', 1), (87502, 'Emil', 'Zwischen', "
                   "  'emil@zwischen.example', 1), (87503, 'Else', 'Zwischen', 'else@zwischen.example', 1), "
                   "  (87504, 'Egon', 'Zwischen', 'egon@zwischen.example', 87501);"
                   "insert into companies (id, name) values (87505, 'Zwischenblatt');"
                   "insert into companyunits (id, name, type, companies_id, parent_id) values "
                   "  (87505, 'Zwischenblatt', 'Hauptstandort', 87505, 1)"));
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "Telefon (privat)", "Notiz (privat)", "Straße (privat)",
        "Plz (privat)", "Ort (privat)", "Name (Firma)", "Verlag (Firma)"},
       {{"Erika", "Zwischen", "erika@zwischen.example", "0221 1", "Neu im Team – 5 €", "", "", "", "", ""},
        {"Emil", "Zwischen", "emil@zwischen.example", "0221 2", "", "", "", "", "", ""},
        {"Else", "Zwischen", "else@zwischen.example", "", "", "Domplatz 1", "50667", "Köln", "", ""},
        {"Egon", "Zwischen", "egon@zwischen.example", "", "", "", "53111", "Bonn", "", ""},
        {"Zora", "Zwischen", "", "", "", "", "", "", "Zwischenblatt", "Zwischen & Söhne"}});
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  session->connect();

  const PgConnPtr other = TestDatabase::instance().connectAs(sSecond, kPassword);
  ASSERT_EQ(
    trySql(other.get(),
           "begin;"
           "update personen set telefon = '0170 99' where id = 87501;"
           "update personen set telefon = '0221 2' where id = 87502;"
           "with a as (insert into hausadressen (street, city) values ('Schildergasse 5', 'Köln') returning id) "
           "update personen set hausadressen_id = (select id from a) where id = 87503;"
           "update hausadressen set city = 'Siegburg' where id = 87501;"
           "update companies set verlag = 'Anderer Verlag' where id = 87505")
      .sqlState,
    "");
  GridImport::Outcome outcome;
  std::thread importing([&] { outcome = GridImport::Run(*session, parameters, {}, {}); });
  const bool waited = ProcessEventsUntil(
    [&] {
      return value(
               "select count(*) from pg_stat_activity a join pg_locks l on l.pid = a.pid and not l.granted "
               "where a.usename = " +
               sqlLiteral(sLogin) + " and l.locktype = 'transactionid'") == "1";
    },
    60000);
  EXPECT_TRUE(waited) << "the import did not wait for the other client's rows";
  EXPECT_EQ(trySql(other.get(), "commit").sqlState, "");
  importing.join();

  ASSERT_EQ(outcome.rows.size(), 5u);
  const struct
  {
    const char* hint;
    const char* message;
  } rows[] = {
    {"Vorhandene Person „Erika Zwischen“ gefunden (gleiche E-Mail-Adresse); Notiz (privat) „Neu im Team – 5 €“ "
     "ergänzt.",
     "Telefon (privat) „0221 1“ nicht übernommen (inzwischen gespeichert ist „0170 99“)."},
    {"Vorhandene Person „Emil Zwischen“ gefunden (gleiche E-Mail-Adresse).", ""},
    {"Vorhandene Person „Else Zwischen“ gefunden (gleiche E-Mail-Adresse).",
     "Anschrift (privat) „Domplatz 1, 50667 Köln“ nicht übernommen (inzwischen gespeichert ist „Schildergasse 5, "
     "Köln“)."},
    {"Vorhandene Person „Egon Zwischen“ gefunden (gleiche E-Mail-Adresse); Anschrift (privat) „53111“ ergänzt.",
     "Anschrift (privat) „Bonn“ nicht übernommen (inzwischen gespeichert ist „Ringstraße 1, 53111 Siegburg“)."},
    {"Ohne Anrede und Briefanrede: Zum Vornamen „Zora“ ist keine Anrede bekannt.",
     "Verlag (Firma) „Zwischen & Söhne“ nicht übernommen (inzwischen gespeichert ist „Anderer Verlag“)."},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(outcome.rows[i].hint, QString::fromUtf8(rows[i].hint));
    EXPECT_EQ(outcome.rows[i].message, QString::fromUtf8(rows[i].message));
  }
  // As psql reads it: the other client's values stay, the import's fill what was still empty.
  EXPECT_EQ(
    value("select string_agg(p.vorname || ':' || coalesce(p.telefon, '-') || ':' || coalesce(p.notiz, '-') || "
          "':' || concat_ws(' ', h.street, h.plz, h.city), ' | ' order by p.id) from personen p "
          "left join hausadressen h on h.id = p.hausadressen_id and h.id <> 1 where p.id between 87501 and 87504"),
    "Erika:0170 99:Neu im Team – 5 €: | Emil:0221 2:-: | Else:-:-:Schildergasse 5 Köln | "
    "Egon:-:-:Ringstraße 1 53111 Siegburg");
  EXPECT_EQ(value("select verlag from companies where id = 87505"), "Anderer Verlag");
}

// Namesakes are no persons found again. Beside the names, a row is the person there already only
// when an e-mail address or the company of a job agrees; a row with neither is the one person of
// its name where there is exactly one. Six rows name other people with the names of persons there
// already, one is the same person as one there; what the stored persons had stays theirs.
TEST_F(ImportDatabase, OnlyTheSamePersonIsFoundAgain)
{
  TestDatabase::instance().exec(QStringLiteral(
    "insert into personen (id, vorname, nachname, emailadresse) values (87201, 'Lukas', 'Fröhlich', "
    "'lukas@demo.example'), (87202, 'Anna', 'Berg', null), (87203, 'Hans', 'Müller', null), "
    "(87204, 'Hans', 'Müller', 'hans@eins.example'), (87205, 'Cem', 'Solo', null);"
    "insert into companies (id, name) values (87211, 'Rheinblatt Namen');"
    "insert into companyunits (id, name, type, companies_id, parent_id) values "
    "(87212, 'Zentrale', 'Hauptstandort', 87211, 1);"
    "insert into jobs (personen_id, companyunits_id, emailadresse) values (87202, 87212, 'anna@rheinblatt.example')"));
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "E-Mail 2 (Job)", "Name (Firma)", "Geburtsdatum", "Ort (privat)",
        "Telefon (privat)"},
       {
         // 1-6: namesakes with other data, or with no data where the name is not one person's.
         {"Lukas", "Fröhlich", "lukas@andere.example", "", "Andere Zeitung", "01.01.1960", "Berlin", ""},
         {"Anna", "Berg", "", "anna@suedkurier.example", "Südkurier Namen", "", "", ""},
         {"Hans", "Müller", "", "", "", "", "Trier", "0651 1"},
         {"Hans", "Müller", "hans@drei.example", "", "", "", "", ""},
         {"Anna", "Berg", "", "", "", "", "Konstanz", ""},
         {"Lukas", "Fröhlich", "", "", "Westpost Namen", "", "", ""},
         // 7: the true duplicate, found by its e-mail address; 8: the same stranger as row 1.
         {"LUKAS", "fröhlich", "Lukas@Demo.example", "", "", "17.05.1980", "Köln", ""},
         {"Lukas", "Fröhlich", "LUKAS@andere.example", "", "", "", "", "030 1"},
         // 9: found by the company of its job; 10: the only person of its name, by the name alone.
         {"Anna", "Berg", "anna.privat@example.org", "", "Rheinblatt Namen", "", "", ""},
         {"Cem", "Solo", "", "", "", "", "", "0221 5"},
       });
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 10u);
  std::vector<qint64> ids;
  for (const GridImport::RowResult& r : outcome.rows)
    ids.push_back(r.personId);
  // Who was found: rows 7, 9 and 10 the stored persons; row 8 the stranger of row 1; the rest new.
  EXPECT_EQ(ids[6], 87201);
  EXPECT_EQ(ids[8], 87202);
  EXPECT_EQ(ids[9], 87205);
  EXPECT_EQ(ids[7], ids[0]);
  for (int r : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(r + 1);
    EXPECT_TRUE(outcome.rows[std::size_t(r)].personNew);
    EXPECT_TRUE(ids[std::size_t(r)] < 87201 || ids[std::size_t(r)] > 87205) << ids[std::size_t(r)];
  }
  EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 9);

  const struct
  {
    int row;
    const char* hint;
  } hints[] = {
    {1,
     "Als neue Person angelegt: Die vorhandene Person gleichen Namens hat weder diese E-Mail-Adresse noch einen Job "
     "bei dieser Firma."},
    {2,
     "Als neue Person angelegt: Die vorhandene Person gleichen Namens hat weder diese E-Mail-Adresse noch einen Job "
     "bei dieser Firma."},
    // The other two and the new one of row 4.
    {3,
     "Als neue Person angelegt: 3 andere Personen tragen denselben Namen, und ohne E-Mail-Adresse oder Firma ist "
     "keine davon zu erkennen."},
    {4, "Als neue Person angelegt: Keine der 2 vorhandenen Personen gleichen Namens hat diese E-Mail-Adresse."},
    {5,
     "Als neue Person angelegt: 2 andere Personen tragen denselben Namen, und ohne E-Mail-Adresse oder Firma ist "
     "keine davon zu erkennen."},
    {6, "Als neue Person angelegt: Die vorhandene Person gleichen Namens hat keinen Job bei dieser Firma."},
    {7,
     "Vorhandene Person „Lukas Fröhlich“ gefunden (gleiche E-Mail-Adresse); Geburtsdatum „17.05.1980“ ergänzt; "
     "Anschrift (privat) „Köln“ ergänzt."},
    {8, ""},
    {9,
     "Vorhandene Person „Anna Berg“ gefunden (Job bei derselben Firma); E-Mail (privat) „anna.privat@example.org“ "
     "ergänzt."},
    {10, "Vorhandene Person „Cem Solo“ gefunden (einzige Person dieses Namens); Telefon (privat) „0221 5“ ergänzt."},
  };
  for (const auto& h : hints) {
    SCOPED_TRACE(h.row);
    EXPECT_EQ(outcome.rows[std::size_t(h.row - 1)].hint, QString::fromUtf8(h.hint));
    EXPECT_EQ(outcome.rows[std::size_t(h.row - 1)].message, "");
  }

  // What was filled, read as the administrator: the stored persons took only their own rows' data.
  EXPECT_EQ(
    value("select string_agg(p.id || ':' || coalesce(p.emailadresse, '-') || ':' || "
          "coalesce(p.birthdate::text, '-') || ':' || coalesce(h.city, '-') || ':' || coalesce(p.telefon, '-'), "
          "',' order by p.id) from personen p left join hausadressen h on h.id = p.hausadressen_id and h.id <> 1 "
          "where p.id between 87201 and 87205"),
    "87201:lukas@demo.example:1980-05-17:Köln:-,87202:anna.privat@example.org:-:-:-,87203:-:-:-:-,"
    "87204:hans@eins.example:-:-:-,87205:-:-:-:0221 5");
  // No stored person got a job at a stranger's company; the new Lukas Fröhlich has both rows' data.
  EXPECT_EQ(value("select count(*) from jobs where personen_id between 87201 and 87205"), "1");
  EXPECT_EQ(
    value(QStringLiteral("select p.emailadresse || ':' || p.birthdate || ':' || h.city || ':' || p.telefon || "
                         "':' || (select string_agg(c.name, ',') from jobs j join companyunits u on u.id = "
                         "j.companyunits_id join companies c on c.id = u.companies_id where j.personen_id = p.id) "
                         "from personen p join hausadressen h on h.id = p.hausadressen_id where p.id = %1")
            .arg(ids[0])),
    "lukas@andere.example:1960-01-01:Berlin:030 1:Andere Zeitung");
  EXPECT_EQ(
    value("select count(*) from personen where (vorname, nachname) in (('Lukas', 'Fröhlich'), ('Anna', 'Berg'), "
          "('Hans', 'Müller'), ('Cem', 'Solo'))"),
    "11");

  GridImportTask::Result result;
  result.outcome = outcome;
  const QString message = ImportStuff::ResultMessage(result, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0);
  EXPECT_TRUE(
    message.startsWith("Der Import wurde erfolgreich abgeschlossen.\n10 von 10 Zeilen importiert: 6 Personen "
                       "neu angelegt, 3 schon vorhanden."))
    << message.toStdString();
  EXPECT_TRUE(message.contains("\nZeile 7: Vorhandene Person „Lukas Fröhlich“ gefunden")) << message.toStdString();
}

// Where two stored persons are the row's, the oldest is taken and the younger one is left as it
// was: one row that both match (the younger by its e-mail address too), and a row that is one
// person with two others of its name by their company, each of which finds another. Written
// younger first, so that the order the rows lie in is not the answer.
TEST_F(ImportDatabase, OfTwoMatchingPersonsTheOldestIsTaken)
{
  TestDatabase::instance().exec(QStringLiteral(
    "insert into personen (id, vorname, nachname, emailadresse) values (87412, 'Ida', 'Doppel', 'ida@doppel.example'), "
    "  (87411, 'Ida', 'Doppel', null), (87422, 'Jo', 'Zwilling', 'jo@eins.example'), "
    "  (87421, 'Jo', 'Zwilling', 'jo@zwei.example');"
    "insert into companies (id, name) values (87401, 'Doppelblatt');"
    "insert into companyunits (id, name, type, companies_id, parent_id) values "
    "  (87402, 'Zentrale', 'Hauptstandort', 87401, 1);"
    "insert into jobs (personen_id, companyunits_id) values (87412, 87402), (87411, 87402)"));
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "E-Mail (privat)", "Name (Firma)", "Telefon (privat)"},
       {{"Ida", "Doppel", "ida@doppel.example", "Doppelblatt", "0221 41"},
        {"Jo", "Zwilling", "jo@eins.example", "Zwillingspost", ""},
        {"Jo", "Zwilling", "jo@zwei.example", "Zwillingspost", ""},
        {"Jo", "Zwilling", "jo@drei.example", "Zwillingspost", "0221 43"}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 4u);
  EXPECT_EQ(outcome.rows[0].personId, 87411);
  EXPECT_EQ(outcome.rows[0].hint,
            "Vorhandene Person „Ida Doppel“ gefunden (Job bei derselben Firma); E-Mail (privat) "
            "„ida@doppel.example“ ergänzt; Telefon (privat) „0221 41“ ergänzt.");
  // Rows 2 and 3 each find their own; row 4, one person with them by the company, the older.
  EXPECT_EQ(outcome.rows[1].personId, 87422);
  EXPECT_EQ(outcome.rows[2].personId, 87421);
  EXPECT_EQ(outcome.rows[3].personId, 87421);
  for (const GridImport::RowResult& r : outcome.rows)
    EXPECT_FALSE(r.personNew) << r.row;
  // The younger ones took nothing of the rows the older ones were taken for.
  EXPECT_EQ(value("select string_agg(p.id || ':' || coalesce(p.telefon, '-') || ':' || (select count(*) from jobs j "
                  "where j.personen_id = p.id), ',' order by p.id) from personen p where p.id between 87411 and 87422"),
            "87411:0221 41:1,87412:-:1,87421:0221 43:1,87422:-:1");
}

// More rows have notes than the message lists: the person there already and what it took, and
// the namesake made new, are named whatever rows come before them; the rest are counted.
TEST_F(ImportDatabase, AResultTooLongToListNamesThePersonsFoundFirst)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (vorname, nachname, emailadresse) values ('Grete', 'Späthinweis', "
                   "'grete@spaet.example')"));
  std::vector<QStringList> rows;
  // Rows 1-17: one new person at one company, rows 2-17 each with another phone (not taken).
  for (int row = 1; row <= 17; ++row)
    rows.push_back({"Tobias", "Vielzeiler", "", QStringLiteral("0951 %1").arg(row), "Vielzeiler Kurier", ""});
  // Row 18: a namesake at another company; row 19: the person there already, by its e-mail.
  rows.push_back({"Grete", "Späthinweis", "grete@anders.example", "", "Anderer Verlag", ""});
  rows.push_back({"Grete", "Späthinweis", "Grete@Spaet.example", "", "", "03.10.1979"});
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "Telefon (privat)", "Name (Firma)", "Geburtsdatum"}, rows);
  GridImportTask::Result result;
  result.outcome = importGrid();
  ASSERT_EQ(result.outcome.rows.size(), 19u);
  std::vector<int> numbers(19);
  std::iota(numbers.begin(), numbers.end(), 2);  // a heading row above, as in a workbook
  const QString message = ImportStuff::ResultMessage(result, numbers, 0);
  QStringList listed;
  for (const QString& line : message.split(u'\n'))
    if (line.startsWith(QLatin1String("Zeile ")) || line.startsWith(u'…'))
      listed << line.section(u':', 0, 0);
  EXPECT_EQ(listed.join(u'|').toStdString(),
            "Zeile 3|Zeile 4|Zeile 5|Zeile 6|Zeile 7|Zeile 8|Zeile 9|Zeile 10|Zeile 11|Zeile 12|Zeile 13|Zeile 14|"
            "Zeile 15|Zeile 19|Zeile 20|… und 3 weitere Zeilen mit Hinweisen (markiert).");
  EXPECT_TRUE(
    message.contains("\nZeile 20: Vorhandene Person „Grete Späthinweis“ gefunden (gleiche E-Mail-Adresse); "
                     "Geburtsdatum „03.10.1979“ ergänzt."))
    << message.toStdString();
  EXPECT_TRUE(
    message.contains("\nZeile 19: Als neue Person angelegt: Die vorhandene Person gleichen Namens hat weder "
                     "diese E-Mail-Adresse noch einen Job bei dieser Firma; Ohne Anrede und Briefanrede: Zum "
                     "Vornamen „Grete“ ist keine Anrede bekannt."))
    << message.toStdString();
}

// A workbook as a user brings it: a heading row, an empty row, rows of one name only, a date that
// is none, a list that is not there. With the heading row removed every note names its row as the
// spreadsheet numbers it; a row of one name is a person, only a row of no name is not imported.
TEST_F(ImportDatabase, NotesNameTheRowsAsTheFileNumbersThem)
{
  XlsxFixture fixture;
  fixture.sharedStrings = {"<t>Vorname</t>",      "<t>Nachname</t>", "<t>Geburtsdatum</t>", "<t>Verteiler</t>",
                           "<t>Olivia</t>",       "<t>Einnamig</t>", "<t>Dora</t>",         "<t>Datumlos</t>",
                           "<t>31.02.1970</t>",   "<t>Vera</t>",     "<t>Verteilerlos</t>", "<t>Gibt es nicht</t>",
                           "<t>Import-Presse</t>"};
  fixture.sheets = {
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
    R"(<c r="D1" t="s"><v>3</v></c></row>)"
    R"(<row r="2"><c r="A2" t="s"><v>4</v></c></row>)"
    R"(<row r="4"><c r="B4" t="s"><v>5</v></c></row>)"
    R"(<row r="5"><c r="A5" t="s"><v>6</v></c><c r="B5" t="s"><v>7</v></c><c r="C5" t="s"><v>8</v></c></row>)"
    R"(<row r="6"><c r="A6" t="s"><v>9</v></c><c r="B6" t="s"><v>10</v></c><c r="D6" t="s"><v>11</v></c></row>)"
    R"(<row r="7"><c r="D7" t="s"><v>12</v></c></row>)"};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Kontakte.xlsx"));
  fixture.write(path);
  ASSERT_TRUE(mWindow->checkFile(path));
  ASSERT_TRUE(ProcessEventsUntil([this] { return !mWindow->IsLoading(); }));
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  ASSERT_EQ(grid.ListCount(), 6);
  grid.setSelected(0, true);
  mWindow->RemoveSelectedRows();
  const QStringList labels{"Vorname", "Nachname", "Geburtsdatum", "Verteiler (mehrere duch Komma getrennt)"};
  for (int column = 0; column < labels.size(); ++column)
    mWindow->AssignColumn(column, labels[column]);

  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(messages().size(), 1);
  const QString message = messages()[0];
  EXPECT_TRUE(message.contains("\n4 von 5 Zeilen importiert: 4 Personen neu angelegt")) << message.toStdString();
  QStringList notes;
  for (const QString& line : message.split(u'\n'))
    if (line.startsWith(QLatin1String("Zeile ")))
      notes << line;
  EXPECT_EQ(notes.join(u'\n').toStdString(),
            "Zeile 2: Ohne Anrede und Briefanrede: Zum Vornamen „Olivia“ ist keine Anrede bekannt.\n"
            "Zeile 4: Ohne Anrede und Briefanrede: Ohne Vornamen ist keine Anrede zu erkennen.\n"
            "Zeile 5: Ohne Anrede und Briefanrede: Zum Vornamen „Dora“ ist keine Anrede bekannt. Geburtsdatum "
            "„31.02.1970“ nicht übernommen: kein Datum.\n"
            "Zeile 6: Ohne Anrede und Briefanrede: Zum Vornamen „Vera“ ist keine Anrede bekannt. Verteiler „Gibt es "
            "nicht“ nicht gefunden.\n"
            "Zeile 7: Ohne Vor- und Nachnamen: nicht importiert.");
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));

  // Read back on a connection of its own: each name alone is a person, the date none.
  EXPECT_EQ(value("select count(*) from personen where vorname = 'Olivia' and nachname is null"), "1");
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Einnamig' and vorname is null"), "1");
  EXPECT_EQ(value("select coalesce(birthdate::text, '-') from personen where nachname = 'Datumlos'"), "-");
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Verteilerlos'"), "1");
}

// The answers of the question scripted, messages shown as the program shows them.
class RealMessages : public ScriptedUserInterfaceService
{
public:
  void showMessage(const Message& message) override { GuiUserInterfaceService().showMessage(message); }
};

// Sixteen rows of one person at one company, each with other values, make a result too long for
// the screen: it is shown whole, scrolling, on the screen with its button; meanwhile the import's
// worker, whose handler shows it, stays.
TEST_F(ImportDatabase, ALongResultIsShownWholeOnTheScreenWhileTheImportStays)
{
  const auto ui = std::make_shared<RealMessages>();
  const ScopedUserInterfaceService scoped{ui};
  const TaskDeletions deletions;
  std::vector<QStringList> rows;
  for (int row = 1; row <= 16; ++row)
    rows.push_back({"Tobias", "Langmeldung", QStringLiteral("tobias.%1@privat.example.org").arg(row),
                    QStringLiteral("Brückenstraße %1").arg(row), QStringLiteral("%1.04.1965").arg(row),
                    QStringLiteral("0951 %1").arg(row), "Oberfrankener Kurier – Langmeldung",
                    QStringLiteral("Redakteur für Wirtschaft %1").arg(row), QStringLiteral("0951 555 %1").arg(row)});
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "Straße (privat)", "Geburtsdatum", "Telefon (privat)", "Name (Firma)",
        "Funktion (Job)", "Telefon (Job)"},
       rows);
  QString shown;
  int deletedWhileShown = -1;
  ModalDialogDriver::answerNext(
    [&](QWidget* dialog) {
      // What the dialog's loop runs while the user reads it.
      QCoreApplication::sendPostedEvents();
      deletedWhileShown = deletions.count();
      EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->geometry()));
      if (const auto* text = dialog->findChild<QLabel*>(QStringLiteral("LongMessageText")))
        shown = text->text();
      QTest::keyClick(dialog, Qt::Key_Return);
    },
    60000);
  ASSERT_TRUE(ImportNow(*mWindow, *ui));
  ASSERT_TRUE(ProcessEventsUntil([&] { return deletions.count() == 1; }));
  EXPECT_EQ(deletedWhileShown, 0);
  EXPECT_TRUE(
    shown.startsWith("Der Import wurde abgeschlossen; nicht alle Werte wurden übernommen.\n"
                     "16 von 16 Zeilen importiert: 1 Person neu angelegt, 0 schon vorhanden."))
    << shown.toStdString();
  // Whole to the last note of the last row.
  EXPECT_TRUE(
    shown.endsWith("\nZeile 16: E-Mail (privat) „tobias.16@privat.example.org“ nicht übernommen (gespeichert "
                   "ist „tobias.1@privat.example.org“); Telefon (privat) „0951 16“ nicht übernommen "
                   "(gespeichert ist „0951 1“); Geburtsdatum „16.04.1965“ nicht übernommen (gespeichert ist "
                   "„01.04.1965“); Anschrift (privat) „Brückenstraße 16“ nicht übernommen (gespeichert ist "
                   "„Brückenstraße 1“); Telefon (Job) „0951 555 16“ nicht übernommen (gespeichert ist „0951 "
                   "555 1“); Funktion (Job) „Redakteur für Wirtschaft 16“ nicht übernommen (gespeichert ist "
                   "„Redakteur für Wirtschaft 1“)."))
    << shown.toStdString();
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Langmeldung'"), "1");
}

// As the person window guesses it: from a first name the program knows, where the row gives no
// salutation; a given one is kept, an unknown name gets none, and the first row of each person
// left without one says so, as the import tells its other notes.
TEST_F(ImportDatabase, ImportedPersonsGetTheSalutationTheirFirstNameGives)
{
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Anrede_adresse", "Anrede_brief (privat)"},
       {{"Maria", "Anredetest", "", ""},
        {"Hans-Peter", "Anredetest", "", ""},
        {"Petra", "Anredetest", "Frau Prof.", ""},
        {"Xylo", "Anredetest", "", ""},
        {"Xylo", "Anredetest", "", ""},
        {"", "Anredetest", "", ""},
        {"Zoë", "Anredetest", "", "Liebe Zoë"},
        {"Änne", "Anredetest", "", ""}});
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  EXPECT_EQ(value("select string_agg(coalesce(vorname, '') || ':' || coalesce(anrede_adresse, '-') || ':' || "
                  "coalesce(anrede_brief, '-'), ',' order by coalesce(vorname, '')) from personen "
                  "where nachname = 'Anredetest'"),
            ":-:-,Hans-Peter:Herrn:Sehr geehrter Herr <Nachname>,Maria:Frau:Sehr geehrte Frau <Nachname>,"
            "Petra:Frau Prof.:Sehr geehrte Frau Prof. <Nachname>,Xylo:-:-,Zoë:-:Liebe Zoë,Änne:-:-");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "Der Import wurde erfolgreich abgeschlossen.\n"
            "8 von 8 Zeilen importiert: 7 Personen neu angelegt, 0 schon vorhanden.\n"
            "Zeile 4: Ohne Anrede und Briefanrede: Zum Vornamen „Xylo“ ist keine Anrede bekannt.\n"
            "Zeile 6: Ohne Anrede und Briefanrede: Ohne Vornamen ist keine Anrede zu erkennen.\n"
            "Zeile 7: Ohne Anrede: Zum Vornamen „Zoë“ ist keine bekannt.\n"
            "Zeile 8: Ohne Anrede und Briefanrede: Zum Vornamen „Änne“ ist keine Anrede bekannt.");
  EXPECT_EQ(mWindow->LB_Importdata->SelectedRows(), (std::vector<int>{3, 5, 6, 7}));
}

// Two clients importing the same 300 rows at the same moment make each person and company once.
TEST_F(ImportDatabase, TwoClientsImportingTheSameRowsMakeEachRecordOnce)
{
  std::vector<QStringList> rows;
  for (int i = 0; i < 300; ++i)
    rows.push_back({QStringLiteral("Doppel%1").arg(i), QStringLiteral("Gleichzeitig"),
                    QStringLiteral("Zugleich Verlag %1").arg(i % 30)});
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Name (Firma)"}, rows);
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  std::vector<std::shared_ptr<cPGDatabase>> sessions;
  for (const QString& login : {sLogin, sSecond}) {
    DB::reset();
    TestDatabase::instance().pointDBModule(login, kPassword);
    sessions.push_back(DB::getUserConnection(true, true)->SessionOfItsOwn());
    sessions.back()->connect();
  }
  std::barrier start(2);
  std::atomic<int> failures = 0;
  std::vector<std::thread> clients;
  for (const auto& session : sessions)
    clients.emplace_back([&, session] {
      start.arrive_and_wait();
      try {
        GridImport::Run(*session, parameters, {}, {});
      } catch (...) {
        ++failures;
      }
    });
  for (std::thread& client : clients)
    client.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Gleichzeitig'"), "300");
  EXPECT_EQ(value("select count(*) from companies where name like 'Zugleich Verlag %'"), "30");
  EXPECT_EQ(value("select count(*) from jobs j join personen p on p.id = j.personen_id where p.nachname = "
                  "'Gleichzeitig'"),
            "300");
}

// One import at a time, and only an import takes the turn: a login without any right that tries to
// take the turn or its marker by hand, or the lock the turn once was, holds up no import.
TEST_F(ImportDatabase, NoLoginWithoutTheRightToImportHoldsUpAnImport)
{
  const QString nobody = TestDatabase::instance().createLoginRole("Niko Nichts", kPassword, {"relavo_users"});
  const PgConnPtr blocker = TestDatabase::instance().connectAs(nobody, kPassword);
  // An advisory lock, which a session would keep until it ends, is nobody's to take.
  EXPECT_EQ(trySql(blocker.get(), "select pg_advisory_lock(hashtext('relavo import'))").sqlState, "42501");

  // What each login may do with the turn and the marker of rows checked as a set, by hand: nothing.
  const struct
  {
    const char* sql;
    const char* state;  // for every login
  } attempts[] = {
    {"lock table turns in access share mode", "42501"},
    {"select * from turns for update", "42501"},
    {"update turns set holder = null", "42501"},
    {"select f_turn_take('import')", "42501"},
    {"lock table rights_checked_inserts", "42501"},
    {"insert into rights_checked_inserts values (pg_current_xact_id(), 'jobs')", "42501"},
    {"delete from rights_checked_inserts", "42501"},
    {"select f_import_checked_begin('jobs', 'personen', '{}')", "42501"},
    {"select f_import_checked_end('jobs')", "42501"},
  };
  for (const QString& login : {nobody, sReader, sOwnOnly, sLogin}) {
    const PgConnPtr conn = TestDatabase::instance().connectAs(login, kPassword);
    for (const auto& a : attempts) {
      SCOPED_TRACE((login + ": " + a.sql).toStdString());
      trySql(conn.get(), "begin");
      EXPECT_EQ(trySql(conn.get(), QString::fromUtf8(a.sql)).sqlState, a.state);
      trySql(conn.get(), "rollback");
    }
  }
  // The import runs while the blocker's session stays; bounded, so that a wait fails the test.
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname"}, {{"Ungehindert", "Importiert"}});
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  const PgConnPtr importer = TestDatabase::instance().connectAs(sLogin, kPassword);
  ASSERT_EQ(trySql(importer.get(), "set statement_timeout = '20s'").sqlState, "");
  const PgResultPtr result = sendImport(importer.get(), parameters.values);
  EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Importiert'"), "1");

  // The turn itself only for a login that may import.
  for (const QString& login : {nobody, sReader}) {
    const PgConnPtr conn = TestDatabase::instance().connectAs(login, kPassword);
    trySql(conn.get(), "set statement_timeout = '5s'");
    EXPECT_EQ(trySql(conn.get(), "select f_import_lock()").sqlState, "42501") << login.toStdString();
  }
}

// The rows an import checked as a set are spared the check per row at the commit; every other road
// keeps it: the import's own function asked by hand, and a row written after the import in the
// same transaction, are refused for another's person.
TEST_F(ImportDatabase, ARowCheckedAsASetIsTheImportsAlone)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname) values (87301, 'Anderer', 'Besitzer');"
                   "insert into companies (id, name) values (87302, 'Besitzerblatt');"
                   "insert into companyunits (id, name, type, companies_id, parent_id) values "
                   "(87303, 'Zentrale', 'Hauptstandort', 87302, 1)"));
  const PgConnPtr own = TestDatabase::instance().connectAs(sOwnOnly, kPassword);
  // By hand: the function leaves out the other's person and says so.
  ASSERT_EQ(trySql(own.get(), "begin").sqlState, "");
  EXPECT_EQ(trySql(own.get(),
                   "select f_import_insert_jobs('{87304}', '{87301}', '{87303}', '{x@y.example}', '{NULL}', "
                   "'{NULL}', '{NULL}', '{NULL}', '{NULL}')")
              .value,
            "{87301}");
  EXPECT_EQ(trySql(own.get(),
                   "select f_import_insert_units('{87305}', '{Lokales}', '{Abteilung}', '{87302}', "
                   "'{87303}', '{NULL}', '{NULL}', '{NULL}', '{NULL}', '{NULL}', '{NULL}')")
              .value,
            "{87302}");
  EXPECT_EQ(trySql(own.get(), "commit").sqlState, "");
  EXPECT_EQ(value("select count(*) from jobs where id = 87304"), "0");
  EXPECT_EQ(value("select count(*) from companyunits where id = 87305"), "0");

  // An import, then rows of the others' records in the same transaction: refused at the commit.
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Name (Firma)"}, {{"Selma", "Setzung", "Besitzerblatt"}});
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  for (const char* after : {"insert into jobs (personen_id, companyunits_id) values (87301, 87303)",
                            "insert into companyunits (name, type, companies_id, parent_id) values ('Lokales', "
                            "'Abteilung', 87302, 87303)",
                            "update jobs set personen_id = 87301 where personen_id = %1"}) {
    SCOPED_TRACE(after);
    ASSERT_EQ(trySql(own.get(), "begin").sqlState, "");
    const PgResultPtr imported = sendImport(own.get(), parameters.values);
    ASSERT_EQ(PQresultStatus(imported.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(imported.get());
    const QString person = QString::fromLatin1(PQgetvalue(imported.get(), 0, PQfnumber(imported.get(), "personen_id")));
    EXPECT_EQ(trySql(own.get(), QString::fromUtf8(after).replace("%1", person)).sqlState, "");
    EXPECT_EQ(trySql(own.get(), "commit").sqlState, "42501");
  }
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Setzung'"), "0");
  EXPECT_EQ(value("select count(*) from jobs where personen_id = 87301"), "0");
}

// A login that may change only its own records imports rows that name another user's company and
// person: the rows are taken, the others' records stay as they are, and the notes say why. A unit
// the row would add to the other's company (a department it lacks, a head office) is left out.
TEST_F(ImportDatabase, AnOwnRecordsLoginLeavesOthersRecordsAsTheyAre)
{
  TestDatabase::instance().exec(QStringLiteral(
    "insert into personen (vorname, nachname, emailadresse) values ('Fremd', 'Person', 'fremd@person.example');"
    "insert into companies (name) values ('Fremdverlag'), ('Kopflos GmbH');"
    "insert into companyunits (name, type, companies_id, parent_id) select 'Zentrale', 'Hauptstandort', id, 1 "
    "from companies where name = 'Fremdverlag'"));
  DB::reset();
  TestDatabase::instance().pointDBModule(sOwnOnly, kPassword);
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "Telefon (privat)", "Name (Firma)", "Verlag (Firma)",
        "E-Mail (Firma)", "Ressortbezeichung (mehrere duch Komma getrennt)", "Name d. Abteilung/Standorts"},
       {{"Fremd", "Person", "fremd@person.example", "0221 9", "Fremdverlag", "Fremd & Söhne", "info@fremd.example",
         "Kultur", ""},
        {"Olli", "Eigenimport", "", "0221 8", "Fremdverlag", "", "", "", ""},
        {"Dora", "Eigenimport", "", "", "Fremdverlag", "", "", "", "Lokales"},
        {"Kurt", "Eigenimport", "", "", "Kopflos GmbH", "", "info@kopflos.example", "", ""}});
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(messages().size(), 1);
  const QString message = messages()[0];
  EXPECT_FALSE(message.contains("row-level")) << message.toStdString();
  EXPECT_TRUE(
    message.startsWith("Der Import wurde abgeschlossen; nicht alle Werte wurden übernommen.\n4 von 4 Zeilen "
                       "importiert"))
    << message.toStdString();
  EXPECT_TRUE(message.contains(
    "\nZeile 1: Vorhandene Person „Fremd Person“ gefunden (gleiche E-Mail-Adresse). Job bei „Fremdverlag“ nicht "
    "angelegt: Sie dürfen diese Person nicht ändern; Ressort „Kultur“ nicht zugeordnet: Sie dürfen es nicht ändern; "
    "Telefon (privat) „0221 9“ nicht übernommen: Sie dürfen diese Person nicht ändern; Verlag (Firma) „Fremd & Söhne“ "
    "nicht übernommen: Sie dürfen diese Firma nicht ändern; E-Mail (Firma) „info@fremd.example“ nicht übernommen: Sie "
    "dürfen den Hauptstandort der Firma nicht ändern.\n"))
    << message.toStdString();
  EXPECT_TRUE(message.contains(
    "\nZeile 2: Ohne Anrede und Briefanrede: Zum Vornamen „Olli“ ist keine Anrede bekannt.\n"
    "Zeile 3: Ohne Anrede und Briefanrede: Zum Vornamen „Dora“ ist keine Anrede bekannt. Name d. Abteilung/Standorts "
    "„Lokales“ nicht angelegt: Sie dürfen diese Firma nicht ändern.\n"
    "Zeile 4: Job bei „Kopflos GmbH“ nicht angelegt: Die Firma hat keinen Hauptstandort, und Sie dürfen diese Firma "
    "nicht ändern; nicht übernommen: E-Mail (Firma) „info@kopflos.example“."))
    << message.toStdString();
  // Read as the administrator: the others' records untouched, no job added to the other's person
  // (a job is a row of its person) and no unit to the other's companies; the own new persons'
  // jobs at the head office.
  EXPECT_EQ(value("select coalesce(telefon, '-') from personen where nachname = 'Person'"), "-");
  EXPECT_EQ(value("select coalesce(c.verlag, '-') || '|' || coalesce(u.emailadresse, '-') from companies c join "
                  "companyunits u on u.companies_id = c.id where c.name = 'Fremdverlag'"),
            "-|-");
  EXPECT_EQ(
    value("select string_agg(p.vorname || ':' || coalesce(u.name, '-'), ',' order by p.vorname) from personen p "
          "left join jobs j on j.personen_id = p.id left join companyunits u on u.id = j.companyunits_id where "
          "p.nachname = 'Eigenimport'"),
    "Dora:Zentrale,Kurt:-,Olli:Zentrale");
  EXPECT_EQ(value("select count(*) from companyunits u join companies c on c.id = u.companies_id where c.name in "
                  "('Fremdverlag', 'Kopflos GmbH')"),
            "1");
  EXPECT_EQ(value("select telefon from personen where vorname = 'Olli' and nachname = 'Eigenimport'"), "0221 8");
}

// A login that may create records but change none: what it imports is what it makes, so the new
// persons get their jobs and addresses, the new company its head office and department; a person
// there already, made by another, is left as it was.
TEST_F(ImportDatabase, ALoginThatMayOnlyCreateFillsWhatItMakes)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, emailadresse) values (87701, 'Alt', 'Bestand', "
                   "'alt@bestand.example')"));
  DB::reset();
  TestDatabase::instance().pointDBModule(sCreateOnly, kPassword);
  fill(
    *mWindow->LB_Importdata,
    {"Vorname", "Nachname", "E-Mail (privat)", "Telefon (privat)", "Straße (privat)", "PLZ (privat)", "Ort (privat)",
     "Name (Firma)", "Straße (Firma)", "PLZ (Firma)", "Ort (Firma)", "Name d. Abteilung/Standorts", "Funktion (Job)",
     "E-Mail 2 (Job)"},
    {{"Nele", "Neuanlage", "nele@privat.example", "0221 51", "Ringstraße 5", "50667", "Köln", "Anlageblatt",
      "Domplatz 1", "50667", "Köln", "", "Redakteurin", "nele@anlageblatt.example"},
     {"Nils", "Neuanlage", "", "", "", "", "", "Anlageblatt", "Domplatz 1", "50667", "Köln", "Lokales", "Volontär", ""},
     {"Alt", "Bestand", "alt@bestand.example", "0221 52", "", "", "", "Anlageblatt", "", "", "", "", "", ""}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 3u);
  EXPECT_EQ(outcome.rows[0].message, "");
  EXPECT_EQ(outcome.rows[1].message, "");
  EXPECT_NE(outcome.rows[0].jobId, 0);
  EXPECT_NE(outcome.rows[1].jobId, 0);
  EXPECT_EQ(outcome.rows[2].personId, 87701);
  EXPECT_EQ(outcome.rows[2].message,
            "Job bei „Anlageblatt“ nicht angelegt: Sie dürfen diese Person nicht ändern; Telefon (privat) "
            "„0221 52“ nicht übernommen: Sie dürfen diese Person nicht ändern.");

  // Read as the administrator: each new person with its private address and its job, in the unit
  // its row names, with the row's data and the company's address to write to.
  EXPECT_EQ(
    value("select string_agg(concat_ws('|', p.vorname, p.telefon, h.street, h.city, u.name, j.funktion, "
          "j.emailadresse, a.street), ',' order by p.vorname) from personen p left join hausadressen h on h.id = "
          "p.hausadressen_id and h.id <> 1 left join jobs j on j.personen_id = p.id left join companyunits u on "
          "u.id = j.companyunits_id left join hausadressen a on a.id = u.hausadressen_id and a.id <> 1 "
          "where p.nachname = 'Neuanlage'"),
    "Nele|0221 51|Ringstraße 5|Köln|Zentrale|Redakteurin|nele@anlageblatt.example|Domplatz 1,"
    "Nils|Lokales|Volontär|Domplatz 1");
  EXPECT_EQ(value("select coalesce(telefon, '-') || ':' || (select count(*) from jobs where personen_id = 87701) "
                  "from personen where id = 87701"),
            "-:0");
}

// Each row's job has the row's address to write to, whichever unit it is in. A department or site
// the import makes takes the head office's address where the row's is the same or the row gives
// none (as one made in the company window does), else one of its own; one there already keeps its
// address and fills only what it lacks, and the row names what it filled. The letters of all the
// rows' jobs, written as Word files and read back by python-docx, each carry their address.
TEST_F(ImportDatabase, AJobHasItsRowsAddressToWriteToWhicheverUnitItIsIn)
{
  TestDatabase::instance().exec(QStringLiteral(
    "insert into hausadressen (id, street, plz, city) values (87801, 'Domplatz 1', '50667', 'Köln'), "
    "  (87802, 'Altmarkt 2', '50667', 'Köln');"
    "insert into postfachadressen (id, postfach, plz, city) values (87801, '10 20 30', '50668', 'Köln');"
    "insert into companies (id, name) values (87801, 'Briefhaus Alt');"
    "insert into companyunits (id, name, type, companies_id, parent_id, hausadressen_id, postfachadresse_id) values "
    "  (87801, 'Zentrale', 'Hauptstandort', 87801, 1, 87801, 87801), "
    "  (87802, 'Lokales', 'Abteilung', 87801, 87801, 87802, NULL), (87803, 'Wirtschaft', 'Abteilung', 87801, 87801, "
    "  1, NULL), (87804, 'Technik', 'Abteilung', 87801, 87801, 87801, NULL)"));
  const QString hamburg = QStringLiteral("Hafenstraße 1|20457|Hamburg");
  const QString kiel = QStringLiteral("Förde 5|24103|Kiel");
  const QString dom = QStringLiteral("Domplatz 1|50667|Köln");
  const QString alt = QStringLiteral("Altmarkt 2|50667|Köln");
  const QString luebeck = QStringLiteral("Breite Straße 1|23552|Lübeck");
  // A letter to a unit with a post box goes there: the box, an empty line, its postcode and city.
  const QString box = QStringLiteral("Postfach 10 20 30\n|50668|Köln");
  const struct
  {
    const char* name;
    const char* company;
    const char* unit;
    QString address;  // street, postcode and city of the row, by "|"
    QString written;  // what the letter's address ends with, by "|"
  } rows[] = {
    {"Anna", "Briefhaus Neu", "", hamburg, hamburg},
    {"Bert", "Briefhaus Neu", "Sportredaktion", hamburg, hamburg},
    {"Cora", "Briefhaus Neu", "Standort Kiel", kiel, kiel},
    {"Dirk", "Briefhaus Neu", "Kultur", "||", hamburg},
    {"Emma", "Briefhaus Neu", "standort kiel", kiel, kiel},
    {"Finn", "Briefhaus Neu", "Standort Kiel", "Andere Straße 9|24103|Kiel", kiel},
    {"Gero", "Briefhaus Alt", "Lokales", "Altmarkt 2|50667|Köln", alt},
    {"Hans", "Briefhaus Alt", "Wirtschaft", "Ring 3|50668|Köln", "Ring 3|50668|Köln"},
    {"Ines", "Briefhaus Alt", "Lokales", "Neumarkt 7|50667|Köln", alt},
    {"Jan", "Briefhaus Alt", "Politik", dom, box},
    {"Karl", "Briefhaus Alt", "Technik", "||", dom},
    {"Lea", "Briefhaus Alt", "", "Domplatz 1||Köln", box},
    // A new company whose first row is at a site: the head office has the address of its own row.
    {"Mia", "Briefhaus Nord", "Standort Kiel", kiel, kiel},
    {"Nils", "Briefhaus Nord", "", hamburg, hamburg},
    // A new site takes the address of its first row that gives one, not none for its first row.
    {"Olga", "Briefhaus Neu", "Standort Lübeck", "||", luebeck},
    {"Paul", "Briefhaus Neu", "Standort Lübeck", luebeck, luebeck},
    // A new department without an address of its own has the head office's, with its post box.
    {"Rita", "Briefhaus Alt", "Feuilleton", "||", box},
  };
  std::vector<QStringList> cells;
  for (const auto& r : rows)
    cells.push_back(QStringList{QString::fromUtf8(r.name), "Adressat", "Frau", QString::fromUtf8(r.company),
                                QString::fromUtf8(r.unit)} +
                    r.address.split(u'|'));
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "Anrede_adresse", "Name (Firma)", "Name d. Abteilung/Standorts", "Straße (Firma)",
        "Plz (Firma)", "Ort (Firma)"},
       cells);
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), std::size(rows));
  const char* const told[][2] = {
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"",
     "Anschrift (Abteilung/Standort) „Andere Straße 9, 24103 Kiel“ nicht übernommen (gespeichert ist „Förde 5, "
     "24103 Kiel“)."},
    {"", ""},
    {"Anschrift (Abteilung/Standort) „Ring 3, 50668 Köln“ ergänzt.", ""},
    {"",
     "Anschrift (Abteilung/Standort) „Neumarkt 7, 50667 Köln“ nicht übernommen (gespeichert ist „Altmarkt 2, "
     "50667 Köln“)."},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(outcome.rows[i].hint, QString::fromUtf8(told[i][0]));
    EXPECT_EQ(outcome.rows[i].message, QString::fromUtf8(told[i][1]));
  }
  // As psql reads it: the new units share the head office's address and post box where the rows'
  // address is the same or none, the sites have their own, and the units there already kept theirs.
  EXPECT_EQ(value("select string_agg(u.name || ':' || case when u.hausadressen_id = h.hausadressen_id then 'Zentrale' "
                  "else coalesce(a.street, '-') end || ':' || coalesce(b.postfach, '-'), ', ' order by u.name) from "
                  "companyunits u join companyunits h on h.id = u.parent_id join companies c on c.id = u.companies_id "
                  "left join hausadressen a on a.id = u.hausadressen_id and a.id <> 1 left join postfachadressen b on "
                  "b.id = u.postfachadresse_id where c.name like 'Briefhaus %' and u.parent_id <> 1"),
            "Feuilleton:Zentrale:10 20 30, Kultur:Zentrale:-, Lokales:Altmarkt 2:-, Politik:Zentrale:10 20 30, "
            "Sportredaktion:Zentrale:-, Standort Kiel:Förde 5:-, Standort Kiel:Förde 5:-, Standort Lübeck:Breite "
            "Straße 1:-, Technik:Zentrale:-, Wirtschaft:Ring 3:-");
  EXPECT_EQ(value("select a.street from companies c join companyunits h on h.companies_id = c.id and h.parent_id = 1 "
                  "join hausadressen a on a.id = h.hausadressen_id where c.name = 'Briefhaus Nord'"),
            "Hafenstraße 1");
  EXPECT_EQ(value("select street || ' ' || plz || ' ' || city from hausadressen where id = 87802"),
            "Altmarkt 2 50667 Köln");

  // The jobs' letters: none of them lacks an address, and each has its row's.
  const ScopedDesktopLauncher desktop{std::make_shared<RecordingDesktopLauncher>()};
  cModelIDSelection jobs;
  for (const auto& r : outcome.rows)
    jobs.AddModelId(cModelID("jobs", cID(r.jobId, false)));
  const auto recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(jobs);
  ASSERT_EQ(recipients->Count(), qint64(std::size(rows)));
  EXPECT_EQ(recipients->NumOfAnschriftLess(), 0) << recipients->AnschriftLessLack().toStdString();
  QTemporaryDir dir;
  const QString letter = dir.filePath("Anschreiben.docx");
  runPythonJson(QStringLiteral("import sys, docx\n"
                               "d = docx.Document()\n"
                               "d.add_paragraph('\\u00abAnschrift\\u00bb')\n"
                               "d.add_paragraph('\\u00abBriefanrede\\u00bb,')\n"
                               "d.save(sys.argv[1])\n"
                               "print('[]')\n"),
                {letter});
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(recipients->createSerienBrief(letter, dir.path()));
  ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 60000));
  const QJsonObject read = runPythonJson(QStringLiteral("import sys, os, json, docx\n"
                                                        "folder = os.path.join(sys.argv[1], 'Anschreiben')\n"
                                                        "print(json.dumps({n: docx.Document(os.path.join(folder, "
                                                        "n)).paragraphs[0].text for n in os.listdir(folder)}))\n"),
                                         {dir.path()})
                             .object();
  ASSERT_EQ(read.size(), qsizetype(std::size(rows)));
  QStringList letters;
  for (const QJsonValue& text : read)
    letters << text.toString();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const QStringList parts = r.written.split(u'|');
    const QString ending = parts[0] + u'\n' + QStringList{parts[1], parts[2]}.join(u' ').trimmed();
    const QString person = QStringLiteral("Frau ") + QString::fromUtf8(r.name) + QStringLiteral(" Adressat\n");
    EXPECT_EQ(std::count_if(letters.begin(), letters.end(),
                            [&](const QString& text) { return text.contains(person) && text.endsWith(ending); }),
              1)
      << letters.join(QStringLiteral("\n--\n")).toStdString();
  }
}

// A person found again who gets a job at a unit where it had none is told of that job, as of what
// the row filled; the job it had is not named again.
TEST_F(ImportDatabase, AFoundPersonsNewJobIsNamed)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, emailadresse) values (87901, 'Tara', 'Technik', "
                   "'tara@technik.example');"
                   "insert into companies (id, name) values (87901, 'Technik Heute');"
                   "insert into companyunits (id, name, type, companies_id, parent_id) values "
                   "  (87901, 'Zentrale', 'Hauptstandort', 87901, 1);"
                   "insert into jobs (personen_id, companyunits_id) values (87901, 87901)"));
  fill(*mWindow->LB_Importdata,
       {"Vorname", "Nachname", "E-Mail (privat)", "Name (Firma)", "Name d. Abteilung/Standorts", "Telefon (privat)"},
       {{"Tara", "Technik", "tara@technik.example", "Technik Heute", "", ""},
        {"Tara", "Technik", "tara@technik.example", "technik heute", "Sportredaktion", "0221 5"},
        {"Tara", "Technik", "tara@technik.example", "Radio Neu", "", ""},
        {"Tara", "Technik", "tara@technik.example", "Radio Neu", "", ""},
        {"Till", "Technik", "", "Radio Neu", "", ""}});
  GridImportTask::Result result;
  result.outcome = importGrid();
  ASSERT_EQ(result.outcome.rows.size(), 5u);
  const char* const hints[] = {
    "Vorhandene Person „Tara Technik“ gefunden (gleiche E-Mail-Adresse).",
    ("Vorhandene Person „Tara Technik“ gefunden (gleiche E-Mail-Adresse); Job bei „Technik Heute“ (Sportredaktion) "
     "angelegt; Telefon (privat) „0221 5“ ergänzt."),
    "Vorhandene Person „Tara Technik“ gefunden (gleiche E-Mail-Adresse); Job bei „Radio Neu“ angelegt.",
    "Vorhandene Person „Tara Technik“ gefunden (gleiche E-Mail-Adresse).",
    "Ohne Anrede und Briefanrede: Zum Vornamen „Till“ ist keine Anrede bekannt.",
  };
  for (std::size_t i = 0; i < std::size(hints); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(result.outcome.rows[i].hint, QString::fromUtf8(hints[i]));
  }
  EXPECT_EQ(value("select string_agg(c.name || '/' || u.name, ', ' order by j.id) from jobs j join companyunits u on "
                  "u.id = j.companyunits_id join companies c on c.id = u.companies_id where j.personen_id = 87901"),
            "Technik Heute/Zentrale, Technik Heute/Sportredaktion, Radio Neu/Zentrale");
  const QString message = ImportStuff::ResultMessage(result, {1, 2, 3, 4, 5}, 0);
  EXPECT_TRUE(message.contains(QString::fromUtf8("\nZeile 2: ") + QString::fromUtf8(hints[1])))
    << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8("\nZeile 3: ") + QString::fromUtf8(hints[2])))
    << message.toStdString();
}

TEST_F(ImportDatabase, DepartmentNamesInQuotesKeepTheirCommas)
{
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Ressortbezeichung (mehrere duch Komma getrennt)"},
       {{"Rita", "Ressort", "\"Film, Funk und Fernsehen\", Kultur"}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_EQ(outcome.rows[0].message, "");
  EXPECT_EQ(value("select string_agg(r.name, '|' order by r.name) from personen_ressorts x join ressorts r on r.id = "
                  "x.ressorts_id join personen p on p.id = x.personen_id where p.nachname = 'Ressort'"),
            "Film, Funk und Fernsehen|Kultur");
}

// "Abbrechen" while the server works: nothing of the import stays.
TEST_F(ImportDatabase, ACancelledImportLeavesNothing)
{
  std::vector<QStringList> rows;
  for (int i = 0; i < 3000; ++i)
    rows.push_back({QStringLiteral("Abbruch%1").arg(i), QStringLiteral("Abgebrochen"), QStringLiteral("Abbruch AG")});
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Name (Firma)"}, rows);
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  std::atomic<bool> started = false;
  const GridImport::Outcome outcome = GridImport::Run(
    *session, GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata)),
    [&](const GridImport::Progress& p) { started = started || p.step >= 2; }, [&] { return started.load(); });
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.rows.empty());
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Abgebrochen'"), "0");
  EXPECT_EQ(value("select count(*) from companies where name = 'Abbruch AG'"), "0");

  // Through the window: "Abbrechen" in its progress, and the user told.
  for (int i = 3000; i < 10000; ++i)
    mWindow->LB_Importdata->AddRow({QStringLiteral("Abbruch%1").arg(i), QStringLiteral("Abgebrochen")});
  mUi->cancelProgressAt(0);
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  EXPECT_EQ(messages(), QStringList{"Der Import wurde abgebrochen. Es wurde nichts importiert."});
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Abgebrochen'"), "0");
}

// Wrong addresses are told before the question, all rows at once; the user mends them in the grid
// or leaves those rows out.
TEST_F(ImportDatabase, WrongAddressesAreToldBeforeTheQuestion)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Nachname", "E-Mail (Firma)", "E-Mail (privat)"},
       {{"Gut", "gut@example.org", ""},
        {"Falsch", "Firma Falsch <info@@example.org>", ""},
        {"Auch", "", "auch.falsch"},
        {"Richtig", "", "richtig@example.org"}});
  for (int c = 0; c < grid.ColumnCount(); ++c)
    grid.setColumnType(c, ListRows::kTypeEditable);

  // "Korrigieren": nothing asked further, nothing sent, the first wrong cell open for editing.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  mWindow->TB_Import1->ItemNamed(QStringLiteral("TI_ImportNow"))->trigger();
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  const QString question = mUi->confirmations()[0].message;
  EXPECT_TRUE(
    question.startsWith("In 2 Zeilen sind E-Mail-Adressen nicht korrekt:\n"
                        "Zeile 2: E-Mail (Firma) „Firma Falsch <info@@example.org>“ – "))
    << question.toStdString();
  EXPECT_TRUE(question.contains("\nZeile 3: E-Mail (privat) „auch.falsch“ – ")) << question.toStdString();
  EXPECT_EQ(mUi->confirmations()[0].actionCaption, "Korrigieren");
  EXPECT_EQ(mUi->confirmations()[0].alternateCaption, "Ohne diese Zeilen importieren");
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(grid.currentIndex().row(), 1);
  EXPECT_EQ(grid.currentIndex().column(), 1);
  EXPECT_TRUE(mUi->progressRecords().empty());

  // Mended in the grid; the rest left out: the question counts the rows that go.
  grid.setCell(1, 1, QStringLiteral("Firma Falsch <info@example.org>"));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(mUi->confirmations().size(), 3u);
  EXPECT_TRUE(
    mUi->confirmations()[1].message.startsWith("In einer Zeile ist eine E-Mail-Adresse nicht korrekt:\n"
                                               "Zeile 3: "))
    << mUi->confirmations()[1].message.toStdString();
  EXPECT_EQ(mUi->confirmations()[2].message, "Sollen die 3 Datensätze jetzt wirklich importiert werden?");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("\n1 Zeile nicht importiert, wie gewünscht.")) << messages()[0].toStdString();
  EXPECT_EQ(
    value("select string_agg(p.nachname || ':' || coalesce(u.emailadresse, p.emailadresse, '-'), ',' "
          "order by p.nachname) from personen p left join jobs j on j.personen_id = p.id left join "
          "companyunits u on u.id = j.companyunits_id where p.nachname in ('Gut', 'Falsch', 'Auch', 'Richtig')"),
    "Falsch:-,Gut:-,Richtig:richtig@example.org");
}

// A person anonymised for the importer is neither matched by its names nor changed: the row makes
// a person of its own.
TEST_F(ImportDatabase, APersonHiddenFromTheImporterIsNeverMatched)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, anonymizeforeverybodyexcept, anonymized_by) "
                   "values (87101, 'Maske', 'Verborgen', 'Jemand Anderes', 'jemand_anderes')"));
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Geburtsdatum", "Sprache (privat)"},
       {{"Maske", "Verborgen", "02.02.1962", "englisch"}});
  const GridImport::Outcome outcome = importGrid();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_TRUE(outcome.rows[0].personNew);
  EXPECT_EQ(value("select count(*) from personen where vorname = 'Maske' and nachname = 'Verborgen'"), "2");
  EXPECT_EQ(value("select coalesce(birthdate::text, '-') || ':' || coalesce(sprache, '-') from personen "
                  "where id = 87101"),
            "-:-");
}

TEST_F(ImportDatabase, ALoginWithoutTheCreateRightImportsNothing)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(sReader, kPassword);
  fill(*mWindow->LB_Importdata, {"Vorname", "Nachname", "Name (Firma)"}, {{"Nina", "Ohnerecht", "Ohnerecht AG"}});
  ASSERT_TRUE(ImportNow(*mWindow, *mUi));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Der Import schlug fehl. Die Daten wurden nicht geändert.\n"));
  EXPECT_TRUE(messages()[0].contains("fehlen Ihnen die nötigen Rechte")) << messages()[0].toStdString();
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Ohnerecht'"), "0");
  EXPECT_EQ(value("select count(*) from companies where name = 'Ohnerecht AG'"), "0");

  // Nor can the login do it by hand, around the program; nor send columns of unequal length.
  const GridImport::Parameters parameters = GridImport::MakeParameters(cellsOf(*mWindow->LB_Importdata));
  const PgConnPtr reader = TestDatabase::instance().connectAs(sReader, kPassword);
  const auto attempt = [&](const QStringList& values) {
    const PgResultPtr result = sendImport(reader.get(), values);
    return QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
  };
  EXPECT_EQ(attempt(parameters.values), "42501");
  QStringList unequal = parameters.values;
  unequal[1] = QStringLiteral("{\"a\",\"b\"}");
  EXPECT_EQ(attempt(unequal), "22023");
}
