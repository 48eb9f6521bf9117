// Cards imported on the server as an ordinary login with every right, checked by a second
// connection.
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cSQLScript.h"
#include "model/vcard/cvCardImport.h"
#include "model/vcard/cvCardSelection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Import-Test-1");

class vCardImport : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sLogin = TestDatabase::instance().createLoginRole("Ines Import", kPassword, {"relavo_users"});
    TestDatabase::instance().grantEveryRight(sLogin);
    // A server error for one chosen card, to see that the script is one transaction.
    TestDatabase::instance().exec(QStringLiteral(
      "create function f_test_refuse() returns trigger language plpgsql as $$ begin "
      "if new.nachname = 'Abgelehnt' then raise exception 'abgelehnt'; end if; return new; end $$; "
      "create trigger trg_test_refuse before insert on personen for each row execute function f_test_refuse()"));
  }

  void SetUp() override
  {
    TestDatabase::instance().pointDBModule(sLogin, kPassword);
    mAdmin = TestDatabase::instance().connect();
  }

  QString value(const QString& sql) { return sqlValue(mAdmin.get(), sql); }

  static bool run(const QByteArray& file)
  {
    cSQLScript script = cvCardSelection::FromBytes(file, QStringLiteral("a.vcf")).getInsertScript();
    return script.Execute(nullptr, false, false);
  }

  static inline QString sLogin;
  PgConnPtr mAdmin;
};

}  // namespace

TEST_F(vCardImport, PersonAloneAndWithCompany)
{
  ASSERT_TRUE(run("BEGIN:VCARD\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nTITLE:Dr.\nEND:VCARD\n"));
  EXPECT_EQ(value("select telefon_mobil || '|' || funktion from personen where nachname = 'Berg' and vorname = 'Anna'"),
            "0171|Dr.");

  ASSERT_TRUE(
    run("BEGIN:VCARD\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nTITLE:Dr.\nORG:Acme Import\n"
        "item2.ADR;type=WORK:;;Hauptstr. 1;Köln;;50667;Deutschland\nEMAIL;type=WORK:anna@acme.example\n"
        "END:VCARD\n"));
  // The person is found again by name, not made twice.
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Berg' and vorname = 'Anna'"), "1");
  EXPECT_EQ(value("select count(*) from companies where name = 'Acme Import'"), "1");
  EXPECT_EQ(value("select u.name || '|' || u.type || '|' || u.parent_id || '|' || h.city from companyunits u "
                  "join companies c on c.id = u.companies_id join hausadressen h on h.id = u.hausadressen_id "
                  "where c.name = 'Acme Import'"),
            QString::fromUtf8("Zentrale|Hauptstandort|1|Köln"));
  EXPECT_EQ(value("select j.funktion || '|' || j.telefon_mobil || '|' || j.emailadresse from jobs j "
                  "join personen p on p.id = j.personen_id join companyunits u on u.id = j.companyunits_id "
                  "join companies c on c.id = u.companies_id where c.name = 'Acme Import' and p.nachname = 'Berg'"),
            "Dr.|0171|anna@acme.example");

  // The department goes below the head office; the job is there.
  ASSERT_TRUE(run("BEGIN:VCARD\nN:Kurz;Karl\nORG:acme import;Redaktion\nEND:VCARD\n"));
  EXPECT_EQ(value("select count(*) from companies where lower(name) = 'acme import'"), "1");
  EXPECT_EQ(value("select u.type || '|' || (u.parent_id = z.id) from companyunits u join companyunits z "
                  "on z.companies_id = u.companies_id and z.name = 'Zentrale' join jobs j on j.companyunits_id = u.id "
                  "join personen p on p.id = j.personen_id where p.nachname = 'Kurz' and u.name = 'Redaktion'"),
            "Abteilung|true");
}

TEST_F(vCardImport, AllCardsInOneTransaction)
{
  const QByteArray three =
    "BEGIN:VCARD\nN:Eins;Erika\nEND:VCARD\nBEGIN:VCARD\nN:Zwei;Zora\nEND:VCARD\n"
    "BEGIN:VCARD\nN:Drei;Dora\nEND:VCARD\n";
  ASSERT_TRUE(run(three));
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Eins', 'Zwei', 'Drei')"), "3");

  const QByteArray refused =
    "BEGIN:VCARD\nN:Vier;Vera\nEND:VCARD\nBEGIN:VCARD\nN:Abgelehnt;Alma\nEND:VCARD\n"
    "BEGIN:VCARD\nN:Fuenf;Fina\nEND:VCARD\n";
  bool stored = false;
  try {
    stored = run(refused);
  } catch (const std::exception&) {
  }
  EXPECT_FALSE(stored);
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Vier', 'Abgelehnt', 'Fuenf')"), "0");
}

TEST_F(vCardImport, OnlyUsersImport)
{
  // The function runs with the caller's rights: a login without relavo_users cannot import.
  const QString outsider = TestDatabase::instance().createLoginRole("Otto Outsider", kPassword);
  const PgConnPtr conn = TestDatabase::instance().connectAs(outsider, kPassword);
  const cvCardSelection cards = cvCardSelection::FromBytes("BEGIN:VCARD\nN:Fremd;Fritz\nEND:VCARD", {});
  const SqlOutcome outcome = trySql(conn.get(), cards.Cards()[0]->getInsertCommand()->getSQL());
  EXPECT_FALSE(outcome.sqlState.isEmpty());
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Fremd'"), "0");
}

TEST_F(vCardImport, FileReadInPartAsksFirst)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("teil.vcf");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\nN:Teil;Tina\nEND:VCARD\nBEGIN:VCARD\nN:Rest;Rolf\n");
  }
  QString asked;
  const auto no = cvCardImport::Import({path}, [&](const QString& question) {
    asked = question;
    return false;
  });
  EXPECT_TRUE(asked.contains(QStringLiteral("teil.vcf"))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QStringLiteral(" 1 "))) << asked.toStdString();
  EXPECT_EQ(no.sent, 0);
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Teil', 'Rest')"), "0");

  const auto yes = cvCardImport::Import({path}, [](const QString&) { return true; });
  EXPECT_EQ(yes.message, "Die 1 vCard-Einträge wurden erfolgreich importiert.");
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Teil', 'Rest')"), "1");

  EXPECT_TRUE(cvCardImport::Import({dir.filePath("fehlt.vcf")}, nullptr).message.isEmpty());
}
