// The export of demonstration records, read back by vobject and imported again.
#include "FileReadBack.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/cModelIDSelection.h"
#include "db/cSQLScript.h"
#include "foundation/IF_winProgress.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/vcard/cvCardSelection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts the cards and presses abort once the given number of updates is reached.
class CountingProgress : public IF_winProgress
{
public:
  // A negative number means that abort is never pressed.
  explicit CountingProgress(int abortAfter) : mAbortAfter(abortAfter) {}
  void Init(const QString& message, qint64 maximum, bool, QWidget*, IF_Abortable*) override
  {
    mMessage = message;
    mMaximum = maximum;
  }
  void Update(qint64, const QString&) override { ++mUpdates; }
  void SetBig() override {}
  void HandleNotification(const cNotification&) override {}
  void Close() override { mClosed = true; }
  // Turns true with the update that reaches the limit and stays true. With a limit of 1 the first
  // card is still made and the export has to stop before the second.
  bool didUserAbort() const override { return mAbortAfter >= 0 && mUpdates >= mAbortAfter; }

  QString mMessage;
  qint64 mMaximum = 0;
  int mUpdates = 0;
  bool mClosed = false;

private:
  int mAbortAfter;
};

// Three recipients, one chosen as a person and two by their jobs. The order matters: the first
// test takes index 0 for the private person and indexes 1 and 2 for the jobs 5001 and 5004.
std::shared_ptr<cContactPartnerSelection> PresseRheinland()
{
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(5003, false)));
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  ids.AddModelId(cModelID("jobs", cID(5004, false)));
  return cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
}

// The demonstration data are loaded before each test, so a test may change rows freely. Two ways
// lead to the database: the program's own module, which the code under test uses, and mAdmin,
// through which the test prepares and checks rows.
class vCardExport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestDatabase::instance().loadDemo();
    // Repeated for each test because one of them points the module at another login.
    TestDatabase::instance().pointDBModuleAtAdministrator();
    mAdmin = TestDatabase::instance().connect();
  }
  // Also used for updates, where the result is simply dropped.
  QString value(const QString& sql) { return sqlValue(mAdmin.get(), sql); }
  PgConnPtr mAdmin;
};

}  // namespace

TEST_F(vCardExport, ListWrittenReadByVobjectAndImportedAgain)
{
  const auto recipients = PresseRheinland();
  ASSERT_EQ(recipients->getAsArray().size(), 3u);
  CountingProgress progress(-1);
  const cvCardSelection cards = cvCardSelection::NewInstance(*recipients, &progress);
  EXPECT_EQ(progress.mMessage, "vCard-Export");
  // The maximum is the number of recipients, so the bar moves by one for each card.
  EXPECT_EQ(progress.mMaximum, 3);
  EXPECT_TRUE(progress.mClosed);
  ASSERT_EQ(cards.Count(), 3);
  EXPECT_FALSE(cards.Aborted());

  QTemporaryDir dir;
  const QString path = dir.filePath("vCard.vcf");
  QString error;
  ASSERT_TRUE(cards.WriteToFile(path, &error)) << error.toStdString();
  // A separate vCard library reads the file, so an error made alike in this program's writer and
  // reader would still show. Each card becomes family name, given name and first part of the
  // organisation.
  const QJsonArray read = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
print(json.dumps([[c.n.value.family, c.n.value.given, c.org.value[0]]
                  for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read())]))
)"),
                                        {path})
                            .array();
  ASSERT_EQ(read.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QJsonArray card = read[i].toArray();
    // The expected name comes straight from the tables: for the first card from person 5003, for
    // the others from the person to whom the job belongs.
    const QString expected =
      value(QStringLiteral("select p.nachname || '|' || p.vorname from personen p where p.id = ") +
            (i == 0 ? QStringLiteral("5003")
                    : QStringLiteral("(select personen_id from jobs where id = %1)").arg(i == 1 ? 5001 : 5004)));
    EXPECT_EQ(card[0].toString() + u'|' + card[1].toString(), expected);
    // The organisation must be empty for the private person and filled for both jobs.
    EXPECT_EQ(card[2].toString().isEmpty(), i == 0);
  }

  // Counted before the file is imported again. The three people already exist, so the script has
  // to recognise them; an equal count afterwards means that none was entered twice.
  const QString before = value("select count(*) from personen");
  const auto again = cvCardSelection::NewInstance(path);
  ASSERT_TRUE(again.has_value());
  cSQLScript script = again->getInsertScript();
  ASSERT_TRUE(script.Execute(nullptr, false, false));
  EXPECT_EQ(value("select count(*) from personen"), before);
}

TEST_F(vCardExport, AbortKeepsTheCardsMade)
{
  // Abort is pressed after the first of three cards. That card is kept and the progress window is
  // closed all the same.
  CountingProgress progress(1);
  const cvCardSelection cards = cvCardSelection::NewInstance(*PresseRheinland(), &progress);
  EXPECT_TRUE(cards.Aborted());
  EXPECT_EQ(cards.Count(), 1);
  EXPECT_TRUE(progress.mClosed);
}

TEST_F(vCardExport, JobCardKeepsThePrivatePhoneAtHome)
{
  value("update personen set telefon = '0228 privat' where id = (select personen_id from jobs where id = 5001)");
  // All three telephone columns of the job are emptied, so the private number is the one number
  // left that could wrongly be taken for the office.
  value("update jobs set telefon = NULL, telefon_manuell = NULL, telefon_mobil = NULL where id = 5001");
  cModelIDSelection ids;
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  const cvCardSelection cards =
    cvCardSelection::NewInstance(*cContactPartnerSelection::NewInstanceForModelIDSelection(ids), nullptr);
  ASSERT_EQ(cards.Count(), 1);
  const QString text = cards.ToString();
  EXPECT_TRUE(text.contains(QStringLiteral("TEL;type=HOME:0228 privat\r\n"))) << text.toStdString();
  // The line for work is written but stays empty; the private number must not fill the gap.
  EXPECT_TRUE(text.contains(QStringLiteral("TEL;type=WORK:\r\n"))) << text.toStdString();
}

TEST_F(vCardExport, AnonymisedPersonIsWrittenMasked)
{
  // Each text to be hidden contains the same word, so one search covers name, address and note;
  // the telephone number has only digits and is searched for separately. The last column names
  // somebody other than the login made below, so for that login the person counts as anonymised.
  TestDatabase::instance().exec(QStringLiteral(
    "insert into hausadressen (id, street, plz, city) values (94001, 'GEHEIMWEG 1', '98765', 'GEHEIMSTADT');"
    "insert into personen (id, vorname, nachname, telefon, notiz, hausadressen_id, anonymizeforeverybodyexcept) "
    "values (94001, 'GEHEIMVORNAME', 'GEHEIMNACHNAME', '0301234567', 'GEHEIMNOTIZ', 94001, 'Jemand')"));
  const QString password = QStringLiteral("Export-Test-1");
  const QString login = TestDatabase::instance().createLoginRole("Edda Export", password, {"relavo_users"});
  // With every right granted, the masking can only come from the person's own setting and not from
  // a missing right.
  TestDatabase::instance().grantEveryRight(login);
  // From here the export reads as the new user; over the administrator's connection the test would
  // say nothing about what that user sees.
  TestDatabase::instance().pointDBModule(login, password);
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(94001, false)));
  const cvCardSelection cards =
    cvCardSelection::NewInstance(*cContactPartnerSelection::NewInstanceForModelIDSelection(ids), nullptr);
  ASSERT_EQ(cards.Count(), 1);
  const QString text = cards.ToString();
  EXPECT_FALSE(text.contains(QStringLiteral("GEHEIM"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("0301234567"))) << text.toStdString();
  // The card is still written, with family and given name replaced by bullets and the line keeping
  // its usual parts.
  EXPECT_TRUE(text.contains(QStringLiteral("N:••••••••;••••••••;;;"))) << text.toStdString();
}

// A job has one e-mail address wherever it goes: the typed one, else the one an import wrote.
// A card imported and exported again keeps it, and the export writes what a mailing would take.
TEST_F(vCardExport, JobAddressIsTheTypedElseTheImportedOne)
{
  // The first two fields are pieces of SQL, with their quotes, so that NULL can be written bare;
  // the third is the plain address to compare with.
  struct Case
  {
    const char* manual;
    const char* imported;
    const char* expected;
  };
  const Case cases[] = {
    {"NULL", "'import@example.org'", "import@example.org"},
    {"'hand@example.org'", "'import@example.org'", "hand@example.org"},
    {"'hand@example.org'", "NULL", "hand@example.org"},
    {"NULL", "NULL", ""},
  };
  cModelIDSelection ids;
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manual) + " / " + c.imported);
    value(QStringLiteral("update jobs set emailadresse_manuell = %1, emailadresse = %2 where id = 5001")
            .arg(c.manual, c.imported));
    // The same rule in SQL as a second opinion: nullif turns an empty typed address into NULL, so
    // coalesce moves on to the imported one, and to an empty text if both are missing.
    const QString mailed = value(
      "select coalesce(nullif(emailadresse_manuell::text, ''), emailadresse::text, '') from jobs where id = 5001");
    EXPECT_EQ(mailed, c.expected);
    const cvCardSelection cards =
      cvCardSelection::NewInstance(*cContactPartnerSelection::NewInstanceForModelIDSelection(ids), nullptr);
    ASSERT_EQ(cards.Count(), 1);
    // Compared with the result of the query and not with the literal, so the export and the query
    // cannot drift apart.
    EXPECT_EQ(cards.Cards()[0]->email_job, mailed);
  }

  // Imported from a card, the job's address comes back out.
  const cvCardSelection read = cvCardSelection::FromBytes(
    "BEGIN:VCARD\nVERSION:3.0\nN:Zurück;Zora\nORG:Zeitung Zurück\nEMAIL;TYPE=WORK:zora@zurueck.example\nEND:VCARD\n",
    QStringLiteral("a.vcf"));
  cSQLScript script = read.getInsertScript();
  ASSERT_TRUE(script.Execute(nullptr, false, false));
  const QString job =
    value("select j.id from jobs j join personen p on p.id = j.personen_id where p.nachname = 'Zurück'");
  // An empty id would mean that the import made no job for the person; without this stop the
  // export below would be asked for job 0.
  ASSERT_FALSE(job.isEmpty());
  cModelIDSelection imported;
  imported.AddModelId(cModelID("jobs", cID(job.toLongLong(), false)));
  const cvCardSelection again =
    cvCardSelection::NewInstance(*cContactPartnerSelection::NewInstanceForModelIDSelection(imported), nullptr);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Cards()[0]->email_job, "zora@zurueck.example");
  EXPECT_TRUE(again.ToString().contains("EMAIL;type=WORK:zora@zurueck.example\r\n"));
}
