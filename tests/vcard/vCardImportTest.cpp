// Cards imported on the server as an ordinary login with every right, checked by a second
// connection.
#include "CameraPhotos.h"
#include "CheckedRowsMarker.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cSQLScript.h"
#include "model/vcard/cvCardImport.h"
#include "model/vcard/cvCardSelection.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <initializer_list>

#include <gtest/gtest.h>

namespace {

// Feeds vCard text to the import and compares what arrives in the database with what the user is
// told. Short tests hand bytes to run(), which turns them into one script and executes it; the
// others write .vcf files and call cvCardImport::Import, whose outcome holds the number of cards
// sent and the German message. The import works through the DB module under the login last given
// to pointDBModule, while value() reads over the fixture's own administrator connection and so
// sees only committed rows. A test that switches the module to a narrower login switches it back
// right after the import. The suite's login and a trigger refusing one surname exist from the
// suite's set-up on, so no card meant to succeed may carry that surname.
const QString kPassword = QStringLiteral("Import-Test-1");

// A file of these bytes in the folder, for the import to read.
QString writtenFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
  // The path lies inside the temporary folder, so the caller must keep dir alive until the import
  // has read the file; QTemporaryDir deletes its content when it is destroyed.
  const QString path = dir.filePath(QString::fromUtf8(name));
  QFile file(path);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns a QString.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  file.write(bytes);
  // The QFile is closed and flushed as it goes out of scope here, so the caller can open the path
  // at once and finds all the bytes.
  return path;
}

// Splits the work between two connections: the DB module's, under the login being tested, and
// mAdmin, which sees the rows whatever that login may read. The login and the refusing trigger are
// made once for the suite, the connections are set up for each test.
class vCardImport : public ::testing::Test
{
protected:
  // Order matters here: the role must exist before rights can be granted to it, and the later
  // calls use the name that createLoginRole returned, not the display name passed in.
  static void SetUpTestSuite()
  {
    // Membership in relavo_users is what lets this login import at all; OnlyUsersImport makes a
    // role without it and expects an error.
    sLogin = TestDatabase::instance().createLoginRole("Ines Import", kPassword, {"relavo_users"});
    TestDatabase::instance().grantEveryRight(sLogin);
    // A server error for one chosen card, to see that the script is one transaction.
    TestDatabase::instance().exec(QStringLiteral(
      "create function f_test_refuse() returns trigger language plpgsql as $$ begin "
      "if new.nachname = 'Abgelehnt' then raise exception 'abgelehnt'; end if; return new; end $$; "
      "create trigger trg_test_refuse before insert on personen for each row execute function f_test_refuse()"));
  }
  // The other tests of the program, before or after these, import without the refusal.
  static void TearDownTestSuite()
  {
    // The trigger goes first, since PostgreSQL refuses to drop a function that a trigger still
    // depends on.
    TestDatabase::instance().exec(
      QStringLiteral("drop trigger trg_test_refuse on personen; drop function f_test_refuse()"));
  }

  // Pointing the module anew before each test means that a test which stopped while another login
  // was set does not pass that login on to the next one.
  void SetUp() override
  {
    TestDatabase::instance().pointDBModule(sLogin, kPassword);
    mAdmin = TestDatabase::instance().connect();
  }
  // Runs while mAdmin is still open, as the fixture's members are destroyed only after TearDown.
  void TearDown() override { ExpectNoCheckedRowsMarker(mAdmin.get()); }

  // Many queries join several columns with || into one string. In PostgreSQL a single NULL makes
  // the whole result NULL, so one missing field is enough to fail the comparison; booleans appear
  // in it as true or false.
  QString value(const QString& sql) { return sqlValue(mAdmin.get(), sql); }

  // A login that may create records and change only its own, with its person of that name.
  static QString ownRecordsOnlyLogin(const QString& first, const QString& last)
  {
    // The returned name has to be kept: it is the role that connects, and the rvusers row below
    // must carry exactly this name to apply to it.
    const QString login = TestDatabase::instance().createLoginRole(first + u' ' + last, kPassword, {"relavo_users"});
    // Both inserts are one statement: the person is created first and its generated id goes
    // straight into the rvusers row. That link is what later tells the login's own records apart,
    // as the last query of EachLineIsTakenWhereThePersonHasAPlaceElseNamed compares
    // personen_create_id with this personen_id.
    TestDatabase::instance().exec(
      QStringLiteral("with p as (insert into personen (vorname, nachname) values ('%1', '%2') returning id) "
                     "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
                     "mayupdatecorerecordsownonly) select '%3', id, true, true, true from p")
        .arg(first, last, login));
    // Callers need the name twice, to connect as this login and to find its rvusers row.
    return login;
  }

  // Goes past cvCardImport::Import, so no question is asked and no message is built. A server
  // error may come back as false or as an exception, and callers that expect one must be ready for
  // both.
  static bool run(const QByteArray& file)
  {
    // All cards of the text go into one script, which is why a failure in one of them can undo the
    // others.
    cSQLScript script = cvCardSelection::FromBytes(file, QStringLiteral("a.vcf")).getInsertScript();
    return script.Execute(nullptr, false, false);
  }

  // Static because SetUpTestSuite has no fixture object to store it in; inline lets it be defined
  // here in the class.
  static inline QString sLogin;
  // Opened anew for each test and separate from the module's connection, so rows of an import that
  // was rolled back do not show up here.
  PgConnPtr mAdmin;
};

}  // namespace

// Three cards build on one another: a person without a company, the same person with one, and a
// second person in a department of that company. The order must stay, as the second and third card
// rely on rows made before them.
TEST_F(vCardImport, PersonAloneAndWithCompany)
{
  // Without an ORG there is no job to hold the mobile number and the title, so both are expected
  // in the person's own columns telefon_mobil and funktion.
  ASSERT_TRUE(run("BEGIN:VCARD\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nTITLE:Dr.\nEMAIL:anna@berg.example\nEND:VCARD\n"));
  EXPECT_EQ(value("select telefon_mobil || '|' || funktion from personen where nachname = 'Berg' and vorname = 'Anna'"),
            "0171|Dr.");

  // The same name and the same untyped e-mail address, now with an ORG. The address typed WORK
  // belongs to the job, and the grouped item2.ADR must be read as a plain ADR and become the
  // address of the company's head office.
  ASSERT_TRUE(
    run("BEGIN:VCARD\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nTITLE:Dr.\nEMAIL:anna@berg.example\nORG:Acme Import\n"
        "item2.ADR;type=WORK:;;Hauptstr. 1;Köln;;50667;Deutschland\nEMAIL;type=WORK:anna@acme.example\n"
        "END:VCARD\n"));
  // The person is found again by name and e-mail address, not made twice.
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Berg' and vorname = 'Anna'"), "1");
  EXPECT_EQ(value("select count(*) from companies where name = 'Acme Import'"), "1");
  // The card names no unit, so the import has to make the head office itself: a unit called
  // Zentrale of type Hauptstandort below unit 1, with the card's city.
  EXPECT_EQ(value("select u.name || '|' || u.type || '|' || u.parent_id || '|' || h.city from companyunits u "
                  "join companies c on c.id = u.companies_id join hausadressen h on h.id = u.hausadressen_id "
                  "where c.name = 'Acme Import'"),
            QString::fromUtf8("Zentrale|Hauptstandort|1|Köln"));
  // The inner joins run from the job to the person and up to the company, so a job at a wrong unit
  // or person gives no row and the comparison fails. The job's e-mail address must be the WORK
  // one, not the address by which the person was found.
  EXPECT_EQ(value("select j.funktion || '|' || j.telefon_mobil || '|' || j.emailadresse from jobs j "
                  "join personen p on p.id = j.personen_id join companyunits u on u.id = j.companyunits_id "
                  "join companies c on c.id = u.companies_id where c.name = 'Acme Import' and p.nachname = 'Berg'"),
            "Dr.|0171|anna@acme.example");

  // The department goes below the head office; the job is there.
  ASSERT_TRUE(run("BEGIN:VCARD\nN:Kurz;Karl\nORG:acme import;Redaktion\nEND:VCARD\n"));
  // The card writes the company in small letters. Comparing with lower(name) counts both
  // spellings, so a second company made for the other spelling would give 2.
  EXPECT_EQ(value("select count(*) from companies where lower(name) = 'acme import'"), "1");
  // The ids are generated, so the query compares the department's parent_id with the id of the
  // company's Zentrale and returns the result as true or false. A job placed at the head office
  // instead would find no unit named Redaktion.
  EXPECT_EQ(value("select u.type || '|' || (u.parent_id = z.id) from companyunits u join companyunits z "
                  "on z.companies_id = u.companies_id and z.name = 'Zentrale' join jobs j on j.companyunits_id = u.id "
                  "join personen p on p.id = j.personen_id where p.nachname = 'Kurz' and u.name = 'Redaktion'"),
            "Abteilung|true");
}

// First a file that goes through whole, then one whose middle card the suite's trigger refuses.
// Without the first half, a count of 0 in the second could also mean that files of several cards
// are not imported at all.
TEST_F(vCardImport, AllCardsInOneTransaction)
{
  // The cards follow each other directly, with no blank line between END:VCARD and the next
  // BEGIN:VCARD.
  const QByteArray three =
    "BEGIN:VCARD\nN:Eins;Erika\nEND:VCARD\nBEGIN:VCARD\nN:Zwei;Zora\nEND:VCARD\n"
    "BEGIN:VCARD\nN:Drei;Dora\nEND:VCARD\n";
  ASSERT_TRUE(run(three));
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Eins', 'Zwei', 'Drei')"), "3");

  // The refused card stands in the middle on purpose: Vier shows that a card already inserted is
  // undone, Fuenf that nothing after the error is stored.
  const QByteArray refused =
    "BEGIN:VCARD\nN:Vier;Vera\nEND:VCARD\nBEGIN:VCARD\nN:Abgelehnt;Alma\nEND:VCARD\n"
    "BEGIN:VCARD\nN:Fuenf;Fina\nEND:VCARD\n";
  // Starts as false and keeps that value when run() throws, so the check below accepts a returned
  // failure and an exception alike.
  bool stored = false;
  try {
    stored = run(refused);
  } catch (const std::exception&) {
  }
  EXPECT_FALSE(stored);
  // The real proof of the rollback: a script that committed card by card would leave Vier here and
  // give 1.
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Vier', 'Abgelehnt', 'Fuenf')"), "0");
}

// Sends the import's SQL over a connection of the outsider's own instead of through the DB module,
// so the refusal comes from the server and not from a check in the program.
TEST_F(vCardImport, OnlyUsersImport)
{
  // The function runs with the caller's rights: a login without relavo_users cannot import.
  const QString outsider = TestDatabase::instance().createLoginRole("Otto Outsider", kPassword);
  // This role was created without a list of groups, unlike the suite's login, which is given
  // relavo_users.
  const PgConnPtr conn = TestDatabase::instance().connectAs(outsider, kPassword);
  // The text ends right after END:VCARD without a line break and must still yield a card, or
  // Cards()[0] in the next line would have nothing to return.
  const cvCardSelection cards = cvCardSelection::FromBytes("BEGIN:VCARD\nN:Fremd;Fritz\nEND:VCARD", {});
  // The command is taken as plain SQL text, and trySql hands back the server's answer as a value,
  // so the expected error does not end the test.
  const SqlOutcome outcome = trySql(conn.get(), cards.Cards()[0]->getInsertCommand()->getSQL());
  // An empty state stands for success, as other tests here check it after inserts that must work.
  // Which error it is stays open; the count below makes sure that no row was written.
  EXPECT_FALSE(outcome.sqlState.isEmpty());
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Fremd'"), "0");
}

// The second card has no END:VCARD, so only the first one is complete. The same file is imported
// twice, first with the question answered no, then yes, to show that the answer alone decides.
TEST_F(vCardImport, FileReadInPartAsksFirst)
{
  QTemporaryDir dir;
  const QString path = writtenFile(dir, "teil.vcf", "BEGIN:VCARD\nN:Teil;Tina\nEND:VCARD\nBEGIN:VCARD\nN:Rest;Rolf\n");
  QString asked;
  // The callback stores the question before it refuses, so the test can check both the wording and
  // that a question was asked: asked would otherwise still be empty.
  const auto no = cvCardImport::Import({path}, [&](const QString& question) {
    asked = question;
    return false;
  });
  EXPECT_TRUE(asked.contains(QStringLiteral("teil.vcf"))) << asked.toStdString();
  // The question speaks of one card in the singular, which fits the single complete card; the
  // cut-off one is not counted as read.
  EXPECT_TRUE(asked.endsWith(QStringLiteral("Soll der gelesene vCard-Eintrag importiert werden?")))
    << asked.toStdString();
  // After a no, nothing may have been sent. The row count that follows confirms it in the
  // database, not just in the outcome.
  EXPECT_EQ(no.sent, 0);
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Teil', 'Rest')"), "0");

  // Even after a yes the cut-off card stays out: the message counts one new person, and the query
  // over both surnames finds 1 and not 2.
  const auto yes = cvCardImport::Import({path}, [](const QString&) { return true; });
  EXPECT_EQ(yes.message,
            "Der vCard-Eintrag wurde importiert.\n1 Person neu angelegt, 0 schon vorhanden.\n"
            "Eintrag 1 (Tina Teil): Ohne Anrede und Briefanrede: Zum Vornamen „Tina“ ist keine Anrede bekannt.");
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Teil', 'Rest')"), "1");

  // A path with no file behind it leads to an outcome with an empty message, even when there is no
  // callback to ask.
  EXPECT_TRUE(cvCardImport::Import({dir.filePath("fehlt.vcf")}, nullptr).message.isEmpty());
}

// A card whose name is there already is taken as a grid row is: the person found again only when
// the e-mail address or the company agrees, its empty fields filled from the card, and the message
// says whom it found, what it took and what not. Cards as other programs write them: an address
// book's (CR LF, grouped items, a folded note) and an old mail program's (Windows-1252).
TEST_F(vCardImport, ACardOfANameThereAlreadyIsTakenAsAGridRowIs)
{
  // The ids are fixed so that the rows can refer to each other and the queries below can tell this
  // Karla from her namesake. Her work address is stored only at the job, and her telephone number
  // differs from the card's, which sets up one match and one conflict.
  TestDatabase::instance().exec(QStringLiteral(
    "insert into personen (id, vorname, nachname, telefon) values (88001, 'Karla', 'Kartei', '0221 alt');"
    "insert into companies (id, name) values (88002, 'Kartenblatt');"
    "insert into companyunits (id, name, type, companies_id, parent_id) values (88003, 'Zentrale', 'Hauptstandort', "
    "88002, 1);"
    "insert into jobs (personen_id, companyunits_id, emailadresse) values (88001, 88003, "
    "'karla@kartenblatt.example')"));
  QTemporaryDir dir;
  const QString apple = dir.filePath("Kontakte.vcf");
  const QString outlook = dir.filePath("Outlook.vcf");
  // The assertion sits in a lambda without a return value, where it may return early; it leaves
  // the lambda only, not the test.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  // The umlauts are written as UTF-8 bytes. The literal is split after \xBC because the following
  // d is a hex digit and would be read as part of the escape. In the folded note the blank before
  // the line break belongs to the text and the one after it to the folding, so "Kaffee für" keeps
  // exactly one.
  write(apple,
        "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//macOS 14.0//EN\r\nN:Kartei;Karla;;;\r\nFN:Karla Kartei\r\n"
        "ORG:Kartenblatt;\r\nitem1.EMAIL;type=INTERNET;type=WORK;type=pref:karla@kartenblatt.example\r\n"
        "EMAIL;type=INTERNET;type=HOME:karla.privat@example.org\r\nTEL;type=HOME;type=VOICE:0221 neu\r\n"
        "item2.ADR;type=HOME;type=pref:;;Gartenweg 3;K\xC3\xB6ln;;50667;Deutschland\r\n"
        "NOTE:Am besten vormittags im B\xC3\xBCro anrufen\\, nicht vor 9 Uhr \xE2\x80\x93 Kaffee \r\n"
        " f\xC3\xBCr 2 \xE2\x82\xAC mitbringen\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kartei;Karla;;;\r\nORG:Rundfunk S\xC3\xBC"
        "d;\r\n"
        "item1.EMAIL;type=INTERNET;type=WORK:k.kartei@rundfunk.example\r\nEND:VCARD\r\n");
  // Here the bytes are Windows-1252, where \x96 is a dash and \x80 the euro sign. The literals are
  // split before b and e for the same reason as above: both are hex digits.
  write(outlook,
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=Windows-1252:\xDC"
        "bel;J\xF6rg\r\nNOTE;CHARSET=Windows-1252:"
        "Gr\xFC\xDF"
        "e \x96 20 \x80\r\nEMAIL;PREF;INTERNET:joerg@uebel.example\r\nEND:VCARD\r\n");

  // Two files in one call are numbered through as one list: the address book's cards are entries 1
  // and 2, the mail program's is 3. Entry 3 is missing from the message because all of it was
  // taken and there is nothing to tell.
  const cvCardImport::Outcome outcome = cvCardImport::Import({apple, outlook}, nullptr);
  // Counts the cards of both files, two and one, and includes the card whose person was already
  // there.
  EXPECT_EQ(outcome.sent, 3);
  EXPECT_EQ(
    outcome.message,
    QString::fromUtf8(
      "Die 3 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
      "2 Personen neu angelegt, 1 schon vorhanden.\n"
      "Eintrag 1 (Karla Kartei): Vorhandene Person „Karla Kartei“ gefunden (gleiche E-Mail-Adresse); "
      "E-Mail (privat) „karla.privat@example.org“ ergänzt; Notiz (privat) „Am besten vormittags im Büro "
      "anrufen, nicht vor 9 Uhr – Kaffee für 2 € mitbringen“ ergänzt; Anschrift (privat) „Gartenweg 3, 50667 "
      "Köln, Deutschland“ ergänzt. Telefon (privat) „0221 neu“ nicht übernommen (gespeichert ist „0221 alt“).\n"
      "Eintrag 2 (Karla Kartei): Als neue Person angelegt: Die vorhandene Person gleichen Namens hat weder diese "
      "E-Mail-Adresse noch einen Job bei dieser Firma; Ohne Anrede und Briefanrede: Zum Vornamen „Karla“ ist keine "
      "Anrede bekannt."));

  // Read as the administrator: the card's private data at the person found, no second job there,
  // the namesake a person of its own with its own job.
  EXPECT_EQ(
    value("select p.emailadresse || '|' || p.telefon || '|' || p.notiz || '|' || h.street || ' ' || h.city || "
          "'|' || (select count(*) from jobs j where j.personen_id = p.id) from personen p join hausadressen h "
          "on h.id = p.hausadressen_id where p.id = 88001"),
    QString::fromUtf8("karla.privat@example.org|0221 alt|Am besten vormittags im Büro anrufen, nicht vor 9 Uhr – "
                      "Kaffee für 2 € mitbringen|Gartenweg 3 Köln|1"));
  // Leaving out id 88001 keeps just the namesake. The aggregate would list every further job as
  // well, so the exact text also proves that there is one job and that it is at the card's own
  // company.
  EXPECT_EQ(value("select string_agg(c.name || ':' || j.emailadresse, ',') from personen p join jobs j on "
                  "j.personen_id = p.id join companyunits u on u.id = j.companyunits_id join companies c on c.id = "
                  "u.companies_id where p.nachname = 'Kartei' and p.id <> 88001"),
            QString::fromUtf8("Rundfunk Süd:k.kartei@rundfunk.example"));
  // Checks the character set from end to end: name and note are found in their proper letters only
  // if the Windows-1252 bytes were converted on reading.
  EXPECT_EQ(value("select notiz from personen where vorname = 'Jörg' and nachname = 'Übel'"),
            QString::fromUtf8("Grüße – 20 €"));

  // The same files again: every card is found, nothing is made twice, and nothing is left to fill.
  const cvCardImport::Outcome again = cvCardImport::Import({apple, outlook}, nullptr);
  // Just the start is compared, which holds the counts. Not all values are taken this time either,
  // because the stored 0221 alt still stands against the card's 0221 neu.
  EXPECT_TRUE(
    again.message.startsWith(QString::fromUtf8("Die 3 vCard-Einträge wurden importiert; nicht alle Werte "
                                               "wurden übernommen.\n0 Personen neu angelegt, 3 schon "
                                               "vorhanden.\n")))
    << again.message.toStdString();
  // Two persons named Kartei and one named Übel, the same as after the first run. Although both
  // Karlas share a name, each card finds its own by e-mail address or company.
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Kartei', 'Übel')"), "3");
}

// A card's birthday fills a found person's empty one and comes with a new person; the message names
// the fill and, card by card, what of the card the import does not take.
TEST_F(vCardImport, TheBirthdayIsTakenAndWhatIsNotIsTold)
{
  // Gisela has no birthday and Gert has another one, so the same date on both cards must be filled
  // in for her and refused for him.
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, emailadresse) values (88101, 'Gisela', 'Geburtstag', "
                   "'gisela@geburtstag.example'), (88102, 'Gert', 'Geburtstag', 'gert@geburtstag.example');"
                   "update personen set birthdate = '1960-01-02' where id = 88102"));
  QTemporaryDir dir;
  // The birthdays come in three notations: 1977-07-07, 19770707 and 1981-12-24T08:00:00Z, of which
  // only the date is kept. Greta's telephone has no type, so it can be counted neither as private
  // nor as business, and Maria is a further first name without a column.
  const QString path =
    writtenFile(dir, "Geburtstage.vcf",
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Geburtstag;Gisela;;;\r\nFN:Gisela Geburtstag\r\n"
                "EMAIL;type=HOME:gisela@geburtstag.example\r\nBDAY:1977-07-07\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Geburtstag;Gert;;;\r\nEMAIL;type=HOME:gert@geburtstag.example\r\n"
                "BDAY:19770707\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Geburtstag;Greta;Maria;;\r\nBDAY:1981-12-24T08:00:00Z\r\n"
                "TEL:0221 99\r\nEND:VCARD\r\n");
  const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
  EXPECT_EQ(outcome.sent, 3);
  // A found person's filled values are named, while a new person's are not: Greta's birthday is
  // stored but does not appear under entry 3. Dates are told in German form, 1977-07-07 as
  // 07.07.1977.
  EXPECT_EQ(outcome.message,
            QString::fromUtf8(
              "Die 3 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
              "1 Person neu angelegt, 2 schon vorhanden.\n"
              "Eintrag 1 (Gisela Geburtstag): Vorhandene Person „Gisela Geburtstag“ gefunden (gleiche "
              "E-Mail-Adresse); Geburtsdatum „07.07.1977“ ergänzt.\n"
              "Eintrag 2 (Gert Geburtstag): Vorhandene Person „Gert Geburtstag“ gefunden (gleiche E-Mail-Adresse). "
              "Geburtsdatum „07.07.1977“ nicht übernommen (gespeichert ist „02.01.1960“).\n"
              "Eintrag 3 (Greta Geburtstag): Telefon „0221 99“ nicht übernommen: weder privat noch geschäftlich. "
              "Weiterer Vorname „Maria“ nicht übernommen."))
    << outcome.message.toStdString();
  // A person without a birthday would be missing from the text altogether, since string_agg skips
  // NULL. Sorting inside the aggregate makes the order independent of how the rows are stored.
  EXPECT_EQ(value("select string_agg(vorname || ':' || birthdate, ',' order by vorname) from personen where "
                  "nachname = 'Geburtstag'"),
            "Gert:1960-01-02,Gisela:1977-07-07,Greta:1981-12-24");
}

namespace {

// A picture of one colour as a file of that format holds it.
QByteArray picture(QSize size, const char* format, QColor colour = QColor(200, 30, 30))
{
  // RGB32 has no transparency, so the colour read back later is not blended with anything.
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A buffer has no file name from which Qt could take the format, so it has to be passed. The
  // image is written straight into bytes, which is complete when save returns.
  image.save(&buffer, format);
  return bytes;
}

// A Base64 text folded at 74 characters, as address books write a card's photo.
QByteArray folded(const QByteArray& base64)
{
  // The first break comes before any data, so the property's own line ends at its colon. A text of
  // 150 characters becomes three continuation lines of 74, 74 and 2; an empty one stays empty.
  QByteArray out;
  for (qsizetype at = 0; at < base64.size(); at += 74)
    out += "\r\n " + base64.mid(at, 74);
  return out;
}

}  // namespace

// Cards as programs of today write them (vCard 4.0) and older ones (vCard 3.0): a birthday typed
// past the year 9999 is told like any that is no date and its card comes in with the rest, a
// tel: address is stored as its number, a role, a gender and a photo are taken where the person
// has a place for them, and what has none (a nickname, an anniversary, a kind that is no person)
// is named for its card, the fields without a place in one sentence.
TEST_F(vCardImport, EveryFieldOfACardIsTakenOrTold)
{
  QTemporaryDir dir;
  // The neighbouring literals are joined by the compiler before the + operators run, so the
  // picture lands between the Base64 prefix and the line break. The cards hold rival values too:
  // TITLE and ROLE in the second, the prefix Herr and GENDER:F in the fourth, where the first of
  // each pair must win.
  const QString path =
    writtenFile(dir, "Kontakte.vcf",
                "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\nN:Vierling;Viktor;;;\r\nFN:Viktor Vierling\r\n"
                "GENDER:M\r\nNICKNAME:Vicky\r\nROLE:Chefredakteur\r\nANNIVERSARY:20090808\r\n"
                "ORG:Vierblatt\r\nEMAIL;TYPE=work:viktor@vierblatt.example\r\n"
                "TEL;VALUE=uri;TYPE=work:tel:+49-221-1234567;ext=89\r\n"
                "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+49-171-7654321\r\nPHOTO:data:image/png;base64," +
                  picture({400, 300}, "PNG").toBase64() +
                  "\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Tippfehler;Tina;;;\r\nBDAY:19777-07-07\r\n"
                  "TEL;TYPE=HOME:0221 5\r\nTITLE:Volontärin\r\nROLE:Redaktion\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Zehntausend;Zora;;;\r\nBDAY:10000-01-01\r\nGENDER:F;Frau\r\n"
                  "ANNIVERSARY;VALUE=text:seit Juni 2001\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gruppe;Gerda;;Herr;\r\nKIND:group\r\nGENDER:F\r\n"
                  "X-ANNIVERSARY:2001-06-15\r\nPHOTO;VALUE=uri:https://bilder.example/gerda.jpg\r\nEND:VCARD\r\n");
  const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
  // The cards with an impossible date or a kind that is no person count as sent like the others;
  // only the single value is left out.
  EXPECT_EQ(outcome.sent, 4);
  // A date that can be read is told in German form, 20090808 as 08.08.2009, while one that cannot
  // is repeated as the card has it. Viktor's role goes unmentioned because without a TITLE it
  // becomes his function; Tina's is told because her TITLE already took that place.
  EXPECT_EQ(outcome.message,
            QString::fromUtf8(
              "Die 4 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
              "4 Personen neu angelegt, 0 schon vorhanden.\n"
              "Eintrag 1 (Viktor Vierling): Ohne passendes Feld nicht übernommen: Spitzname „Vicky“; Jahrestag "
              "„08.08.2009“.\n"
              "Eintrag 2 (Tina Tippfehler): Ohne Anrede und Briefanrede: Zum Vornamen „Tina“ ist keine Anrede bekannt. "
              "Rolle „Redaktion“ nicht übernommen (übernommen ist „Volontärin“). "
              "Geburtsdatum „19777-07-07“ nicht übernommen: kein Datum.\n"
              "Eintrag 3 (Zora Zehntausend): Geburtsdatum „10000-01-01“ nicht übernommen: kein Datum. Ohne passendes "
              "Feld nicht übernommen: Jahrestag „seit Juni 2001“.\n"
              "Eintrag 4 (Gerda Gruppe): Foto „https://bilder.example/gerda.jpg“ nicht übernommen: nur die Adresse "
              "eines Bildes. Geschlecht „F“ nicht übernommen (übernommen ist „Herrn“). Art des Eintrags „group“ nicht "
              "übernommen. Ohne passendes Feld nicht übernommen: Jahrestag „15.06.2001“."))
    << outcome.message.toStdString();

  // Read back as the administrator.
  EXPECT_EQ(value("select p.anrede_adresse || '|' || j.funktion || '|' || j.telefon || '|' || j.telefon_mobil || "
                  "'|' || (p.picture is not null) from personen p join jobs j on j.personen_id = p.id where "
                  "p.nachname = 'Vierling'"),
            "Herrn|Chefredakteur|+49-221-1234567-89|+49-171-7654321|true");
  // The column holds the picture as Base64 text, so it is decoded before Qt reads it. The format
  // named here is the one the import is expected to store.
  const QImage photo = QImage::fromData(
    QByteArray::fromBase64(value("select picture from personen where nachname = 'Vierling'").toLatin1()), "PNG");
  // The width is brought to 134 and the height follows: 400 by 300 gives 300 * 134 / 400 = 100.5,
  // stored as 100.
  EXPECT_EQ(photo.size(), QSize(134, 100));
  // Scaling a picture of one colour and storing it as PNG changes no pixel, so the colour can be
  // compared exactly.
  EXPECT_EQ(photo.pixelColor(67, 50), QColor(200, 30, 30));
  // The refused birthday leaves the column empty but does not cost the card its other values:
  // telephone and title are stored.
  EXPECT_EQ(value("select telefon || '|' || funktion || '|' || (birthdate is null) from personen where nachname = "
                  "'Tippfehler'"),
            QString::fromUtf8("0221 5|Volontärin|true"));
  EXPECT_EQ(value("select anrede_adresse || '|' || (birthdate is null) from personen where nachname = 'Zehntausend'"),
            "Frau|true");
  // Herrn comes from the name's prefix, against GENDER:F. The picture stays empty because the card
  // gives just a web address, which the import does not fetch.
  EXPECT_EQ(value("select anrede_adresse || '|' || (picture is null) from personen where nachname = 'Gruppe'"),
            "Herrn|true");
}

// A card's photo is the person's picture, bounded, turned upright and scaled as the person window
// stores one: a new person's, a found person's that has none (named among what it took), else
// told; so is a picture beyond the bounds, one that is none, a damaged one, and one of a person
// the login may not change. A camera's photo of 45 megapixels and a GIF of 36 are within the
// bounds, a phone's portrait stands, and a picture may come as a data address in Base64 or
// percent-encoded.
TEST_F(vCardImport, ACardsPhotoIsStoredAsThePersonWindowStoresOne)
{
  // An own-records-only login's persons Fiona (no photo) and Fritz (one of his own), and Frieda,
  // whom it may not change.
  const QString ownOnly = ownRecordsOnlyLogin(QStringLiteral("Olga"), QStringLiteral("Eigen"));
  // Frieda is inserted by the administrator and not by Olga's login, which makes her a record that
  // this login may not change.
  TestDatabase::instance().exec(QStringLiteral(
    "insert into personen (vorname, nachname, emailadresse) values ('Frieda', 'Foto', 'frieda@foto.example')"));
  // Fiona and Fritz have to be inserted over Olga's own connection, so that the database records
  // her as the one who created them.
  const PgConnPtr olga = TestDatabase::instance().connectAs(ownOnly, kPassword);
  const SqlOutcome own = trySql(
    olga.get(), QStringLiteral("insert into personen (vorname, nachname, emailadresse, picture) values ('Fiona', "
                               "'Foto', 'fiona@foto.example', NULL), ('Fritz', 'Foto', 'fritz@foto.example', '%1')")
                  .arg(QString::fromLatin1(picture({40, 30}, "PNG", Qt::blue).toBase64())));
  // Fatal, because without these two persons the import would create them anew and every later
  // expectation would fail for a misleading reason.
  ASSERT_TRUE(own.sqlState.isEmpty()) << own.message.toStdString();

  // The address is built from the first name in small letters, so a card for Fiona, Fritz or
  // Frieda meets the stored address and finds the person, while the other names meet none and
  // become new persons.
  const auto card = [](const char* first, const QByteArray& photoLine) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Foto;" + QByteArray(first) +
           ";;;\r\nEMAIL;TYPE=HOME:" + QByteArray(first).toLower() + "@foto.example\r\n" + photoLine +
           "\r\nEND:VCARD\r\n";
  };
  // Taller than wide, to reach the limit on height, and folded over many lines. Four cards share
  // it, so their different results come from the person and the login, not from the picture.
  const QByteArray jpeg = "PHOTO;ENCODING=b;TYPE=JPEG:" + folded(picture({300, 600}, "JPEG").toBase64());
  QTemporaryDir dir;
  // Each card stands for one case. Felix's picture is a tiny file but 10001 pixels wide, one more
  // than allowed; Fanny's is valid Base64 of something that is no picture, Ferdinand's is no
  // Base64 at all. Franka's comes percent-encoded and Fee's has 6000 * 6000 = 36 million pixels.
  const QString path = writtenFile(
    dir, "Fotos.vcf",
    card("Fiona", jpeg) + card("Fritz", jpeg) + card("Frieda", jpeg) + card("Fabian", jpeg) +
      card("Felix", "PHOTO;ENCODING=b;TYPE=PNG:" + picture({10001, 1}, "PNG").toBase64()) +
      card("Fanny", "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray("kein Bild").toBase64()) +
      card("Ferdinand", "PHOTO;ENCODING=b;TYPE=JPEG:*nicht Base64*") +
      card("Friedrich", "PHOTO;ENCODING=b;TYPE=JPEG:" + folded(CameraPhotos::CameraJpeg().toBase64())) +
      card("Flora", "PHOTO:data:image/jpeg;base64," + CameraPhotos::PhonePortrait().toBase64()) +
      card("Franka", "PHOTO:data:image/png," + picture({300, 150}, "PNG", Qt::green).toPercentEncoding()) +
      card("Florian", "PHOTO;ENCODING=b;TYPE=PNG:" + CameraPhotos::CutOffPng().toBase64()) +
      card("Fee", "PHOTO;ENCODING=b;TYPE=GIF:" + CameraPhotos::OneColourGif({6000, 6000}, Qt::green).toBase64()));
  // The narrower login applies to this one import. It is taken back before the first check, so a
  // failing expectation cannot leave it set.
  TestDatabase::instance().pointDBModule(ownOnly, kPassword);
  const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
  TestDatabase::instance().pointDBModule(sLogin, kPassword);
  // A refused photo does not hold back its card: all twelve are sent, and nine of them become new
  // persons.
  EXPECT_EQ(outcome.sent, 12);
  // Entries 4 and 8 are absent since everything on those cards was taken. Fiona's photo is named
  // because it filled a found person's gap; Fabian's identical one is not, as he is new.
  EXPECT_EQ(outcome.message,
            QString::fromUtf8(
              "Die 12 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
              "9 Personen neu angelegt, 3 schon vorhanden.\n"
              "Eintrag 1 (Fiona Foto): Vorhandene Person „Fiona Foto“ gefunden (gleiche E-Mail-Adresse); Foto "
              "ergänzt.\n"
              "Eintrag 2 (Fritz Foto): Vorhandene Person „Fritz Foto“ gefunden (gleiche E-Mail-Adresse). Foto nicht "
              "übernommen (gespeichert ist ein anderes).\n"
              "Eintrag 3 (Frieda Foto): Vorhandene Person „Frieda Foto“ gefunden (gleiche E-Mail-Adresse). Foto nicht "
              "übernommen: Sie dürfen diese Person nicht ändern.\n"
              "Eintrag 5 (Felix Foto): Foto nicht übernommen: zu groß (höchstens 20 MB und 10000 × 10000 Pixel).\n"
              "Eintrag 6 (Fanny Foto): Ohne Anrede und Briefanrede: Zum Vornamen „Fanny“ ist keine Anrede bekannt. "
              "Foto nicht übernommen: kein lesbares Bild.\n"
              "Eintrag 7 (Ferdinand Foto): Ohne Anrede und Briefanrede: Zum Vornamen „Ferdinand“ ist keine Anrede "
              "bekannt. Foto nicht übernommen: kein lesbares Bild.\n"
              "Eintrag 9 (Flora Foto): Ohne Anrede und Briefanrede: Zum Vornamen „Flora“ ist keine Anrede bekannt.\n"
              "Eintrag 10 (Franka Foto): Ohne Anrede und Briefanrede: Zum Vornamen „Franka“ ist keine Anrede bekannt.\n"
              "Eintrag 11 (Florian Foto): Foto nicht übernommen: das Bild ist beschädigt oder unvollständig.\n"
              "Eintrag 12 (Fee Foto): Ohne Anrede und Briefanrede: Zum Vornamen „Fee“ ist keine Anrede bekannt."))
    << outcome.message.toStdString();

  // For a person without a picture there are no bytes to decode and the result is a null image,
  // which the last check of this test relies on.
  const auto stored = [this](const char* first) {
    return QImage::fromData(
      QByteArray::fromBase64(
        value(QStringLiteral("select picture from personen where nachname = 'Foto' and vorname = '%1'")
                .arg(QString::fromLatin1(first)))
          .toLatin1()),
      "PNG");
  };
  // A tall picture is bounded by twice the well's width.
  for (const char* taken : {"Fiona", "Fabian"}) {
    // Names the person in a failure message, as both rounds of the loop run through the same
    // lines.
    SCOPED_TRACE(taken);
    // 300 by 600 brought to a width of 134 is 268 high, which just meets the limit of twice the
    // width.
    EXPECT_EQ(stored(taken).size(), QSize(134, 268));
    const QColor colour = stored(taken).pixelColor(67, 134);
    // The source was a JPEG, which does not keep colours exactly, so limits around the original
    // 200, 30, 30 are used instead of equality.
    EXPECT_GT(colour.red(), 180);
    EXPECT_LT(colour.green(), 60);
  }
  // Fritz keeps his own picture. Size and colour both differ from the card's red one, so an
  // overwritten picture would show in either check.
  EXPECT_EQ(stored("Fritz").size(), QSize(40, 30));
  EXPECT_EQ(stored("Fritz").pixelColor(20, 15), QColor(Qt::blue));
  // Red left and blue right as the camera took it; the phone's portrait red above, blue below.
  const auto near = [](QColor seen, QColor expected) {
    // Green is left out, as red and blue are enough to tell the two halves apart. The tolerance
    // makes room for JPEG losses: a red of 165 against 200 differs by 35 and passes, 160 differs
    // by 40 and does not.
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.blue() - expected.blue()) < 40;
  };
  const QImage camera = stored("Friedrich");
  // The height shows that the proportions of the large photo were kept when its width was reduced
  // to 134.
  EXPECT_EQ(camera.size(), QSize(134, 90));
  // The two points mirror each other, 20 pixels from the left and from the right edge at half
  // height, well away from the border between the colours.
  EXPECT_TRUE(near(camera.pixelColor(20, 45), CameraPhotos::kRed)) << camera.pixelColor(20, 45).name().toStdString();
  EXPECT_TRUE(near(camera.pixelColor(114, 45), CameraPhotos::kBlue));
  const QImage portrait = stored("Flora");
  // Higher than wide: the picture was turned before it was scaled. Had it been scaled on its side,
  // the height would be less than 134.
  EXPECT_EQ(portrait.size(), QSize(134, 178));
  // Where a picture left on its side shows the other colour.
  EXPECT_TRUE(near(portrait.pixelColor(110, 20), CameraPhotos::kRed))
    << portrait.pixelColor(110, 20).name().toStdString();
  // The opposite corner of the point above: 134 - 110 = 24 and 178 - 20 = 158. Checking both
  // corners rules out a picture turned the wrong way round.
  EXPECT_TRUE(near(portrait.pixelColor(24, 158), CameraPhotos::kBlue));
  // 300 by 150 becomes 134 by 67. That the picture can be read at all shows that its
  // percent-encoded bytes were decoded and not taken for Base64.
  EXPECT_EQ(stored("Franka").size(), QSize(134, 67));
  EXPECT_EQ(stored("Franka").pixelColor(67, 33), QColor(Qt::green));
  // A format decoded whole, of 36 megapixels.
  EXPECT_EQ(stored("Fee").size(), QSize(134, 134));
  // Green on both Franka's and Fee's picture sets them apart from the red and blue ones, so a
  // photo stored at the wrong person would be noticed.
  EXPECT_EQ(stored("Fee").pixelColor(67, 67), QColor(Qt::green));
  // Frieda is here because the login may not change her, the other four because their photo was
  // refused. Those four persons were created all the same, as the message counts them.
  for (const char* none : {"Frieda", "Felix", "Fanny", "Ferdinand", "Florian"})
    EXPECT_TRUE(stored(none).isNull()) << none;
}

// Cards as other programs write them, each line either taken where the person (its job, its
// company) has a place for it or named for its card: a language, a web page, Skype names and
// social-media addresses fill a found person's empty fields as a grid row's values do, named as
// filled, and are told where the person has others or the login may not change it; what has no
// place is named in one sentence. Imported as a login with every right and as one that may change
// only its own records, read back as the administrator.
TEST_F(vCardImport, EachLineIsTakenWhereThePersonHasAPlaceElseNamed)
{
  const QString ownOnly = ownRecordsOnlyLogin(QStringLiteral("Oskar"), QStringLiteral("Obhut"));
  // Petra already has a Skype name, so the card's must be told and not stored. Frank is the
  // administrator's record, so the narrower login finds him but may not fill his empty web page.
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, emailadresse, skype) values (88401, 'Petra', "
                   "'Profil', 'petra@profil.example', 'petra.alt'), (88402, 'Frank', 'Fremd', "
                   "'frank@fremd.example', NULL)"));
  // The connection is a temporary that lives until the end of this statement, just long enough for
  // trySql. Inserting through it makes Otto a record of Oskar's login.
  const SqlOutcome own =
    trySql(TestDatabase::instance().connectAs(ownOnly, kPassword).get(),
           QStringLiteral("insert into personen (vorname, nachname, emailadresse) values ('Otto', 'Ordner', "
                          "'otto@ordner.example')"));
  ASSERT_TRUE(own.sqlState.isEmpty()) << own.message.toStdString();

  // Each case is one file with its login, the full message and what must be stored. Bytes outside
  // ASCII are written as escapes in the older files, with the literal split where a hex digit
  // follows, as in Domstra\xDF and e. The cases run in order on the same database, so their
  // persons have to differ.
  const struct
  {
    // Shown in a failure message through SCOPED_TRACE, so it says what is special about the file.
    const char* name;
    // Chooses the login for the import; the stored values are read as the administrator either
    // way.
    bool ownRecordsOnly;
    // The raw bytes as a program would write them, with character sets mixed within one file: the
    // euro sign is =80 in a Windows-1252 note and \xA4 in an ISO-8859-15 one.
    QByteArray file;
    // Compared in full, so a value that is dropped without being named fails the test. In the
    // first case LANG with PREF=1 wins and de-AT is stored as deutsch, while the English of PREF=2
    // is told.
    const char* message;
    // Pairs of a query and its one expected value. In the first case the note given twice is
    // stored once, so three NOTE lines become two lines of text. The list does not own its array,
    // so a case must be used in place and not copied to outlive the table.
    std::initializer_list<std::pair<const char*, const char*>> stored;
  } cases[] = {
    {"a program of today (vCard 4.0, VALUE=uri, a group): a new person",
     false,
     "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Beispiel//Kontakte 4.2//DE\r\n"
     "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nREV:20240115T101500Z\r\nKIND:individual\r\n"
     "FN:Viola Vier\r\nN:Vier;Viola;;;\r\nLANG;PREF=2:en\r\nLANG;PREF=1:de-AT\r\n"
     "IMPP;PREF=1;VALUE=uri:skype:viola.vier\r\nIMPP;VALUE=uri:xmpp:viola@jabber.example\r\n"
     "item1.URL;VALUE=uri:https://viola.example\r\nitem1.X-ABLabel:_$!<HomePage>!$_\r\n"
     "SOCIALPROFILE;SERVICE-TYPE=LinkedIn;VALUE=uri:https://www.linkedin.com/in/viola-vier\r\n"
     "SOCIALPROFILE;SERVICE-TYPE=Mastodon;VALUE=uri:https://social.example/@viola\r\nCATEGORIES:Presse,Kultur\r\n"
     "GEO:geo:50.9375,6.9603\r\nTZ;VALUE=utc-offset:+0100\r\nRELATED;TYPE=spouse;VALUE=text:Vera Vier\r\n"
     "CLIENTPIDMAP:1;urn:uuid:53e374d9-337e-4727-8803-a1e9c14e0556\r\n"
     "KEY;VALUE=uri:https://schluessel.example/viola.asc\r\nSOUND:data:audio/basic;base64,AAAA\r\n"
     "NOTE:Kulturressort\r\nitem2.NOTE:Lieber mailen\r\nNOTE:Kulturressort\r\n"
     "X-SOCIALPROFILE;type=blogger:violas-blog\r\nEND:VCARD\r\n",
     "Der vCard-Eintrag wurde importiert; nicht alle Werte wurden übernommen.\n"
     "1 Person neu angelegt, 0 schon vorhanden.\n"
     "Eintrag 1 (Viola Vier): Ohne Anrede und Briefanrede: Zum Vornamen „Viola“ ist keine Anrede bekannt. Sprache "
     "„englisch“ nicht übernommen (übernommen ist „deutsch“). Ohne passendes Feld "
     "nicht übernommen: Messenger „xmpp:viola@jabber.example“; Webprofil (Mastodon) „https://social.example/@viola“; "
     "Kategorien „Presse“, „Kultur“; Geoposition „geo:50.9375,6.9603“; Zeitzone „+0100“; Beziehung „Vera Vier“; "
     "CLIENTPIDMAP „1, urn:uuid:53e374d9-337e-4727-8803-a1e9c14e0556“; Schlüssel "
     "„https://schluessel.example/viola.asc“; Tonaufnahme (eingebettete Daten).",
     {{"select sprache || '|' || skype || '|' || url || '|' || linkedin_url || '|' || blogger_url || '|' || notiz "
       "from personen where nachname = 'Vier'",
       "deutsch|viola.vier|https://viola.example|https://www.linkedin.com/in/viola-vier|"
       "https://violas-blog.blogspot.com|Kulturressort\nLieber mailen"}}},
    {"an address book's (vCard 3.0, folded, grouped, labelled): a person found",
     false,
     "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//macOS 14.2//EN\r\nN:Profil;Petra;;;\r\nFN:Petra Profil\r\n"
     "item1.EMAIL;type=INTERNET;type=pref:petra@profil.example\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"
     "item2.TEL;type=CELL;type=VOICE:0171 2233\r\nitem2.X-ABLabel:Diensthandy\r\n"
     "item3.URL;type=pref:https://petra-\r\n profil.example\r\nitem3.X-ABLabel:_$!<HomePage>!$_\r\n"
     "item4.X-ABDATE;type=pref:2015-05-05\r\nitem4.X-ABLabel:_$!<Anniversary>!$_\r\n"
     "IMPP;X-SERVICE-TYPE=Skype;type=HOME;type=pref:skype:petra.neu\r\n"
     "X-SOCIALPROFILE;type=twitter:https://twitter.com/petra\r\n profil\r\n"
     "X-SOCIALPROFILE;type=xing;x-user=Petra_Profil:x-apple:Petra_Profil\r\n"
     "NOTE:Interviews nur nach Absprache mit der Pressestelle\\, bitte nicht vor 10 Uh\r\n r anrufen\r\nEND:VCARD\r\n",
     "Der vCard-Eintrag wurde importiert; nicht alle Werte wurden übernommen.\n"
     "0 Personen neu angelegt, 1 schon vorhanden.\n"
     "Eintrag 1 (Petra Profil): Vorhandene Person „Petra Profil“ gefunden (gleiche E-Mail-Adresse); Notiz (privat) "
     "„Interviews nur nach Absprache mit der Pressestelle, bitte nicht vor 10 Uhr anrufen“ ergänzt; Telefon-mobil "
     "(privat) „0171 2233“ ergänzt; Webprofil (Twitter) „https://twitter.com/petraprofil“ ergänzt; Webseite "
     "(privat) „https://petra-profil.example“ ergänzt; Webprofil (Xing) "
     "„https://www.xing.com/profile/Petra_Profil“ ergänzt. Skype (privat) „petra.neu“ nicht übernommen (gespeichert "
     "ist „petra.alt“). Ohne passendes Feld nicht übernommen: Datum (Anniversary) „05.05.2015“; Bezeichnung "
     "„Diensthandy“ zu „0171 2233“.",
     {{"select skype || '|' || url || '|' || twitter_url || '|' || xing_url || '|' || telefon_mobil from personen "
       "where id = 88401",
       "petra.alt|https://petra-profil.example|https://twitter.com/petraprofil|"
       "https://www.xing.com/profile/Petra_Profil|0171 2233"}}},
    {"mail programs (vCard 2.1, quoted-printable and raw bytes with and without a character "
     "set, Windows-1252, ISO-8859-1 and ISO-8859-15): a job and a person",
     false,
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=Windows-1252:K\xF6hler;J\xFCrgen\r\n"
     "FN;CHARSET=Windows-1252:J\xFCrgen K\xF6hler\r\nORG;CHARSET=Windows-1252:Sender S\xFC"
     "d;Nachrichten\r\nTITLE:Redakteur\r\nTEL;WORK;VOICE:0221 4455\r\n"
     "ADR;WORK;PREF;CHARSET=Windows-1252:;;Domstra\xDF"
     "e 1;K\xF6ln;;50668;Deutschland\r\n"
     "LABEL;WORK;PREF;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Domstra=DFe 1=0D=0AK=F6ln 50668=0D=0A"
     "Deutschland\r\nURL;WORK:https://sender-sued.example\r\nURL;HOME:https://juergen-koehler.example\r\n"
     "EMAIL;PREF;INTERNET:j.koehler@sender-sued.example\r\n"
     "X-MS-IMADDRESS:j.koehler@im.example\r\nCATEGORIES;CHARSET=Windows-1252:Gesch\xE4"
     "ftlich\r\n"
     "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:Termine nur vormittags =96 Spende 20 =80=0D=0A=\r\n"
     "Gr=FC=DFe\r\n"
     "X-MS-OL-DESIGN;CHARSET=utf-8:<card xmlns=\"http://schemas.microsoft.com/office/outlook/12/"
     "electronicbusinesscards\" ver=\"1.0\" layout=\"left\" bgcolor=\"ffffff\"></card>\r\n"
     "X-SKYPE-USERNAME;WORK:juergen.koehler\r\nREV:20240115T101500Z\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;Grete\r\n"
     "NICKNAME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=E4tchen\r\nTEL;HOME:0228 77\r\nLANG:fr\r\n"
     "TITLE;ENCODING=QUOTED-PRINTABLE:Gesch=E4ftsf=FChrerin\r\nNOTE;CHARSET=ISO-8859-15:Honorar 300 \xA4\r\n"
     "ADR;HOME:;;Kirchstra\xDF"
     "e 4;Bonn;;53111;\r\n"
     "URL:http://grete-mueller.example\r\nX-ICQ:123456\r\nEND:VCARD\r\n",
     "Die 2 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
     "2 Personen neu angelegt, 0 schon vorhanden.\n"
     "Eintrag 1 (Jürgen Köhler): Ohne passendes Feld nicht übernommen: X-MS-IMADDRESS „j.koehler@im.example“; "
     "Kategorien „Geschäftlich“; X-MS-OL-DESIGN „<card xmlns=\"http://schemas.microsoft.com/office/outlook/12…“.\n"
     "Eintrag 2 (Grete Müller): Ohne Anrede und Briefanrede: Zum Vornamen „Grete“ ist keine Anrede bekannt. Ohne "
     "passendes Feld nicht übernommen: Spitzname „Grätchen“; X-ICQ „123456“.",
     {{"select j.skype || '|' || j.telefon || '|' || u.url || '|' || p.url || '|' || p.notiz from personen p "
       "join jobs j on j.personen_id = p.id join companyunits d on d.id = j.companyunits_id join companyunits u on "
       "u.companies_id = d.companies_id and u.type = 'Hauptstandort' where p.nachname = 'Köhler'",
       "juergen.koehler|0221 4455|https://sender-sued.example|https://juergen-koehler.example|Termine nur vormittags – "
       "Spende 20 €\nGrüße"},
      {"select p.sprache || '|' || p.url || '|' || p.telefon || '|' || p.funktion || '|' || p.notiz || '|' || "
       "a.street from personen p join hausadressen a on a.id = p.hausadressen_id where p.nachname = 'Müller' and "
       "p.vorname = 'Grete'",
       "französisch|http://grete-mueller.example|0228 77|Geschäftsführerin|Honorar 300 €|Kirchstraße 4"}}},
    {"an own-records-only login: its own person filled, another's told, a new one its own, a business Skype name "
     "without a company told",
     true,
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ordner;Otto;;;\r\nEMAIL;TYPE=HOME:otto@ordner.example\r\nLANG:es\r\n"
     "IMPP;X-SERVICE-TYPE=Skype:skype:otto.ordner\r\n"
     "X-SOCIALPROFILE;type=facebook:https://www.facebook.com/otto.ordner\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Fremd;Frank;;;\r\nEMAIL;TYPE=HOME:frank@fremd.example\r\n"
     "URL:https://frank-fremd.example\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Neu;Nora;;;\r\nIMPP:skype:nora.neu\r\nIMPP;TYPE=work:skype:nora.dienst\r\n"
     "SOCIALPROFILE;SERVICE-TYPE=YouTube:https://www.youtube.com/@noraneu\r\nLANG:nl\r\nEND:VCARD\r\n",
     "Die 3 vCard-Einträge wurden importiert; nicht alle Werte wurden übernommen.\n"
     "1 Person neu angelegt, 2 schon vorhanden.\n"
     "Eintrag 1 (Otto Ordner): Vorhandene Person „Otto Ordner“ gefunden (gleiche E-Mail-Adresse); Webprofil "
     "(Facebook) „https://www.facebook.com/otto.ordner“ ergänzt; Skype (privat) „otto.ordner“ ergänzt; Sprache "
     "(privat) „spanisch“ ergänzt.\n"
     "Eintrag 2 (Frank Fremd): Vorhandene Person „Frank Fremd“ gefunden (gleiche E-Mail-Adresse). Webseite (privat) "
     "„https://frank-fremd.example“ nicht übernommen: Sie dürfen diese Person nicht ändern.\n"
     "Eintrag 3 (Nora Neu): Ohne Anrede und Briefanrede: Zum Vornamen „Nora“ ist keine Anrede bekannt. Ohne Name "
     "(Firma) nicht übernommen: Skype (Job) „nora.dienst“.",
     {{"select skype || '|' || facebook_url || '|' || sprache from personen where nachname = 'Ordner'",
       "otto.ordner|https://www.facebook.com/otto.ordner|spanisch"},
      {"select coalesce(url, '-') from personen where id = 88402", "-"},
      {"select p.skype || '|' || p.youtube_url || '|' || p.sprache || '|' || (p.personen_create_id = u.personen_id) "
       "from personen p, rvusers u where p.nachname = 'Neu' and p.vorname = 'Nora' and u.name = '<login>'",
       "nora.neu|https://www.youtube.com/@noraneu|niederländisch|true"}}},
  };
  // By reference, so the lists inside each case are read where they were built.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so the same file name can be used again without meeting the
    // previous file.
    QTemporaryDir dir;
    const QString path = writtenFile(dir, "Kontakte.vcf", c.file);
    // Switched just for the cases that ask for it; the others run under the login that SetUp or
    // the previous round has set.
    if (c.ownRecordsOnly)
      TestDatabase::instance().pointDBModule(ownOnly, kPassword);
    const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
    // Done in each round, whether or not the login was switched, so the next case starts with
    // every right.
    TestDatabase::instance().pointDBModule(sLogin, kPassword);
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << outcome.message.toStdString();
    // The role's name is known only at run time, so the queries write <login> in its place. It is
    // replaced here by the name that createLoginRole returned; a query without it passes through
    // unchanged.
    for (const auto& [sql, stored] : c.stored)
      EXPECT_EQ(value(QString::fromUtf8(sql).replace(QStringLiteral("<login>"), ownOnly)), QString::fromUtf8(stored))
        << sql;
  }
}
