// The update checker and its HTTP client against the local HTTPS test server.
#include "HttpsTestServer.h"
#include "ProcessEventsUntil.h"
#include "TestSigningKey.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/HttpsClient.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/WebServiceSettings.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "update/HTTPSSocket.h"
#include "update/UpdateChecker.h"
#include "update/UpdaterException.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterVersions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Updater;

namespace {

// The permission bits of owner, group and others; Qt's "user" bits repeat the owner's here.
const QFile::Permissions kOwnerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                            QFile::ExeOther;

using Answer = UserInterfaceService::ConfirmAnswer;

// Records what the checker offers instead of opening a window.
class RecordingWindowHost : public IF_UpdateWindowHost
{
public:
  bool UpdateWindowIsOpen() const override { return open; }
  void ChooseUpdate(std::shared_ptr<UpdateChecker>, const QList<std::shared_ptr<UpdateInformation>>& updates) override
  {
    offered.clear();
    for (const auto& u : updates)
      offered.append(u->Version);
  }
  bool open = false;
  QStringList offered;
};

QJsonObject entry(const QString& version, const QString& minimum = {}, bool withHash = true)
{
  QJsonObject binary{{"URL", "https://example.org/relavo-" + version + ".zip"}, {"ExecutableName", "relavo"}};
  if (withHash)
    binary.insert("Hash", "0123456789ABCDEF0123456789ABCDEF");
  QJsonObject e{{"AppName", "Relavo"}, {"Version", version}, {"LinuxBinary", binary}};
  if (!minimum.isEmpty())
    e.insert("MinimumRequiredVersion", minimum);
  return e;
}

QByteArray list(const QJsonArray& entries) { return QJsonDocument(entries).toJson(QJsonDocument::Indented); }

class Checker : public ::testing::Test
{
protected:
  void SetUp() override
  {
    server.startTest();
    setAppVersion(1, 2, 0, Final, 0);
    QDir(sandbox.path()).mkpath("app");
    setExecutableFile(sandbox.filePath("app/relavo"));
    previousHost = UpdateChecker::setWindowHost(host);
  }
  void TearDown() override
  {
    UpdateChecker::setWindowHost(previousHost);
    setExecutableFile(QString());
    WebServiceSettings::reset();
  }

  static TestSigningKey& key()
  {
    static TestSigningKey k;
    return k;
  }
  void publish(const QByteArray& body, int status = 200)
  {
    server.route("/updates", {{"status", status}, {"body_b64", QString::fromLatin1(body.toBase64())}});
  }
  std::shared_ptr<UpdateChecker> checker()
  {
    auto c = UpdateChecker::Create(sandbox.filePath("prefs"), "Updater_Preferences");
    c->ServerPublicRSAKey = key().publicKeyHex();
    c->UpdateURL = server.httpsUrl("/updates");
    c->TimeoutSeconds = 2;
    return c;
  }
  int fetches() const { return server.requests().size(); }

  HttpsTestServer& server = HttpsTestServer::instance();
  QTemporaryDir sandbox;
  std::shared_ptr<RecordingWindowHost> host = std::make_shared<RecordingWindowHost>();
  std::shared_ptr<IF_UpdateWindowHost> previousHost;
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
};

TEST_F(Checker, ASignedListIsOffered)
{
  publish(key().sign(list({entry("1.3"), entry("1.10")})));
  auto c = checker();
  c->Execute();
  EXPECT_EQ(c->Result(), UpdateChecker::Offered);
  EXPECT_EQ(host->offered, QStringList({"1.3", "1.10"}));
  EXPECT_TRUE(ui->confirmations().empty());
}

TEST_F(Checker, FailuresAskToTryAgain)
{
  const QByteArray good = list({entry("1.3")});
  struct Case
  {
    const char* name;
    QByteArray body;
    QString explanation;
  };
  const Case cases[] = {
    {"marker in lower case", "updater " + key().sign(good).mid(5), "The update packet signature marker was incorrect."},
    {"bad signature", key().sign(good).replace("1.3", "1.4"),
     "The RSA signature of the update packet cannot be verified."},
    {"empty answer", "", "No update data was available."},
    {"not a list", key().sign("{\"Version\": 1}"), "Not a list of versions. The update data cannot be read."},
    {"malformed minimum", key().sign(list({entry("1.3", "x1")})),
     "Version is not properly formatted: x1 The update data cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.body);
    server.clearRequests();
    ui->answerConfirm(Answer::Action);     // Try Again: fetched once more
    ui->answerConfirm(Answer::Alternate);  // Later
    const std::size_t before = ui->confirmations().size();
    auto checkerUnderTest = checker();
    checkerUnderTest->Execute();
    EXPECT_EQ(checkerUnderTest->Result(), UpdateChecker::ErrorOrDeclined);
    EXPECT_EQ(fetches(), 2);
    ASSERT_EQ(ui->confirmations().size(), before + 2);
    // A copy: confirmations() answers a fresh list, which is gone after this line.
    const auto asked = ui->confirmations().back();
    EXPECT_EQ(asked.message, "An error has occurred. Would you like to try again now or later?");
    EXPECT_EQ(asked.explanation, c.explanation);
    EXPECT_EQ(asked.actionCaption, "Try Again");
    EXPECT_EQ(asked.alternateCaption, "Later");
  }
}

TEST_F(Checker, NotFoundOffersNothingWithoutADialog)
{
  publish("gone", 404);
  auto c = checker();
  c->Execute();
  EXPECT_EQ(c->Result(), UpdateChecker::NothingToOffer);
  EXPECT_TRUE(ui->confirmations().empty());

  // Without the error dialog allowed, a failure ends the check at once.
  publish("no document");
  c->AllowedInteraction = 0;
  c->Execute();
  EXPECT_EQ(c->Result(), UpdateChecker::ErrorOrDeclined);
  EXPECT_TRUE(ui->confirmations().empty());
}

TEST_F(Checker, AStallReturnsNothingWithoutHanging)
{
  server.route("/slow", {{"body", "RVUP 00\r\n[]"}, {"stall", 8}, {"stall_after", 4}});
  HTTPSSocket socket;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(socket.get(server.httpsUrl("/slow"), 1), "");
  EXPECT_LT(clock.elapsed(), 3000);
}

// A server that asks for credentials: the socket's handler is asked with the realm and may fill
// them in, after which the request goes once more; without a handler the address's own
// credentials are offered.
TEST_F(Checker, TheSocketAnswersADemandForCredentials)
{
  server.route("/geheim", {{"auth", "anna:pass wort"}, {"body", "drin"}});
  HTTPSSocket socket;
  EXPECT_NE(socket.get(server.httpsUrl("/geheim"), 2), "drin");
  EXPECT_EQ(socket.HTTPStatusCode(), 401);

  QStringList realms;
  socket.AuthenticationRequired = [&](const QString& realm, const HTTPSSocket::Headers&, QString& user,
                                      QString& password) {
    realms << realm;
    user = "anna";
    password = "pass wort";
    return true;
  };
  EXPECT_EQ(socket.get(server.httpsUrl("/geheim"), 2), "drin");
  EXPECT_EQ(socket.HTTPStatusCode(), 200);
  EXPECT_EQ(realms, QStringList({"test"}));

  socket.AuthenticationRequired = [](const QString&, const HTTPSSocket::Headers&, QString&, QString&) { return false; };
  socket.get(server.httpsUrl("/geheim"), 2);
  EXPECT_EQ(socket.HTTPStatusCode(), 401);

  HTTPSSocket plain;
  const QString withCredentials = server.httpsUrl("/geheim").replace("https://", "https://anna:pass%20wort@");
  EXPECT_EQ(plain.get(withCredentials, 2), "drin");
}

TEST_F(Checker, ChoosesWhatThisInstallationMayTake)
{
  struct Case
  {
    const char* name;
    QJsonArray entries;
    QStringList skipped;
    std::int64_t allowedStage;
    UpdateChecker::ResultType result;
    QStringList offered;
  };
  const Case cases[] = {
    {"running version is not offered", {entry("1.2")}, {}, 0, UpdateChecker::NothingToOffer, {}},
    {"skipped alone", {entry("1.3")}, {"1.3"}, 0, UpdateChecker::AllSkipped, {}},
    {"skipped and a required one",
     {entry("1.3"), entry("1.4", "1.3")},
     {"1.3"},
     0,
     UpdateChecker::OfferedAndRequired,
     {"1.4"}},
    {"skipped but required", {entry("1.3", "1.3")}, {"1.3"}, 0, UpdateChecker::OfferedAndRequired, {"1.3"}},
    {"alpha below the allowed stage", {entry("1.5a1"), entry("1.5b1")}, {}, 2, UpdateChecker::Offered, {"1.5b1"}},
    {"without hash", {entry("1.6", {}, false)}, {}, 0, UpdateChecker::NothingToOffer, {}},
    {"invalid version", {entry("1.7.1.1")}, {}, 0, UpdateChecker::NothingToOffer, {}},
    {"no Linux download",
     {QJsonObject{{"AppName", "Relavo"}, {"Version", "1.8"}}},
     {},
     0,
     UpdateChecker::NothingToOffer,
     {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(key().sign(list(c.entries)));
    host->offered.clear();
    auto checkerUnderTest = checker();
    checkerUnderTest->ResetIgnored();
    for (const QString& v : c.skipped)
      checkerUnderTest->IgnoreVersion(v);
    checkerUnderTest->AllowedStage = c.allowedStage;
    checkerUnderTest->Execute();
    EXPECT_EQ(checkerUnderTest->Result(), c.result);
    EXPECT_EQ(host->offered, c.offered);
  }
  EXPECT_TRUE(ui->confirmations().empty());
}

TEST_F(Checker, GuardsBeforeAnyRequest)
{
  publish(key().sign(list({entry("1.3")})));
  host->open = true;
  auto c = checker();
  c->Execute();
  EXPECT_EQ(c->Result(), UpdateChecker::WindowOpen);
  host->open = false;

  c->UpdateURL = "  ";
  try {
    c->Execute();
    ADD_FAILURE() << "no exception";
  } catch (const UpdaterException& e) {
    EXPECT_EQ(e.message(), "The update URL is missing.");
    EXPECT_EQ(e.Stack().last(), "Updater.UpdateChecker.Execute");
  }
  EXPECT_EQ(fetches(), 0);
}

TEST_F(Checker, SkippedVersionsSurviveAndADamagedFileIsReplaced)
{
  const QString file = sandbox.filePath("prefs/Updater_Preferences");
  {
    auto c = checker();
    c->IgnoreVersion("1.3");
    c->IgnoreVersion("1.3");
    c->IgnoreVersion("");
  }
  EXPECT_EQ(checker()->IgnoredVersions(), QStringList({"1.3"}));
  // Like every file in the user's settings folder, the user's alone.
  EXPECT_EQ(QFile::permissions(file) & kOwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);

  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("{\"IgnoreVersionsPref\": [");
  damaged.close();
  QStringList log;
  const auto previous = ExceptionHelpers::SetLogSink([&](const QString& line) { log.append(line); });
  {
    auto c = checker();
    EXPECT_TRUE(c->IgnoredVersions().isEmpty());
  }
  ExceptionHelpers::SetLogSink(previous);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("Updater_Preferences"));
  ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
  EXPECT_EQ(QJsonDocument::fromJson(damaged.readAll()).object()["IgnoreVersionsPref"].toArray().size(), 0);
}

class Socket : public Checker
{};

TEST_F(Socket, SecureFlagPortAndCredentialsFromTheAddress)
{
  struct Case
  {
    const char* url;
    bool force;
    bool secure;
    int port;
    const char* user;
  };
  const Case cases[] = {
    {"https://host/a", false, true, 443, ""},
    {"http://host/a", false, false, 80, ""},
    {"http://host/a", true, true, 443, ""},
    {"https://anna:p%40ss@host/a", false, true, 443, "anna"},
    {"https://anna:@host/a", false, true, 443, "anna"},
    {"https://anna@host/a", false, true, 443, ""},
    {"  https://anna:x@host/a", false, true, 443, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HTTPSSocket socket;
    socket.ForceSecure = c.force;
    socket.SetSecure(c.url);
    EXPECT_EQ(socket.Secure(), c.secure);
    EXPECT_EQ(socket.Port(), c.port);
    EXPECT_EQ(socket.Username(), c.user);
  }
}

TEST_F(Socket, CredentialsAnswerAChallengeOnlyOverHttps)
{
  server.route("/private", {{"auth", "anna:p@ss"}, {"body", "inside"}});
  const QString https = server.httpsUrl("/private").replace("https://", "https://anna:p%40ss@");
  HTTPSSocket socket;
  EXPECT_EQ(socket.get(https, 2), "inside");
  EXPECT_EQ(socket.HTTPStatusCode(), 200);

  WebServiceSettings::setAllowPlainHttp(true);
  server.clearRequests();
  socket.get(server.httpUrl("/private").replace("http://", "http://anna:p%40ss@"), 2);
  EXPECT_EQ(socket.HTTPStatusCode(), 401);
  for (const QJsonValue& r : server.requests())
    EXPECT_EQ(r.toObject()["authorization"].toString(), "");
}

TEST_F(Socket, FollowsRedirectionsWithinLimits)
{
  for (int i = 1; i <= 6; ++i)
    server.route(QString("/r%1").arg(i),
                 {{"status", 302}, {"headers", QJsonObject{{"Location", QString("/r%1").arg(i + 1)}}}});
  HTTPSSocket socket;
  EXPECT_EQ(socket.getRedirectAddress(server.httpsUrl("/r1"), 2, 5), server.httpsUrl("/r6"));
  EXPECT_EQ(server.requests().size(), 5);
  EXPECT_EQ(socket.getRedirectAddress("", 2, 5), "");

  server.route("/ok", {{"status", 200}, {"headers", QJsonObject{{"Location", "/elsewhere"}}}});
  server.route("/tofile", {{"status", 301}, {"headers", QJsonObject{{"Location", "file:///etc/passwd"}}}});
  server.route("/down", {{"status", 301}, {"headers", QJsonObject{{"Location", server.httpUrl("/x")}}}});
  for (const char* stays : {"/ok", "/tofile", "/down"}) {
    SCOPED_TRACE(stays);
    EXPECT_EQ(socket.getRedirectAddress(" " + server.httpsUrl(stays) + " ", 2, 5), server.httpsUrl(stays));
  }
}

// The forms of request nothing in the program calls pass the address on prepared as every other
// request does (credentials taken out and offered when asked, https only), with the method named,
// and each answers in its own way: a signal for those that do not wait, a file or the body for
// those that do.
TEST_F(Socket, EveryFormOfRequestPassesOnTheAddressItPrepared)
{
  server.route("/seite", {{"auth", "anna:p@ss"}, {"body", "Seite"}, {"headers", QJsonObject{{"X-Art", "Kopf"}}}});
  const QString page = server.httpsUrl("/seite");
  const QString withCredentials = QString(page).replace("https://", "https://anna:p%40ss@");
  HTTPSSocket socket;
  struct Received
  {
    QString url;
    long status = 0;
    QByteArray body;
    QByteArray header;
    int count = 0;
  } received;
  const auto kind = [](const HTTPSSocket::Headers& headers) {
    HttpsResponse response;
    response.headers = headers;
    return response.header("X-Art");
  };
  QObject::connect(&socket, &HTTPSSocket::PageReceived,
                   [&](const QString& url, long status, const HTTPSSocket::Headers& headers, const QByteArray& body) {
                     received = {url, status, body, kind(headers), received.count + 1};
                   });
  QObject::connect(&socket, &HTTPSSocket::HeadersReceived,
                   [&](const QString& url, long status, const HTTPSSocket::Headers& headers) {
                     received = {url, status, {}, kind(headers), received.count + 1};
                   });
  QObject::connect(
    &socket, &HTTPSSocket::DownloadComplete,
    [&](const QString& url, long status, const HTTPSSocket::Headers&, const QString& file) {
      QFile f(file);
      received = {url, status, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), {}, received.count + 1};
    });
  int errors = 0;
  QObject::connect(&socket, &HTTPSSocket::Error, [&](int) { ++errors; });
  const auto answered = [&] {
    const int before = received.count;
    return ProcessEventsUntil([&] { return received.count > before || errors > 0; }, 10000) && errors == 0;
  };
  const auto lastMethod = [&] { return server.requests().last().toObject()["method"].toString(); };

  socket.get(withCredentials);
  ASSERT_TRUE(answered());
  EXPECT_EQ(received.url, withCredentials);
  EXPECT_EQ(received.status, 200);
  EXPECT_EQ(received.body, "Seite");
  EXPECT_EQ(received.header, "Kopf");
  EXPECT_EQ(lastMethod(), "GET");

  socket.getHeaders(withCredentials);
  ASSERT_TRUE(answered());
  EXPECT_EQ(received.status, 200);
  EXPECT_EQ(received.header, "Kopf");
  EXPECT_EQ(lastMethod(), "HEAD");

  socket.SendRequest("DELETE", withCredentials);
  ASSERT_TRUE(answered());
  EXPECT_EQ(received.body, "Seite");
  EXPECT_EQ(lastMethod(), "DELETE");

  const QString file = sandbox.filePath("antwort");
  socket.SendRequest("PUT", withCredentials, file);
  ASSERT_TRUE(answered());
  EXPECT_EQ(received.body, "Seite");
  EXPECT_EQ(lastMethod(), "PUT");

  EXPECT_EQ(socket.SendRequest("OPTIONS", withCredentials, 2), "Seite");
  EXPECT_EQ(lastMethod(), "OPTIONS");
  EXPECT_EQ(socket.HTTPStatusCode(), 200);

  // A file asked for with a handler's credentials holds the answer alone, not the refusal before.
  socket.AuthenticationRequired = [](const QString&, const HTTPSSocket::Headers&, QString& user, QString& password) {
    user = "anna";
    password = "p@ss";
    return true;
  };
  QFile::remove(file);
  EXPECT_TRUE(socket.get(page, file, 2));
  EXPECT_EQ(socket.HTTPStatusCode(), 200);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "Seite");
  written.close();
  EXPECT_TRUE(socket.SendRequest("post", page, file, 2));
  EXPECT_EQ(lastMethod(), "POST");

  // No request leaves for a method that is no name of one, nor over plain http.
  server.clearRequests();
  EXPECT_EQ(socket.SendRequest("GET /x HTTP/1.1\r\nX-Eingeschoben: 1\r\n", page, 2), "");
  EXPECT_FALSE(socket.SendRequest("DEL ETE", page, file, 2));
  socket.get(server.httpUrl("/seite"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return errors > 0; }));
  EXPECT_EQ(server.requests().size(), 0);
}

}  // namespace
