#include "DbConnectionSupport.h"
#include "TlsRelay.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/DatabaseSettings.h"
#include "db/cRecordSet.h"
#include "db/cSQLScript.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/InstallationSettings.h"
#include "foundation/StringExtensions.h"

#include <QDateTime>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class Connection : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sRole = makeUserRole(QStringLiteral("conn"));
    TestDatabase::instance().exec(QStringLiteral(
      "create table if not exists conn_counter (n integer);"
      "create table if not exists conn_script (id integer primary key);"
      "grant select, insert, delete on conn_counter, conn_script to relavo_users;"
      "create or replace function conn_inner() returns void language plpgsql as "
      "$$ begin raise exception 'innen kaputt' using detail = 'ganz innen', hint = 'außen flicken'; end $$;"
      "create or replace function conn_outer() returns void language plpgsql as "
      "$$ begin perform conn_inner(); end $$;"));
  }
  void SetUp() override { DB::reset(); }
  static QString sRole;
};

QString Connection::sRole;

}  // namespace

// After connecting, the session carries the application name and the German numeric locale, and
// the wrapper knows its server process.
TEST_F(Connection, SetsUpTheSession)
{
  auto db = newConnection(sRole);
  db->connect();
  EXPECT_TRUE(db->IsConnected());
  EXPECT_EQ(scalar(db->sqlSelect("show application_name")), "Relavo 0.1/0");
  EXPECT_EQ(scalar(db->sqlSelect("show lc_numeric")), "de_DE.UTF-8");
  EXPECT_EQ(scalar(db->sqlSelect("select pg_backend_pid()")), QString::number(db->BackendID()));
  EXPECT_EQ(plainValue(QStringLiteral("select usename from pg_stat_activity where pid=%1").arg(db->BackendID())),
            sRole);
  EXPECT_FALSE(db->getVersion().isEmpty());
  EXPECT_TRUE(db->getVersion().front().isDigit());

  // Close keeps the backend id, disconnect forgets it.
  db->Close();
  EXPECT_TRUE(db->IsConnected());
  EXPECT_FALSE(db->disconnect());
  EXPECT_FALSE(db->IsConnected());
}

// Date-times carry no zone: the program stamps its machine's local time, the server its session's,
// which is the database's (German time). A program in that zone, as the demonstration runs it,
// reads the server's clock as its own; the session keeps the database's zone whatever the machine's.
TEST_F(Connection, TheProgramInTheDatabasesZoneReadsTheServersClockAsItsOwn)
{
  const QByteArray saved = qgetenv("TZ");
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  const auto restore = qScopeGuard([&] {
    if (hadZone)
      qputenv("TZ", saved);
    else
      qunsetenv("TZ");
    tzset();
  });
  for (const char* machine : {"Europe/Berlin", "Asia/Tokyo"}) {
    qputenv("TZ", machine);
    tzset();
    auto db = newConnection(sRole);
    db->connect();
    EXPECT_EQ(scalar(db->sqlSelect("show timezone")), "Europe/Berlin") << machine;
    const QDateTime server = QDateTime::fromString(
      scalar(db->sqlSelect("select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")), "yyyy-MM-dd HH:mm:ss");
    const qint64 apart = std::abs(server.secsTo(QDateTime::currentDateTime()));
    if (QByteArray(machine) == "Europe/Berlin")
      EXPECT_LT(apart, 120) << server.toString().toStdString();
    else
      EXPECT_GT(apart, 3600) << "another zone's clock: " << server.toString().toStdString();
    db->disconnect();
  }
}

// Every value goes to libpq on its own: a login name full of connection-string syntax is a
// login name and nothing else. The tests' installation allows its server without SSL; the
// demonstration server is reached with SSL and channel binding all the same.
TEST_F(Connection, ParametersCannotBeExtended)
{
  const QString odd = makeUserRole(QStringLiteral("o'neil' dbname='postgres' sslmode=disable"));
  auto db = newConnection(odd);
  db->connect();
  EXPECT_EQ(scalar(db->sqlSelect("select current_database()")), TestDatabase::instance().databaseName());
  EXPECT_EQ(scalar(db->sqlSelect("select session_user")), odd);

  bool sawUser = false;
  for (const auto& [key, value] : db->connectionParameters()) {
    if (key == "user") {
      sawUser = true;
      EXPECT_EQ(QString::fromUtf8(value), odd);
    }
    if (key == "sslmode") {
      EXPECT_EQ(value, "prefer");
    }
  }
  EXPECT_TRUE(sawUser);

  DatabaseSettings::setDemoServerHost("Demo.Example.ORG");
  auto demo =
    std::make_shared<cPGDatabase>(std::make_unique<cInternalPGDatabase>("demo.example.org", 5432, "relavo", "x", "y"));
  DatabaseSettings::reset();
  EXPECT_EQ(demo->SSLMode(), 3);
  std::map<QByteArray, QByteArray> parameters;
  for (const auto& [key, value] : demo->connectionParameters())
    parameters[key] = value;
  EXPECT_EQ(parameters["sslmode"], "require");
  EXPECT_EQ(parameters["channel_binding"], "require");
  EXPECT_EQ(parameters.count("sslrootcert"), 0u);
}

// Without a root certificate a connection over the network requires SSL and SCRAM's channel
// binding: a relay in between that ends the program's SSL with a certificate of its own is
// refused, and so is a server without SSL (the tests' own), unless the installation allows its
// server without SSL, which lets the relay through as well. A Unix socket has nobody in between and
// takes no SSL. The pairs differ in that setting alone, so a refusal is the client's own: the
// server, there and listening, refused nothing.
TEST_F(Connection, WithoutARootCertificateNobodyInBetweenReadsTheSession)
{
  TestDatabase& db = TestDatabase::instance();
  const TlsRelay relay(db.host(), db.port());
  const QString socket = qEnvironmentVariable("RELAVO_TEST_PGSOCKET");
  const struct
  {
    const char* name;
    QString host;
    int port;
    const char* allowWithoutSsl;
    bool refused;
  } cases[] = {
    {"a relay", "127.0.0.1", relay.port(), "no", true},
    {"the server without SSL", db.host(), db.port(), "no", true},
    {"a relay, where the server may be without SSL", "127.0.0.1", relay.port(), "yes", false},
    {"the server without SSL, where it may be", db.host(), db.port(), "yes", false},
    {"the server's socket", socket, db.port(), "no", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.host.isEmpty()) {
      ADD_FAILURE() << "RELAVO_TEST_PGSOCKET is not set: run the tests through scripts/test";
      continue;
    }
    InstallationSettings::setValue(InstallationSettings::Key::AllowDatabaseWithoutSsl,
                                   QLatin1String(c.allowWithoutSsl));
    auto conn = std::make_shared<cPGDatabase>(
      std::make_unique<cInternalPGDatabase>(c.host, c.port, db.databaseName(), sRole, kTestPassword));
    try {
      conn->connect();
      EXPECT_FALSE(c.refused) << "connected";
      EXPECT_EQ(scalar(conn->sqlSelect("select session_user")), sRole);
      conn->disconnect();
    } catch (const DatabaseConnectionNotAvailableException& e) {
      EXPECT_TRUE(c.refused) << e.errorMessage().toStdString();
      EXPECT_EQ(e.sqlState(), "") << e.errorMessage().toStdString();
      EXPECT_EQ(e.whyNotConnected(), ConnectFailure::Other) << e.errorMessage().toStdString();
    }
  }
  DatabaseSettings::reset();
}

namespace {

// Something at the server's address that speaks just enough of the protocol to ask for the
// password in the clear: it declines SSL, takes the start-up message, asks, and keeps what comes.
class CleartextAsker
{
public:
  CleartextAsker()
  {
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(mListener, 4) != 0 ||
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no listening socket");
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] {
      for (int fd; (fd = ::accept(mListener, nullptr, nullptr)) >= 0; ::close(fd))
        serve(fd);
    });
  }
  ~CleartextAsker()
  {
    ::shutdown(mListener, SHUT_RDWR);  // wakes the accept
    mThread.join();
    ::close(mListener);
  }
  CleartextAsker(const CleartextAsker&) = delete;
  CleartextAsker& operator=(const CleartextAsker&) = delete;

  int port() const { return mPort; }
  // Each password a client answered with; complete once its connection attempt has failed, as the
  // asker keeps it before it hangs up.
  std::vector<std::string> received() const
  {
    const std::lock_guard lock(mMutex);
    return mReceived;
  }

private:
  static bool readExactly(int fd, char* into, std::size_t count)
  {
    while (count > 0) {
      const ssize_t got = ::recv(fd, into, count, 0);
      if (got <= 0)
        return false;
      into += got;
      count -= std::size_t(got);
    }
    return true;
  }
  static std::uint32_t number(const char* at)
  {
    std::uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return ntohl(n);
  }
  void serve(int fd)
  {
    for (;;) {  // SSL and GSS encryption are declined; the start-up message ends the loop
      char head[8];
      if (!readExactly(fd, head, sizeof head))
        return;
      const std::uint32_t length = number(head);
      const std::uint32_t code = number(head + 4);
      if (length == 8 && (code == 80877103 || code == 80877104)) {
        ::send(fd, "N", 1, MSG_NOSIGNAL);
        continue;
      }
      if (length < 8 || length > 10000)
        return;
      std::string rest(length - 8, '\0');
      if (!readExactly(fd, rest.data(), rest.size()))
        return;
      break;
    }
    const char askInTheClear[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
    ::send(fd, askInTheClear, sizeof askInTheClear, MSG_NOSIGNAL);
    char head[5];
    if (!readExactly(fd, head, sizeof head) || head[0] != 'p' || number(head + 1) < 5 || number(head + 1) > 10000)
      return;
    std::string password(number(head + 1) - 4, '\0');
    if (readExactly(fd, password.data(), password.size())) {
      const std::lock_guard lock(mMutex);
      mReceived.push_back(password.c_str());
    }
  }

  int mListener = -1;
  int mPort = 0;
  mutable std::mutex mMutex;
  std::vector<std::string> mReceived;
  std::thread mThread;
};

}  // namespace

// What the installation's settings say of AllowDatabaseWithoutSsl: whoever stands at the address
// of a server that may be without SSL and asks for the password in the clear receives it, since
// libpq cannot refuse that; without the setting the connection ends before any password is sent.
TEST_F(Connection, AServerAllowedWithoutSslIsGivenThePasswordWhenItAsksForItInTheClear)
{
  const auto restore = qScopeGuard([] { DatabaseSettings::reset(); });
  for (const char* allow : {"yes", "no"}) {
    SCOPED_TRACE(allow);
    InstallationSettings::setValue(InstallationSettings::Key::AllowDatabaseWithoutSsl, QLatin1String(allow));
    const CleartextAsker asker;
    auto conn = std::make_shared<cPGDatabase>(std::make_unique<cInternalPGDatabase>(
      "127.0.0.1", asker.port(), TestDatabase::instance().databaseName(), sRole, kTestPassword));
    EXPECT_ANY_THROW(conn->connect());
    const std::vector<std::string> received = asker.received();
    if (std::strcmp(allow, "yes") == 0) {
      ASSERT_FALSE(received.empty());
      for (const std::string& password : received)
        EXPECT_EQ(password, kTestPassword.toStdString());
    } else {
      EXPECT_TRUE(received.empty());
    }
  }
}

// A server whose root certificate the installation names is verified against that file alone:
// SSL is required, and so are a certificate signed by it and the server's name in it. The test
// server speaks no SSL, so a connection that would have gone through unverified is refused.
TEST_F(Connection, ANamedRootCertificateMakesTheServerProveItself)
{
  const struct
  {
    const char* name;
    const char* demoHost;
    const char* key;
    int mode;
  } cases[] = {
    {"the installation's server", "demo.example.org", InstallationSettings::Key::DatabaseRootCertificate, 4},
    {"the demonstration server", "", InstallationSettings::Key::DemoServerRootCertificate, 4},
    {"the installation's certificate for the demonstration server", "",
     InstallationSettings::Key::DatabaseRootCertificate, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseSettings::setDemoServerHost(QString::fromLatin1(c.demoHost).isEmpty() ? TestDatabase::instance().host()
                                                                                  : QString::fromLatin1(c.demoHost));
    InstallationSettings::setValue(c.key, QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    auto db = newConnection(sRole);
    DatabaseSettings::reset();
    EXPECT_EQ(db->SSLMode(), c.mode);
    std::map<QByteArray, QByteArray> parameters;
    for (const auto& [key, value] : db->connectionParameters())
      parameters[key] = value;
    EXPECT_EQ(parameters["sslmode"], c.mode == 4 ? "verify-full" : "require");
    EXPECT_EQ(parameters.count("sslrootcert"), c.mode == 4 ? 1u : 0u);
    try {
      db->connect();
      ADD_FAILURE() << "connected without SSL";
    } catch (const DatabaseConnectionNotAvailableException& e) {
      // Refused by the client: the server, listening, never said no.
      EXPECT_EQ(e.sqlState(), "") << e.errorMessage().toStdString();
      EXPECT_EQ(e.whyNotConnected(), ConnectFailure::Other) << e.errorMessage().toStdString();
    }
  }
}

// A refused connection, for a wrong password or a closed port, raises
// DatabaseConnectionNotAvailableException carrying the reason and the wrapper. The server's
// refusal reads as its default form: no error code and no line of the server's source, whichever
// language libpq labels that line in.
TEST_F(Connection, RefusedConnectionRaises)
{
  auto wrongPassword = newConnection(sRole, "falsch");
  try {
    wrongPassword->connect();
    FAIL() << "connected with a wrong password";
  } catch (const DatabaseConnectionNotAvailableException& e) {
    EXPECT_EQ(e.kind(), "DatabaseConnectionNotAvailableException");
    EXPECT_EQ(e.database().get(), wrongPassword.get());
    EXPECT_EQ(e.whyNotConnected(), ConnectFailure::WrongLogin);
    EXPECT_EQ(wrongPassword->errorMessage(), e.errorMessage());
    EXPECT_EQ(wrongPassword->errorSQLState(), "28P01");
    EXPECT_TRUE(e.errorMessage().contains(sRole)) << e.errorMessage().toStdString();
    EXPECT_FALSE(e.errorMessage().contains("28P01"));
    EXPECT_FALSE(e.errorMessage().contains("auth.c")) << e.errorMessage().toStdString();
  }
  EXPECT_FALSE(wrongPassword->IsConnected());
}

namespace {

// A socket bound to a free port of 127.0.0.1; closed with its connections when it goes. Closed:
// bound, and nothing listens. Full: it listens, and connections it never accepts fill its queue,
// so that the system drops every further connect's first packet and the connect waits.
class LocalPort
{
public:
  enum Kind { Closed, Listening, Full };
  explicit LocalPort(Kind kind) : mSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
  {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(mSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (kind != Closed && ::listen(mSocket, kind == Full ? 0 : 4) != 0))
      throw std::runtime_error("LocalPort: no port");
    mPort = ntohs(address.sin_port);
    for (int i = 0; kind == Full && i < 3; ++i) {
      mWaiting.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      ::connect(mWaiting.back(), reinterpret_cast<sockaddr*>(&address), length);
    }
  }
  ~LocalPort()
  {
    for (const int s : mWaiting)
      ::close(s);
    ::close(mSocket);
  }
  LocalPort(const LocalPort&) = delete;
  LocalPort& operator=(const LocalPort&) = delete;
  int port() const { return mPort; }

private:
  int mSocket;
  int mPort = 0;
  std::vector<int> mWaiting;
};

}  // namespace

// Why a connect failed is learnt from the server's code, from what libpq knows of the password and
// from the sockets, never from a text, which libpq words in the desktop's language.
TEST_F(Connection, WhyAConnectFailedIsKnownWithoutReadingItsText)
{
  TestDatabase& db = TestDatabase::instance();
  const QString locked = makeUserRole(QStringLiteral("gesperrt"));
  db.execAsSetupRole(QStringLiteral("alter role \"%1\" nologin").arg(locked));
  const QString socket = qEnvironmentVariable("RELAVO_TEST_PGSOCKET");
  ASSERT_FALSE(socket.isEmpty()) << "RELAVO_TEST_PGSOCKET is not set: run the tests through scripts/test";
  // Bound and not listening: nothing takes connections there, and nothing else can take the port.
  const LocalPort closed(LocalPort::Closed);
  const int nobody = closed.port();
  const struct
  {
    const char* name;
    QString host;
    int port;
    QString database;
    QString role;
    QString password;
    ConnectFailure why;
  } cases[] = {
    {"a wrong password", db.host(), db.port(), db.databaseName(), sRole, "falsch", ConnectFailure::WrongLogin},
    {"no password", db.host(), db.port(), db.databaseName(), sRole, "", ConnectFailure::WrongLogin},
    {"a login that does not exist", db.host(), db.port(), db.databaseName(), sRole + "_nicht", kTestPassword,
     ConnectFailure::WrongLogin},
    {"a switched-off login", db.host(), db.port(), db.databaseName(), locked, kTestPassword,
     ConnectFailure::LoginDisabled},
    {"no such database", db.host(), db.port(), "gibt_es_nicht", sRole, kTestPassword, ConnectFailure::NoSuchDatabase},
    {"a closed port", "127.0.0.1", nobody, db.databaseName(), sRole, kTestPassword, ConnectFailure::NotListening},
    {"the socket folder, no server at the port", socket, nobody, db.databaseName(), sRole, kTestPassword,
     ConnectFailure::NotListening},
    {"an unknown host", "nirgends.invalid", db.port(), db.databaseName(), sRole, kTestPassword,
     ConnectFailure::UnknownHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto conn = std::make_shared<cPGDatabase>(
      std::make_unique<cInternalPGDatabase>(c.host, c.port, c.database, c.role, c.password));
    try {
      conn->connect();
      ADD_FAILURE() << "connected";
    } catch (const DatabaseConnectionNotAvailableException& e) {
      EXPECT_EQ(int(e.whyNotConnected()), int(c.why)) << e.errorMessage().toStdString();
    }
  }

  // Where something takes the connection, the sockets know nothing more; where nothing answers, the
  // probe gives up at its deadline.
  const LocalPort listening(LocalPort::Listening);
  const LocalPort full(LocalPort::Full);
  const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  EXPECT_EQ(int(ConnectFailures::probe("127.0.0.1", listening.port(), soon)), int(ConnectFailure::Other));
  EXPECT_EQ(int(ConnectFailures::probe(socket, db.port(), soon)), int(ConnectFailure::Other));
  EXPECT_EQ(int(ConnectFailures::probe("127.0.0.1," + db.host(), nobody, soon)), int(ConnectFailure::Other));
  EXPECT_EQ(int(ConnectFailures::probe("127.0.0.1", full.port(), soon)), int(ConnectFailure::NoAnswer));
  EXPECT_GE(std::chrono::steady_clock::now(), soon);
  EXPECT_LT(std::chrono::steady_clock::now(), soon + std::chrono::seconds(1));
}

// A failed statement raises DatabaseException with what a user reads of the server's report: its
// message, detail and hint, without the severity and the functions it passed through, in whatever
// language libpq labels them. The connection keeps libpq's whole text for a log.
TEST_F(Connection, FailedStatementRaises)
{
  auto db = newConnection(sRole);
  db->connect();
  try {
    db->sqlSelect("select conn_outer()");
    FAIL() << "no exception";
  } catch (const DatabaseConnectionNotAvailableException&) {
    FAIL() << "a statement error counted as a lost connection";
  } catch (const DatabaseRaisedException& e) {
    EXPECT_EQ(e.kind(), "DatabaseRaisedException");
    EXPECT_EQ(e.sqlState(), "P0001");
    EXPECT_EQ(e.message(), "innen kaputt\nganz innen\naußen flicken");
    EXPECT_EQ(db->UserFriendlyErrorMessage(), e.message());
    EXPECT_TRUE(db->errorMessage().contains("conn_inner")) << db->errorMessage().toStdString();
    EXPECT_TRUE(db->error());
  }
  EXPECT_THROW(db->sqlExecute("insert into no_such_table values (1)"), DatabaseException);
  // The rollback that follows a failed write does not hide the failure.
  EXPECT_TRUE(db->error());
  EXPECT_TRUE(db->errorMessage().contains("no_such_table"));

  // The connection goes on normally afterwards.
  EXPECT_EQ(scalar(db->sqlSelect("select 41+1")), "42");
  EXPECT_FALSE(db->error());
}

// The server's errors arrive as the exception of their class, mapped where the answer arrives,
// so that a caller catches what it can handle and lets the rest pass.
TEST_F(Connection, ErrorsAreTypedByTheirClass)
{
  auto db = newConnection(sRole);
  db->connect();
  TestDatabase::instance().exec("delete from conn_script; insert into conn_script values (1)");
  auto raising = [](const char* code) {
    return QStringLiteral("do $$ begin raise exception 'x' using errcode = '%1'; end $$").arg(code);
  };
  struct Case
  {
    QString sql;
    QString kind;
  };
  const Case cases[] = {
    {"insert into conn_script values (1)", "DatabaseConstraintException"},
    {"insert into conn_script values (NULL)", "DatabaseConstraintException"},
    {"select 'elf'::integer", "DatabaseDataException"},
    {"select 1/0", "DatabaseDataException"},
    {"update system set fp = 'x'", "DatabasePrivilegeException"},
    {"select * from keine_tabelle", "DatabaseSyntaxException"},
    {"selec 1", "DatabaseSyntaxException"},
    {raising("40001"), "DatabaseTransactionRollbackException"},
    {raising("40P01"), "DatabaseTransactionRollbackException"},
    {raising("40003"), "DatabaseOutcomeUnknownException"},
    {raising("53200"), "DatabaseResourceException"},
    {raising("54001"), "DatabaseResourceException"},
    {"select conn_outer()", "DatabaseRaisedException"},
    {raising("XX000"), "DatabaseException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    for (const bool write : {false, true}) {
      try {
        write ? db->sqlExecute(c.sql) : bool(db->sqlSelect(c.sql));
        ADD_FAILURE() << "no exception";
      } catch (const DatabaseConnectionNotAvailableException&) {
        ADD_FAILURE() << "a statement error counted as a lost connection";
      } catch (const DatabaseException& e) {
        EXPECT_EQ(e.kind(), c.kind) << (write ? "execute" : "select");
      }
    }
  }
  EXPECT_EQ(scalar(db->sqlSelect("select 'weiter'")), "weiter");
}

// A refused right reads as a German message naming the table, in place of the server's text; a
// refusal that the schema words itself keeps its words, whatever they say.
TEST_F(Connection, RefusedRightsReadGerman)
{
  auto db = newConnection(sRole);
  db->connect();
  try {
    db->sqlExecute(QStringLiteral("update system set fp = 'x'"));
    ADD_FAILURE() << "no exception";
  } catch (const DatabasePrivilegeException& e) {
    EXPECT_EQ(e.message(),
              "Dafür fehlen Ihnen die Rechte an der Tabelle \u201Esystem\u201C. Bitte wenden Sie sich an "
              "einen Administrator.");
    EXPECT_EQ(e.sqlState(), "42501");
  }
  const struct
  {
    const char* server;
    const char* table;
  } wordings[] = {
    {"ERROR:  permission denied for table personen", "personen"},
    {"ERROR:  permission denied for view vw_personen_detail", "vw_personen_detail"},
    {"ERROR:  new row violates row-level security policy for table \"companies\"", "companies"},
    {"ERROR:  new row violates row-level security policy (USING expression) for table \"jobs\"", "jobs"},
    {"FEHLER:  keine Berechtigung für Tabelle personen", "personen"},
    {"FEHLER:  neue Zeile verletzt Policy für Sicherheit auf Zeilenebene für Tabelle »jobs«", "jobs"},
  };
  for (const auto& w : wordings) {
    SCOPED_TRACE(w.server);
    EXPECT_EQ(DatabasePrivilegeException::UserMessage(QString::fromUtf8(w.server)),
              QStringLiteral("Dafür fehlen Ihnen die Rechte an der Tabelle \u201E%1\u201C. Bitte wenden Sie sich an "
                             "einen Administrator.")
                .arg(QString::fromUtf8(w.table)));
  }
  EXPECT_EQ(DatabasePrivilegeException::UserMessage("ERROR:  must be owner of function f"),
            "Dafür fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an einen Administrator.");
  for (const QString& own : {QStringLiteral("Für das Löschen von personen-Datensätzen fehlen Ihnen die Rechte."),
                             QStringLiteral("permission denied for table personen")}) {
    SCOPED_TRACE(own.toStdString());
    try {
      db->sqlSelect(QStringLiteral("do $$ begin raise exception '%1' using errcode = '42501'; end $$").arg(own));
      ADD_FAILURE() << "no exception";
    } catch (const DatabasePrivilegeException& e) {
      EXPECT_EQ(e.message(), own);
    }
  }
}

// A select that finds its connection lost reconnects once and runs again; the caller sees the
// rows. A write after a kill runs once: its transaction id is asked for first, so a connection
// found lost at that point is renewed before the text is sent. A connection already known to be
// lost is renewed before anything is sent.
TEST_F(Connection, LostConnectionsAreRenewedWithoutRepeatingWrites)
{
  auto db = newConnection(sRole);
  db->connect();
  const int first = db->BackendID();
  killBackend(first);
  EXPECT_EQ(scalar(db->sqlSelect("select 'wieder da'")), "wieder da");
  const int second = db->BackendID();
  EXPECT_NE(second, first);

  // After a good reconnect the next lost connection is again answered by a reconnect.
  killBackend(second);
  EXPECT_EQ(scalar(db->sqlSelect("select 7", {})), "7");
  EXPECT_NE(db->BackendID(), second);

  TestDatabase::instance().exec("delete from conn_counter");
  killBackendUnnoticed(db->BackendID());
  EXPECT_TRUE(db->sqlExecute("insert into conn_counter values (1)"));
  EXPECT_EQ(plainValue("select count(*) from conn_counter"), "1");

  // A bound statement goes out on its own: lost after sending, its outcome is unknown ...
  killBackendUnnoticed(db->BackendID());
  EXPECT_THROW(db->sqlExecute("insert into conn_counter values ($1::integer)", QStringList{"2"}),
               DatabaseOutcomeUnknownException);
  // ... and the writes after it find the connection known to be lost and renew it first.
  EXPECT_TRUE(db->sqlExecute("insert into conn_counter values ($1::integer)", QStringList{"3"}));
  EXPECT_TRUE(db->sqlExecute("insert into conn_counter values (4)"));
  EXPECT_EQ(plainValue("select string_agg(n::text, ',' order by n) from conn_counter"), "1,3,4");
}

// A reconnect that fails (the server refuses the login for a while) is tried again on the next
// use: the user connection of the DB module and any other connection come back once the server
// takes them again, instead of answering the first refusal for as long as the program runs.
TEST_F(Connection, AFailedReconnectIsTriedAgainOnTheNextUse)
{
  const QString role = makeUserRole(QStringLiteral("wiederkehr"));
  setLogin(role);
  auto other = newConnection(role);
  other->connect();
  const auto login = [&](bool allowed) {
    TestDatabase::instance().execAsSetupRole(
      QStringLiteral("alter role \"%1\" %2").arg(role, allowed ? QStringLiteral("login") : QStringLiteral("nologin")));
  };
  const auto scope = qScopeGuard([&] { login(true); });
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(true, true);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    login(false);
    killBackend(user->BackendID());
    killBackend(other->BackendID());
    EXPECT_THROW(DB::DB_Select(QStringLiteral("select 1")), DatabaseConnectionNotAvailableException);
    EXPECT_THROW(other->sqlSelect("select 1"), DatabaseConnectionNotAvailableException);
    EXPECT_THROW(DB::DB_Select(QStringLiteral("select 1")), DatabaseConnectionNotAvailableException);
    login(true);
    const std::shared_ptr<cRecordSet> back = DB::DB_Select(QStringLiteral("select 'wieder da'"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringValue(1), "wieder da");
    EXPECT_EQ(scalar(other->sqlSelect("select 'auch da'")), "auch da");
  }
  EXPECT_EQ(DB::getUserConnection(false, false), user);
  DB::reset();
}

// The answer to a write is lost (its own session ends, after or before the commit): after
// reconnecting, the server is asked how the transaction ended. Committed counts as done, rolled
// back raises "not available" with nothing written, and when the server cannot be reached the
// outcome is unknown and carries the transaction id for a later look.
TEST_F(Connection, LostAnswerToAWriteIsResolvedByTheServer)
{
  const QString role = makeUserRole(QStringLiteral("zweifel"));
  auto db = newConnection(role);
  db->connect();
  const QString insert = QStringLiteral("insert into conn_counter values (%1);");
  const QString dies = QStringLiteral("select pg_terminate_backend(pg_backend_pid())");
  TestDatabase::instance().exec("delete from conn_counter");

  EXPECT_TRUE(db->sqlExecute(insert.arg(1) + "commit;" + dies));
  EXPECT_EQ(plainValue("select count(*) from conn_counter where n=1"), "1");

  EXPECT_THROW(db->sqlExecute(insert.arg(2) + dies), DatabaseConnectionNotAvailableException);
  EXPECT_EQ(plainValue("select count(*) from conn_counter where n=2"), "0");
  EXPECT_TRUE(db->sqlExecute(insert.arg(2)));

  // The login is refused while the answer is missing: nobody can tell.
  TestDatabase::instance().execAsSetupRole(QStringLiteral("alter role \"%1\" password 'anders-123'").arg(role));
  qint64 transactionId = 0;
  try {
    db->sqlExecute(insert.arg(3) + "commit;" + dies);
    FAIL() << "no exception";
  } catch (const DatabaseOutcomeUnknownException& e) {
    EXPECT_EQ(e.kind(), "DatabaseOutcomeUnknownException");
    transactionId = e.transactionId();
  }
  EXPECT_GT(transactionId, 0);
  EXPECT_EQ(plainValue("select count(*) from conn_counter where n=3"), "1");
  TestDatabase::instance().execAsSetupRole(QStringLiteral("alter role \"%1\" password '%2'").arg(role, kTestPassword));
  auto later = newConnection(role);
  later->connect();
  EXPECT_EQ(later->transactionOutcome(transactionId), cPGDatabase::TransactionOutcome::Committed);
  EXPECT_EQ(plainValue("select string_agg(n::text, ',' order by n) from conn_counter"), "1,2,3");
}

// A script goes as one text: a failing third statement leaves nothing of the first two, and the
// script keeps its commands; a good script is emptied.
TEST_F(Connection, ScriptIsOneTransaction)
{
  auto db = newConnection(sRole);
  db->connect();
  TestDatabase::instance().exec("delete from conn_script");
  cSQLScript script;
  script.Append("insert into conn_script values (1)");
  script.Append("insert into conn_script values (2)");
  script.Append("insert into conn_script values (1)");
  EXPECT_THROW(script.Execute(db.get(), false, false), DatabaseException);
  EXPECT_EQ(script.getNumOfCommands(), 3);
  EXPECT_EQ(plainValue("select count(*) from conn_script"), "0");

  cSQLScript good;
  good.Append("insert into conn_script values (1)");
  good.Append("insert into conn_script values (2)");
  EXPECT_TRUE(good.Execute(db.get(), false, false));
  EXPECT_TRUE(good.IsEmpty());
  EXPECT_EQ(plainValue("select count(*) from conn_script"), "2");

  // Empty texts and scripts answer true without a round trip, even on a closed connection.
  db->Close();
  cSQLScript empty;
  EXPECT_TRUE(db->sqlExecute(empty));
  EXPECT_TRUE(db->sqlExecute(QString()));
}

// Two threads selecting through one wrapper at once get their own, correct results.
TEST_F(Connection, TwoThreadsShareOneConnection)
{
  auto db = newConnection(sRole);
  db->connect();
  std::atomic<int> wrong{0}, failed{0};
  auto work = [&](int offset) {
    for (int i = 0; i < 200; ++i) {
      try {
        const QString expected = QString::number(offset + i);
        if (scalar(db->sqlSelect(QStringLiteral("select %1::text").arg(offset + i))) != expected)
          ++wrong;
        if (scalar(db->sqlSelect("select $1::int + 0", {expected})) != expected)
          ++wrong;
      } catch (const std::exception&) {
        ++failed;
      }
    }
  };
  std::thread a(work, 0), b(work, 100000);
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

// Streamed rows hold the connection until they are through: a statement from the reading thread
// meanwhile raises at once instead of waiting for itself, another thread waits, and both go on
// once the last row is read, while the stream still exists.
TEST_F(Connection, AStreamHoldsTheConnectionUntilItsRowsAreThrough)
{
  auto db = newConnection(sRole);
  db->connect();
  auto stream = db->sqlSelectStreamed("select g from generate_series(1, 3) g");
  ASSERT_TRUE(stream->Next());
  EXPECT_THROW(db->sqlSelect("select 1"), std::logic_error);
  db->CheckForNotifications(false);  // a try gives way
  std::atomic<bool> answered{false};
  std::thread other([&] {
    if (scalar(db->sqlSelect("select 'andere'")) == "andere")
      answered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(answered);
  int rows = 1;
  while (PgResultPtr row = stream->Next())
    rows += PQntuples(row.get());
  EXPECT_EQ(rows, 3);
  other.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(scalar(db->sqlSelect("select 'wieder'")), "wieder");
  stream.reset();

  // A stream that fails halfway gives the connection back as well.
  stream = db->sqlSelectStreamed("select 1 / (g - 2) from generate_series(1, 3) g");
  EXPECT_THROW(while (stream->Next()){}, DatabaseException);
  EXPECT_EQ(scalar(db->sqlSelect("select 'danach'")), "danach");
}

// The rows come in batches, every row once and in order across the batch edges; a stream leaves
// no transaction open behind it, and one dropped inside the caller's transaction leaves that
// transaction working.
TEST_F(Connection, AStreamLeavesTheTransactionAsItFoundIt)
{
  auto db = newConnection(sRole);
  db->connect();
  const auto noTransactionLeft = [&] {
    return scalar(db->sqlSelect("select xact_start = query_start from pg_stat_activity where pid = pg_backend_pid()"));
  };
  for (const int count : {0, 1, 1000, 1001, 2501}) {
    auto stream = db->sqlSelectStreamed(QStringLiteral("select g from generate_series(1, %1) g").arg(count));
    int next = 1;
    bool inOrder = true;
    while (PgResultPtr batch = stream->Next()) {
      EXPECT_EQ(PQnfields(batch.get()), 1);
      for (int row = 0; row < PQntuples(batch.get()); ++row)
        inOrder = inOrder && QByteArray(PQgetvalue(batch.get(), row, 0)).toInt() == next++;
    }
    EXPECT_TRUE(inOrder) << count;
    EXPECT_EQ(next - 1, count);
    EXPECT_EQ(noTransactionLeft(), "t") << count;
  }
  auto dropped = db->sqlSelectStreamed("select g from generate_series(1, 5000) g");
  ASSERT_TRUE(dropped->Next());
  dropped.reset();
  EXPECT_EQ(noTransactionLeft(), "t");

  ASSERT_TRUE(db->sqlExecute("begin", QStringList{}));
  ASSERT_EQ(scalar(db->sqlSelect("select set_config('relavo.probe', 'bleibt', true)")), "bleibt");
  dropped = db->sqlSelectStreamed("select g from generate_series(1, 5000) g");
  ASSERT_TRUE(dropped->Next());
  ASSERT_TRUE(dropped->Next());
  dropped.reset();
  EXPECT_EQ(scalar(db->sqlSelect("select current_setting('relavo.probe')")), "bleibt");
  EXPECT_EQ(noTransactionLeft(), "f");
  ASSERT_TRUE(db->sqlExecute("commit", QStringList{}));
  EXPECT_EQ(noTransactionLeft(), "t");
}

// Threads that find the connection lost together reconnect once between them, and all get their
// rows.
TEST_F(Connection, ThreadsLosingTheConnectionTogether)
{
  auto db = newConnection(sRole);
  db->connect();
  for (int round = 0; round < 5; ++round) {
    const int before = db->BackendID();
    killBackend(before);
    std::atomic<int> failed{0}, ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        ++ready;
        while (ready < 4)
          std::this_thread::yield();
        try {
          if (scalar(db->sqlSelect(QStringLiteral("select %1").arg(t))) != QString::number(t))
            ++failed;
        } catch (const std::exception&) {
          ++failed;
        }
      });
    }
    for (auto& t : threads)
      t.join();
    EXPECT_EQ(failed, 0) << "round " << round;
    EXPECT_NE(db->BackendID(), before);
    EXPECT_EQ(plainValue(QStringLiteral("select count(*) from pg_stat_activity where usename='%1'").arg(sRole)), "1");
  }
}

// A login role at its connection limit: one reconnect is tried, then the connection counts as
// not available; once a slot is free, connecting works again.
TEST_F(Connection, FullServerGivesOneReconnect)
{
  const QString limited = makeUserRole(QStringLiteral("limited"));
  TestDatabase::instance().execAsSetupRole(QStringLiteral("alter role \"%1\" connection limit 1").arg(limited));
  auto holder = newConnection(limited);
  holder->connect();
  auto second = newConnection(limited);
  try {
    second->connect();
    FAIL() << "connected beyond the limit";
  } catch (const DatabaseConnectionNotAvailableException& e) {
    EXPECT_EQ(e.whyNotConnected(), ConnectFailure::ServerFull);
    EXPECT_EQ(second->errorSQLState(), "53300");
  }
  holder->disconnect();
  ProcessEventsUntil([&] {
    return plainValue(QStringLiteral("select count(*) from pg_stat_activity where usename='%1'").arg(limited)) == "0";
  });
  second->connect();
  EXPECT_TRUE(second->IsConnected());
}

// The small services: schema version, server log, column list, trial runs.
TEST_F(Connection, SmallServices)
{
  setLogin(sRole);
  auto db = DB::getUserConnection(true, true);
  EXPECT_EQ(db->StructureVersion(), plainValue("select structure_version from system where id=1").toInt());

  TestDatabase::instance().exec("delete from rv_log");
  EXPECT_TRUE(db->Log("Zeile mit 'Anführung' und \\"));
  EXPECT_TRUE(db->Log(""));
  EXPECT_EQ(plainValue("select count(*) from rv_log where message is null"), "1");
  EXPECT_EQ(plainValue("select message from rv_log where message is not null"), "Zeile mit 'Anführung' und \\");

  const PgResultPtr columns = db->getFieldSchema("RV_Customers");
  ASSERT_EQ(PQntuples(columns.get()), 4);
  EXPECT_STREQ(PQgetvalue(columns.get(), 0, 0), "id");
  EXPECT_STREQ(PQgetvalue(columns.get(), 2, 0), "unsubscribeurl");
  EXPECT_STREQ(PQgetvalue(columns.get(), 3, 0), "lastcheckedforunsubscribers");

  EXPECT_EQ(db->getConnectionKey(), "0");
  QString otherKey;
  std::thread([&] { otherKey = db->getConnectionKey(); }).join();
  EXPECT_NE(otherKey, "0");
  DB::reset();
}

// The server's log takes so much of a login and no more: a line it refuses (too long, or beyond
// the login's entries of a day) goes to the local log with the reason, the call says so, and the
// session goes on.
TEST_F(Connection, ALineTheServerLogRefusesGoesToTheLocalLog)
{
  setLogin(sRole);
  auto db = DB::getUserConnection(true, true);
  const QString role = QStringLiteral("'") + QString(sRole).replace('\'', QStringLiteral("''")) + '\'';
  QStringList logged;
  const auto previous = ExceptionHelpers::SetLogSink([&logged](const QString& line) { logged << line; });
  const auto restore = qScopeGuard([&] {
    ExceptionHelpers::SetLogSink(previous);
    TestDatabase::instance().exec("delete from rv_log_written where usename = " + role);
  });

  EXPECT_FALSE(db->Log(QString(10001, u'x')));
  TestDatabase::instance().exec("insert into rv_log_written values (" + role +
                                ", now(), 1000, 0) on conflict (usename) do update set since = now(), entries = 1000");
  EXPECT_FALSE(db->Log(QStringLiteral("Zeile über den Tag hinaus")));
  ASSERT_EQ(logged.size(), 2);
  EXPECT_TRUE(
    logged[0].startsWith(QStringLiteral("Serverprotokoll: Ein Eintrag des Protokolls hat höchstens 10 000 "
                                        "Zeichen, dieser hat 10001.\n")))
    << logged[0].toStdString();
  EXPECT_TRUE(logged[1].startsWith(QStringLiteral("Serverprotokoll: Das Protokoll nimmt von ")))
    << logged[1].toStdString();
  EXPECT_TRUE(logged[1].endsWith(QStringLiteral("\nZeile über den Tag hinaus"))) << logged[1].toStdString();
  EXPECT_EQ(plainValue("select count(*) from rv_log where message like 'Zeile über%' or length(message) > 10000"), "0");

  TestDatabase::instance().exec("update rv_log_written set since = now() - interval '24 hours' where usename = " +
                                role);
  EXPECT_TRUE(db->Log(QStringLiteral("am nächsten Tag")));
  EXPECT_EQ(plainValue("select count(*) from rv_log where message = 'am nächsten Tag' and usename = " + role), "1");
  DB::reset();
}

// libpq would fill an empty login name, host or database from the environment (here PGUSER
// names the superuser, who may log in without a password): an empty value is refused, and no
// variable of libpq's environment reaches a connection.
TEST_F(Connection, EmptyValuesAndTheEnvironmentNeverChooseTheLogin)
{
  TestDatabase& test = TestDatabase::instance();
  struct Case
  {
    const char* name;
    QString host, database, user;
  };
  const Case cases[] = {
    {"no login name", test.host(), test.databaseName(), QString()},
    {"no host", QString(), test.databaseName(), sRole},
    {"no database", test.host(), QString(), sRole},
  };
  auto setEnvironment = [&] {
    qputenv("PGUSER", test.setupUser().toUtf8());
    qputenv("PGHOST", test.host().toUtf8());
    qputenv("PGPORT", QByteArray::number(test.port()));
    qputenv("PGDATABASE", test.databaseName().toUtf8());
    qputenv("PGOPTIONS", "-c search_path=pg_catalog -c work_mem=77kB");
    qputenv("PGTZ", "America/New_York");
    qputenv("PGAPPNAME", "fremd");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setEnvironment();
    auto db = std::make_shared<cPGDatabase>(
      std::make_unique<cInternalPGDatabase>(c.host, test.port(), c.database, c.user, kTestPassword));
    try {
      db->connect();
      ADD_FAILURE() << "connected as " << scalar(db->sqlSelect("select session_user")).toStdString();
    } catch (const DatabaseConnectionNotAvailableException& e) {
      EXPECT_EQ(e.errorMessage(), "Server, Datenbank und Benutzername müssen angegeben sein.");
    }
  }
  setEnvironment();
  auto db = newConnection(sRole);
  db->connect();
  EXPECT_EQ(scalar(db->sqlSelect("select session_user")), sRole);
  EXPECT_EQ(scalar(db->sqlSelect("show work_mem")), "4MB");
  EXPECT_EQ(scalar(db->sqlSelect("show timezone")), "Europe/Berlin");
  EXPECT_EQ(scalar(db->sqlSelect("show search_path")), "\"$user\", public");
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("PGUSER"));
}

// A trial run leaves nothing behind, also when the checked text tries to end the trial
// transaction: the server refuses transaction control inside the trial. An error keeps its own
// context but not the trial's.
TEST_F(Connection, TrialRunCannotBecomeReal)
{
  setLogin(sRole);
  TestDatabase::instance().exec("delete from conn_script");
  struct Case
  {
    QString sql;
    int code;
    QString says;
  };
  const Case cases[] = {
    {"insert into conn_script values (5)", 0, {}},
    {"insert into conn_script values (6); insert into conn_script values (7)", 0, {}},
    {"insert into conn_script values (NULL)", 23502, "null"},
    {"insert into conn_script values (8); commit", 0, {}},
    {"insert into conn_script values (9); COMMIT; insert into conn_script values (10)", 0, {}},
    {"rollback; insert into conn_script values (11)", 0, {}},
    {"end; insert into conn_script values (12)", 0, {}},
    {"select conn_outer()", 0, "innen kaputt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    const cError result = DB::DB_SQLCheck(c.sql);
    const bool transactionControl =
      c.sql.contains("commit", Qt::CaseInsensitive) || c.sql.startsWith("rollback") || c.sql.startsWith("end");
    EXPECT_EQ(result.IsAnError(), c.code != 0 || transactionControl || !c.says.isEmpty());
    if (c.code != 0) {
      EXPECT_EQ(result.mErrorCode, c.code);
    }
    if (!c.says.isEmpty()) {
      EXPECT_TRUE(result.mErrorMessage.contains(c.says)) << result.mErrorMessage.toStdString();
    }
    EXPECT_FALSE(result.mErrorMessage.contains("f_sql_check")) << result.mErrorMessage.toStdString();
    EXPECT_FALSE(result.mErrorMessage.contains(c.sql)) << result.mErrorMessage.toStdString();
    EXPECT_EQ(plainValue("select count(*) from conn_script"), "0");
  }
  // The error of a nested function keeps the lines that tell where it came from.
  EXPECT_TRUE(DB::DB_SQLCheck("select conn_outer()").mErrorMessage.contains("conn_inner"));
  EXPECT_TRUE(DB::DB_SQLCheck("").IsNoError());
  EXPECT_TRUE(DB::DB_SQLExecute("insert into conn_script values (13)"));
  EXPECT_EQ(plainValue("select count(*) from conn_script"), "1");
  DB::reset();
}

// Bound values reach the server as the literal forms write them: a NUL is dropped instead of
// cutting the value, a lone surrogate becomes U+FFFD; a null text is NULL.
TEST_F(Connection, BoundValuesAreWrittenAsTheLiteralsAre)
{
  auto db = newConnection(sRole);
  db->connect();
  struct Case
  {
    const char* name;
    QString value;
    QString stored;
  };
  const Case cases[] = {
    {"NUL inside", QString::fromUtf16(u"vor\u0000nach", 8), "vornach"},
    {"lone surrogate", QString::fromUtf16(u"a\xD800z", 3), QString::fromUtf16(u"a\uFFFDz")},
    {"umlauts and quotes", "Grüße 'x' \"y\" \\", "Grüße 'x' \"y\" \\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scalar(db->sqlSelect("select $1::text", {c.value})), c.stored);
    const auto prepared = db->PrepareBindAndSelect("select $1::text", {c.value});
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->text(1), c.stored);
  }
  EXPECT_EQ(scalar(db->sqlSelect("select coalesce($1::text, 'leer')", {QString()})), "leer");

  // A list as one array parameter: each element whole, whatever it holds; an empty one is NULL.
  const QStringList list{"a\"b", "c\\d", "", "x,y", "{z}", " s ", "NULL", QString::fromUtf16(u"ü\xD800", 2)};
  EXPECT_EQ(scalar(db->sqlSelect("select array_to_json($1::text[])::text",
                                 {StringExtensions::getAsSQLArrayParameterText(list)})),
            QString::fromUtf16(u"[\"a\\\"b\",\"c\\\\d\",null,\"x,y\",\"{z}\",\" s \",\"NULL\",\"ü\uFFFD\"]"));
  EXPECT_EQ(scalar(db->sqlSelect("select cardinality($1::text[])", {StringExtensions::getAsSQLArrayParameterText({})})),
            "0");
}
