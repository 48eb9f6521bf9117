/*
 * Checks against a live PostgreSQL server the settings that depend on a login: the recorded
 * disconnect state, a user's own password, SMTP servers, the unsubscribe page and signatures. A
 * test creates roles, logs in as one of them, acts through the program's classes or through raw
 * SQL, and then looks at the stored result with plainValue or superuserValue, which can read what
 * the logged-in role may not. The static settings classes take no connection and work for the
 * latest login, so the order of the logIn calls decides whose rights are tested. Expected refusals
 * come back as SQLSTATE texts from sqlState.
 */
#include "../db/DbTestSupport.h"
#include "FileReadBack.h"
#include "SettingsTestSupport.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/cClientNotificationHandler.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "settings/EmailSignature.h"
#include "settings/RolePassword.h"
#include "settings/SmtpPasswordCipher.h"
#include "settings/UnsubscribePage.h"

#include <QMutex>
#include <QTest>

namespace {

using PreferencesDatabaseTest = PrefsTest;

// Reads the file on disk and not the store in memory, so an entry found here proves that a save
// has taken place.
std::string prefsFile() { return readBack(Preferences::PreferencesFile(Preferences::kApplicationName).filePath()); }

// Gives an empty string when the statement succeeds, so a comparison with "42501" also fails if
// the server allowed what it should refuse. Exceptions of other types pass through to the test.
QString sqlState(const std::function<void()>& statement)
{
  try {
    statement();
  } catch (const DatabaseException& e) {
    return e.sqlState();
  }
  return QString();
}

// Every line of text the program writes to its own logs while it runs.
class LogCapture
{
public:
  // Takes over both log channels, Qt's message handler and the sink of ExceptionHelpers. Nothing
  // is passed on to the previous receivers while the object lives.
  LogCapture()
  {
    // Must come before the handler is installed, because the handler uses the pointer without a
    // null check.
    gLines = &mLines;
    mPreviousHandler =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { gLines->append(text); });
    // The sink holds a pointer to this object, so it must be taken out again before the object
    // dies; the destructor does that.
    mPreviousSink = ExceptionHelpers::SetLogSink([this](const QString& text) { mLines.append(text); });
  }
  ~LogCapture()
  {
    // The old handler goes back first and gLines is cleared last, so no message can reach the
    // capturing handler with a null pointer.
    qInstallMessageHandler(mPreviousHandler);
    ExceptionHelpers::SetLogSink(mPreviousSink);
    gLines = nullptr;
  }
  const QStringList& lines() const { return mLines; }

private:
  // Static because qInstallMessageHandler takes a plain function pointer, for which a lambda may
  // capture nothing. There is one pointer for the whole class, so two captures must not overlap.
  static inline QStringList* gLines = nullptr;
  QStringList mLines;
  QtMessageHandler mPreviousHandler = nullptr;
  ExceptionHelpers::LogSink mPreviousSink;
};

}  // namespace

// The login records "no" and saves at once; a clean quit closes the connection, records "yes"
// and saves; a quit after a failed statement, or without a connection, records nothing but
// still saves.
TEST_F(PreferencesDatabaseTest, ClientDisconnectedLastTime)
{
  const TestUser user = makeUser("abmelden");
  DB::setUserConnectedHook(&Preferences::RecordUserConnected);
  DB::reset();
  TestDatabase::instance().pointDBModule(user.role, kUserPassword);
  DB::DB_InitUserConnection();
  // Takes the hook out again, so that the later logIn in this test does not record a "no" of its
  // own.
  DB::setUserConnectedHook({});
  EXPECT_NE(prefsFile().find("ClientDisconnectedLastTime\tno\n"), std::string::npos);

  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  // Fetched while the session is open: RecordQuit closes it, and the number is needed afterwards
  // to look for the session on the server.
  const int pid = connection->BackendID();
  Preferences::RecordQuit();
  EXPECT_NE(prefsFile().find("ClientDisconnectedLastTime\tyes\n"), std::string::npos);
  // The server lets the closed session go a moment after the client has closed it.
  EXPECT_TRUE(QTest::qWaitFor(
    [pid] { return plainValue(QString("select count(*) from pg_stat_activity where pid=%1").arg(pid)) == "0"; }, 5000));

  // The clean quit above left "yes". Going back to "no" makes the next check meaningful: had the
  // quit after the failed statement recorded anything, the file would say "yes".
  Preferences::Prefs().Set(Preferences::kClientDisconnectedLastTime, "no");
  const std::shared_ptr<cPGDatabase> failing = logIn(user.role);
  EXPECT_THROW(failing->sqlExecute("select * from gibt_es_nicht"), DatabaseException);
  // The changed port shows that the quit saved. It becomes 5434 for the quit without a connection,
  // so that a match there cannot stem from this save.
  Preferences::Prefs().Set("server_port", "5433");
  Preferences::RecordQuit();
  EXPECT_NE(prefsFile().find("ClientDisconnectedLastTime\tno\n"), std::string::npos);
  EXPECT_NE(prefsFile().find("server_port\t5433\n"), std::string::npos);

  DB::reset();
  Preferences::Prefs().Set("server_port", "5434");
  Preferences::RecordQuit();
  EXPECT_NE(prefsFile().find("server_port\t5434\n"), std::string::npos);
}

// The new password changes the logged-in role only, and neither the server's statement log nor
// the program's own logs ever see it: the statement carries a SCRAM verifier.
TEST_F(PreferencesDatabaseTest, PasswordChangeSendsOnlyAVerifier)
{
  const TestUser anna = makeUser("Anna Passwort");
  const TestUser bert = makeUser("Bert Passwort");
  // A quote, a double quote, a backslash, a blank and an umlaut: characters that go wrong if the
  // text is escaped or encoded badly on its way.
  const QString newPassword = QStringLiteral("Neu'\"\\ Pässwort");
  // A setting attached to a role takes effect when a session starts, so this has to precede Anna's
  // login.
  superuserValue(QString("alter role \"%1\" set log_statement = 'all'").arg(anna.role));
  // The log's length before the change, used below as the offset from which to read. A missing
  // file gives NULL instead of an error, and coalesce turns that into -1.
  const QString logSize = superuserValue("select coalesce((select size from pg_stat_file('server.log', true)), -1)");

  logIn(anna.role);
  {
    LogCapture logs;
    RolePassword::ChangeOwnPassword(newPassword);
    for (const QString& line : logs.lines())
      EXPECT_FALSE(line.contains(newPassword)) << line.toStdString();
  }
  EXPECT_EQ(DB::Password(), newPassword) << "a reconnect must use the new password";
  EXPECT_TRUE(canLogIn(anna.role, newPassword));
  EXPECT_FALSE(canLogIn(anna.role, kUserPassword));
  EXPECT_TRUE(canLogIn(bert.role, kUserPassword));
  EXPECT_EQ(superuserValue(QString("select rolpassword like 'SCRAM-SHA-256$%' from pg_authid where rolname = '%1'")
                             .arg(QString(anna.role).replace('\'', "''"))),
            "t");

  // Skipping comes this late so that the checks which need no server log have run by then.
  if (logSize.toLongLong() < 0) {
    GTEST_SKIP() << "the test server writes no server.log to read back";
  }
  superuserValue("select pg_sleep(0.2)");
  const QString logged = superuserValue(QString("select pg_read_file('server.log', %1, 10000000)").arg(logSize));
  // Also guards the two checks after it: they would pass on an empty text, so the statement must
  // first be shown to be in the part that was read.
  EXPECT_TRUE(logged.contains("ALTER ROLE CURRENT_USER PASSWORD E'SCRAM-SHA-256$")) << logged.toStdString();
  EXPECT_FALSE(logged.contains(newPassword));
  // Escaping could double the quote or the backslash, and the whole password would then not be
  // found. This part has neither and would still match.
  EXPECT_FALSE(logged.contains(QStringLiteral("Pässwort")));
}

// No user can read a server's password except through the function, which answers only an
// active user of the installation; the password can still be written.
TEST_F(PreferencesDatabaseTest, SMTPPasswordsAreNotReadable)
{
  const TestUser user = makeUser("smtp leser");
  // Can log in and belongs to the group, but is not made with makeUser; the last check needs a
  // role that is no user of the installation.
  const QString outsider = TestDatabase::instance().createLoginRole("smtp fremd", kUserPassword, {"relavo_users"});
  const QString id = plainValue(
    "insert into smtpmailservers (address, username, password) values ('mail.example.org', 'konto', "
    "'streng geheim') returning id");

  const std::shared_ptr<cPGDatabase> connection = logIn(user.role);
  // The returned function keeps its own copy of the SQL text, since the parameter is gone by the
  // time sqlState runs it. The connection is held by reference.
  const auto select = [&](const QString& sql) { return [&, sql] { connection->sqlSelect(sql); }; };
  const auto execute = [&](const QString& sql) { return [&, sql] { connection->sqlExecute(sql); }; };
  // 42501 is PostgreSQL's code for insufficient privilege. The four statements cover the indirect
  // ways too: the star, copying the password into a readable column, and testing it in a
  // condition.
  EXPECT_EQ(sqlState(select("select password from smtpmailservers")), "42501");
  EXPECT_EQ(sqlState(select("select * from smtpmailservers")), "42501");
  EXPECT_EQ(sqlState(execute("update smtpmailservers set address = password where id = " + id)), "42501");
  EXPECT_EQ(sqlState(select("select id from smtpmailservers where password like 's%'")), "42501");
  // This test's server: other tests' servers may come first.
  const std::shared_ptr<cRecordSet> view = DB::DB_Select("Select * from vw_smtpMailservers where id = " + id);
  EXPECT_FALSE(view->hasField("password"));
  EXPECT_TRUE(view->getAsBoolean("haspassword"));

  const QString fetch = "select f_smtpmailservers_password(" + id + ")";
  EXPECT_EQ(scalar(connection->sqlSelect(fetch)), "streng geheim");
  connection->sqlExecute("update smtpmailservers set password = 'neu' where id = " + id);
  EXPECT_EQ(plainValue("select password from smtpmailservers where id = " + id), "neu");

  // The open session is kept on purpose: the function has to notice the change at the next call,
  // not at the next login.
  plainValue(QString("update rvusers set active = false where name = '%1'").arg(user.role));
  EXPECT_EQ(scalar(connection->sqlSelect(fetch)), "") << "a deactivated user may not send";
  EXPECT_EQ(scalar(logIn(outsider)->sqlSelect(fetch)), "") << "a role that is no user may not send";
}

// A server goes through the unit of work as a record: a new one with its defaults, inserted with
// its typed address (quotes and backslashes as typed, an empty user name as NULL), changed without
// touching its stored password, loaded again by id, deleted.
TEST_F(PreferencesDatabaseTest, SMTPServerRecord)
{
  const TestUser user = makeUser("smtp schreiber");
  // LoadAll is expected to give exactly one server, and the table to be empty at the end, so rows
  // of other tests must go first.
  plainValue("delete from smtpmailservers");
  logInAsCurrentUser(user.role);
  const std::shared_ptr<cSMTPServer> server = cSMTPServer::NewServer();
  EXPECT_TRUE(server->IsNew());
  EXPECT_EQ(server->Port(), 25);
  EXPECT_FALSE(server->UseSSL());
  EXPECT_EQ(server->Address(), "");
  EXPECT_EQ(server->UserName(), "");
  EXPECT_FALSE(server->HasPassword());
  const QString id = server->ModelId(false).getIdAsString();
  // The id is valid before the insert, which is why the text taken above can be used in the
  // queries after the commit.
  ASSERT_TRUE(server->ModelId(false).HasValidID());
  EXPECT_EQ(server->ModelId(false).stringValue(), "smtpmailservers:" + id);
  const QString address = QStringLiteral("smtp.o'brien\\büro.de");
  server->ChangeProperty("mAddress", address);
  server->ChangeProperty("mPort", 2525);
  server->setPassword("Kennwort'1");
  EXPECT_EQ(server->Bezeichnung(false), address);

  std::shared_ptr<cUnitOfWork> uow = cUnitOfWork::New();
  uow->NewModels().AddModel(server);
  ASSERT_TRUE(uow->commit());
  EXPECT_FALSE(server->IsNew());
  // Stored encrypted with the installation's key: no administrator reads it in the table.
  EXPECT_EQ(plainValue("select concat_ws('|', address, coalesce(username, 'NULL'), port, usessl) from "
                       "smtpmailservers where id = " +
                       id),
            address + "|NULL|2525|f");
  // Kept for the later comparison, which shows that a change with an empty password leaves this
  // very text in the column.
  const QString stored = plainValue("select password from smtpmailservers where id = " + id);
  EXPECT_TRUE(stored.startsWith(SmtpPasswordCipher::kPrefix)) << stored.toStdString();
  EXPECT_FALSE(stored.contains("Kennwort"));
  EXPECT_EQ(SmtpPasswordCipher::Decrypt(stored).value_or(QString()), "Kennwort'1");
  // The bound property never reveals it.
  EXPECT_EQ(server->Value("mPassword").toString(), "");

  const auto loaded = cSMTPServer::LoadAll();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->Address(), address);
  EXPECT_EQ(loaded[0]->UserName(), "") << "NULL reads back empty";
  EXPECT_EQ(loaded[0]->Port(), 2525);
  EXPECT_TRUE(loaded[0]->HasPassword());
  EXPECT_EQ(loaded[0]->FetchPassword(), "Kennwort'1");

  loaded[0]->setUserName("konto\\\"x'");
  loaded[0]->setUseSSL(true);
  // Empty means "no change" here, not "delete the password".
  loaded[0]->setPassword("");
  uow->registerAsDirty(loaded[0]);
  ASSERT_TRUE(uow->commit());
  EXPECT_EQ(
    plainValue("select concat_ws('|', username, password = " + StringExtensions::getAsSQLFriendlyString(stored) +
               ", usessl) from smtpmailservers where id = " + id),
    "konto\\\"x'|t|t")
    << "an empty password keeps the stored one";

  const std::shared_ptr<cSMTPServer> byId = cModel::Load<cSMTPServer>(cID(id.toLongLong(), false));
  EXPECT_EQ(byId->UserName(), "konto\\\"x'");
  EXPECT_TRUE(byId->UseSSL());
  EXPECT_TRUE(byId->HasPassword());

  uow->registerAsDeleted(loaded[0]);
  ASSERT_TRUE(uow->commit());
  EXPECT_EQ(plainValue("select count(*) from smtpmailservers where id = " + id), "0");
  EXPECT_TRUE(cSMTPServer::SMTPServers(false).empty());
  EXPECT_TRUE(mUI->messages().empty()) << mUI->transcript().join("\n").toStdString();
}

// Only an administrator may change the unsubscribe page, whichever way a user tries.
TEST_F(PreferencesDatabaseTest, UnsubscribePageOnlyForAdministrators)
{
  const TestUser user = makeUser("unsub nutzer");
  const TestUser admin = makeUser("unsub admin", true);
  plainValue("update rv_customers set unsubscribeurl = 'https://example.org/Abmelden' where id = 1");

  const std::shared_ptr<cPGDatabase> connection = logIn(user.role);
  EXPECT_EQ(UnsubscribePage::getUnsubscribeURL(), "https://example.org/Abmelden");
  EXPECT_FALSE(UnsubscribePage::MayChange());
  // Calls the setter although MayChange has said no: the refusal has to come from the server and
  // reach the caller as an exception.
  EXPECT_EQ(sqlState([] { UnsubscribePage::setUnsubscribeURL("https://evil.example/"); }), "42501");
  EXPECT_EQ(sqlState([&] { connection->sqlExecute("update rv_customers set unsubscribeurl = 'x'"); }), "42501");
  EXPECT_EQ(plainValue("select unsubscribeurl from rv_customers where id = 1"), "https://example.org/Abmelden");

  logIn(admin.role);
  EXPECT_TRUE(UnsubscribePage::MayChange());
  UnsubscribePage::setUnsubscribeURL("https://example.org/abmelden?k='1'");
  EXPECT_EQ(UnsubscribePage::getUnsubscribeURL(), "https://example.org/abmelden?k='1'");
  // An empty address is stored as NULL, not as an empty text.
  UnsubscribePage::setUnsubscribeURL("");
  EXPECT_EQ(plainValue("select unsubscribeurl is null from rv_customers where id = 1"), "t");
}

// A user's signature round-trips as typed; other users neither see nor change it.
TEST_F(PreferencesDatabaseTest, SignaturesBelongToTheirPerson)
{
  const TestUser anna = makeUser("sig anna");
  const TestUser bert = makeUser("sig bert");
  const QString html = QStringLiteral("<p>Grüße,\tAnna's \\Büro\\</p>\n<b>\"Zitat\"</b>");

  logIn(anna.role);
  EXPECT_EQ(EmailSignature::getEmailSignature("default"), "");
  ASSERT_TRUE(EmailSignature::SetEmailSignature(html, "default"));
  EXPECT_EQ(EmailSignature::getEmailSignature("default"), html);
  ASSERT_TRUE(EmailSignature::SetEmailSignature("<p>kurz</p>", "andere"));
  EXPECT_EQ(EmailSignature::getEmailSignature("default"), "") << "one signature per person";

  const std::shared_ptr<cPGDatabase> bertConnection = logIn(bert.role);
  // Reading and writing are refused differently: Anna's row is left out of Bert's count without an
  // error, while his delete and his insert in her name raise 42501.
  EXPECT_EQ(scalar(bertConnection->sqlSelect("select count(*) from signatures")), "0");
  EXPECT_EQ(sqlState([&] { bertConnection->sqlExecute("delete from signatures"); }), "42501");
  EXPECT_EQ(sqlState([&] {
              bertConnection->sqlExecute(QString("insert into signatures (personen_id, name, html) values (%1, "
                                                 "'default', 'untergeschoben')")
                                           .arg(anna.personId));
            }),
            "42501");
  EXPECT_EQ(plainValue(QString("select html from signatures where personen_id = %1").arg(anna.personId)),
            "<p>kurz</p>");

  logIn(anna.role);
  // An empty signature keeps the row and sets its html to NULL; without a row the query below
  // could not answer "t".
  ASSERT_TRUE(EmailSignature::SetEmailSignature("", "default"));
  EXPECT_EQ(plainValue(QString("select html is null from signatures where personen_id = %1").arg(anna.personId)), "t");
  EXPECT_EQ(EmailSignature::getEmailSignature("default"), "");
  EXPECT_TRUE(mUI->messages().empty());
}

// The kept servers are read again once the table changed: by another client (its notification)
// or saved in this one.
TEST_F(PreferencesDatabaseTest, KeptServersFollowChanges)
{
  const TestUser user = makeUser("smtp beobachter");
  plainValue("delete from smtpmailservers");
  logInAsCurrentUser(user.role);
  cClientNotificationHandler::SetReceivers(nullptr);
  // The first call fills the kept list. An empty result is kept like any other, otherwise the next
  // call would find the inserted row at once.
  EXPECT_TRUE(cSMTPServer::SMTPServers(true).empty());

  plainValue("insert into smtpmailservers (address) values ('mail.anderer-client.de')");
  EXPECT_TRUE(cSMTPServer::SMTPServers(true).empty()) << "kept until the notification comes";
  // The notification is handled in the event loop, so the test has to let events run until the
  // list is read again.
  ASSERT_TRUE(ProcessEventsUntil([] { return cSMTPServer::SMTPServers(true).size() == 1; }));

  const std::shared_ptr<cSMTPServer> server = cSMTPServer::NewServer();
  server->setAddress("smtp.hier.de");
  std::shared_ptr<cUnitOfWork> uow = cUnitOfWork::New();
  uow->NewModels().AddModel(server);
  ASSERT_TRUE(uow->commit());
  // Checked straight after the commit with no wait in between, unlike the change made by the other
  // client.
  EXPECT_EQ(cSMTPServer::SMTPServers(true).size(), 2u);
}
