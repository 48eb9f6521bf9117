// The web client and the signed documents, against the local HTTPS test server.
#include "HttpsTestServer.h"
#include "TestSigningKey.h"
#include "foundation/HttpsClient.h"
#include "foundation/HttpsDownloadTask.h"
#include "foundation/SignedDocument.h"
#include "foundation/TransferFailure.h"
#include "foundation/WebServiceSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace {

class WebClient : public ::testing::Test
{
protected:
  // The route table and the request log belong to a server shared by the tests, and several tests
  // count requests() or expect it empty, so startTest() has to run before a test sets up its
  // routes.
  void SetUp() override { server.startTest(); }
  // WebServiceSettings is set through static calls. Without the reset, a foreign authority file or
  // the permission for plain HTTP would carry over into the next test.
  void TearDown() override { WebServiceSettings::reset(); }

  // Goes through HttpsClient::perform, which returns the finished response, so a test can check it
  // on the next line. Tests that need a total limit, a progress callback or a sink build their own
  // Request.
  static HttpsResponse get(const QString& url, const QString& user = {}, const QString& password = {})
  {
    HttpsClient::Request request;
    request.url = url;
    request.userName = user;
    request.password = password;
    // Two seconds keep the stall tests short. The number is also part of an expected message ("hat
    // 2 Sekunden lang nichts geschickt"), so changing it here means changing that text too.
    request.stalledSeconds = 2;
    return HttpsClient::perform(request);
  }

  // A reference to the single instance: each test gets a new fixture but talks to the same server.
  HttpsTestServer& server = HttpsTestServer::instance();
};

TEST_F(WebClient, VerifiesThePeerAgainstTheConfiguredAuthority)
{
  server.route("/doc", {{"body", "hello"}});
  const HttpsResponse ok = get(server.httpsUrl("/doc"));
  EXPECT_TRUE(ok.completed()) << ok.errorText.toStdString();
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello");

  // A certificate from an authority we do not trust is no answer at all.
  WebServiceSettings::setCertificateAuthorityFile(server.otherCaFile());
  // Same route and same URL as before; only the authority file differs, so the refusal can come
  // from nothing but the certificate check. The body must stay empty, so that no caller can use
  // data from an unverified peer.
  const HttpsResponse refused = get(server.httpsUrl("/doc"));
  EXPECT_FALSE(refused.completed());
  EXPECT_TRUE(refused.body.isEmpty());
}

TEST_F(WebClient, PlainHttpOnlyWhereTheInstallationAllowsIt)
{
  server.route("/doc", {{"body", "plain"}});
  EXPECT_FALSE(get(server.httpUrl("/doc")).completed());
  // An empty log shows that the client refused the address before sending anything, not after
  // reading the answer.
  EXPECT_TRUE(server.requests().isEmpty());
  // libcurl itself can read file: addresses, so without a limit on the schemes a URL could return
  // a local file as if it were a web answer.
  EXPECT_FALSE(get("file:///etc/passwd").completed());

  WebServiceSettings::setAllowPlainHttp(true);
  EXPECT_EQ(get(server.httpUrl("/doc")).body, "plain");
}

TEST_F(WebClient, CredentialsAnswerAChallengeButNeverTravelInTheClear)
{
  server.route("/private", {{"auth", "anna:geheim"}, {"body", "secret page"}});
  const HttpsResponse secure = get(server.httpsUrl("/private"), "anna", "geheim");
  EXPECT_EQ(secure.status, 200);
  EXPECT_EQ(secure.body, "secret page");
  // Asked first without, then answered on the 401.
  const QJsonArray asked = server.requests();
  // Has to stop the test on a mismatch, because the next lines index both entries. Two requests
  // are expected: one without credentials that draws the 401, and one that answers it.
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].toObject()["authorization"].toString(), "");
  EXPECT_TRUE(asked[1].toObject()["authorization"].toString().startsWith("Basic "));

  // Drops the two HTTPS requests, one of which rightly carries a Basic header; the loop below
  // would otherwise trip over it.
  server.clearRequests();
  WebServiceSettings::setAllowPlainHttp(true);
  const HttpsResponse plain = get(server.httpUrl("/private"), "anna", "geheim");
  // The 401 proves that the request did reach the server over plain HTTP, so the loop below has at
  // least one entry to look at. The client leaves the challenge unanswered although it was given a
  // name and password.
  EXPECT_EQ(plain.status, 401);
  for (const QJsonValue& r : server.requests())
    EXPECT_EQ(r.toObject()["authorization"].toString(), "");
}

TEST_F(WebClient, AStalledAnswerGivesUpAfterTheTimeOut)
{
  server.route("/slow", {{"body", "0123456789"}, {"stall", 8}, {"stall_after", 2}});
  QElapsedTimer clock;
  clock.start();
  const HttpsResponse r = get(server.httpsUrl("/slow"));
  EXPECT_FALSE(r.completed());
  // The limit lies between the two outcomes: giving up after 2 silent seconds ends well below 4000
  // ms, while waiting out the 8 second pause would not.
  EXPECT_LT(clock.elapsed(), 4000);
}

// A byte every half second is never a stall: only the whole exchange's time-out ends it, and the
// answer says why it ended.
TEST_F(WebClient, AServerThatTricklesEndsAtTheTotalTimeOut)
{
  // 200 bytes at one per half second would take about 100 seconds, so the exchange cannot finish
  // by itself within the limits used below.
  server.route("/trickle", {{"body", QString(200, u'x')}, {"trickle", 0.5}});
  HttpsClient::Request request;
  request.url = server.httpsUrl("/trickle");
  request.stalledSeconds = 2;
  // Each gap of 0.5 seconds is below the stall limit of 2, so this limit of 3 seconds is the one
  // that strikes.
  request.totalSeconds = 3;
  QElapsedTimer clock;
  clock.start();
  const HttpsResponse r = HttpsClient::perform(request);
  EXPECT_FALSE(r.completed());
  EXPECT_EQ(r.failure, HttpsResponse::Failure::TimedOut);
  EXPECT_LT(clock.elapsed(), 8000);

  // The progress answer false ends it at once, as cancelled.
  request.totalSeconds = 30;
  // With two bytes a second the callback turns false after about 1.5 seconds. The total limit was
  // raised to 30 just before, so that Cancelled cannot be confused with TimedOut.
  request.progress = [](qint64 received, qint64) { return received < 3; };
  clock.restart();
  const HttpsResponse cancelled = HttpsClient::perform(request);
  EXPECT_EQ(cancelled.failure, HttpsResponse::Failure::Cancelled);
  EXPECT_LT(clock.elapsed(), 8000);

  EXPECT_EQ(get("https://127.0.0.1:1/").failure, HttpsResponse::Failure::Unreachable);
}

// Why an exchange did not complete is said in German from libcurl's code, whatever the library's
// own words were ("Could not resolve host: …").
TEST_F(WebClient, AFailedExchangeIsToldInGermanNotInTheTransferLibrarysWords)
{
  server.route("/doc", {{"body", "hello"}});
  server.route("/slow", {{"body", "0123456789"}, {"stall", 8}, {"stall_after", 2}});
  // The expected sentences take the server's name from the same function as the code under test,
  // so they hold for whatever address the test server has.
  const QString place = TransferFailure::PlaceOf(server.httpsUrl("/"));
  const struct
  {
    const char* what;
    QString url;
    QString caFile;
    QString says;
  } cases[] = {
    {"an unknown host",
     "https://nothing.invalid/doc",
     {},
     "Der Server nothing.invalid ist nicht erreichbar: sein Name ist unbekannt."},
    {"a closed port",
     "https://127.0.0.1:1/doc",
     {},
     "Der Server 127.0.0.1:1 ist nicht erreichbar: er nimmt keine Verbindung an."},
    {"an untrusted certificate", server.httpsUrl("/doc"), server.otherCaFile(),
     "Der Server " + place + " weist sich nicht mit einem vertrauenswürdigen Zertifikat aus."},
    {"a stall",
     server.httpsUrl("/slow"),
     {},
     "Der Server " + place + " hat 2 Sekunden lang nichts geschickt; die Übertragung wurde aufgegeben."},
    {"plain http",
     server.httpUrl("/doc"),
     {},
     "Die Adresse " + server.httpUrl("/doc") + " ist nicht erlaubt: nur https wird gesprochen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew in every round: the foreign authority of the certificate case would otherwise make
    // the stall case after it fail for the wrong reason.
    WebServiceSettings::setCertificateAuthorityFile(c.caFile.isEmpty() ? server.caFile() : c.caFile);
    const HttpsResponse r = get(c.url);
    ASSERT_FALSE(r.completed());
    EXPECT_EQ(r.errorText, c.says);
    // Looks up libcurl's own wording for the very code this response carries and makes sure that
    // none of it shows through, in whatever case it is written.
    EXPECT_FALSE(
      r.errorText.contains(QString::fromUtf8(curl_easy_strerror(CURLcode(r.curlCode))), Qt::CaseInsensitive));
  }
}

// A download whose file cannot be written names the file and says why, as any file that cannot be
// written does: one that cannot be made, and one whose disk fills as the data comes.
TEST_F(WebClient, ADownloadWhoseFileCannotBeWrittenNamesItAndWhy)
{
  // 64 KiB is more than QFile holds back in its write buffer, so in the second half the data
  // really reaches the device while the transfer runs.
  server.route("/doc", {{"body", QString(64 * 1024, u'x')}});
  QTemporaryDir folder;
  HttpsClient::Request request;
  request.url = server.httpsUrl("/doc");
  request.stalledSeconds = 5;

  // The folder "fehlt" is never created, so the file cannot be opened at all.
  HttpsDownloadTask download(request, folder.filePath("fehlt/karte.png"));
  QSignalSpy failed(&download, &HttpsDownloadTask::failed);
  download.Start();
  // QSignalSpy::wait() sees only signals emitted while it runs. The task must therefore report the
  // failure from the event loop and not from within Start().
  ASSERT_TRUE(failed.wait(30000));
  EXPECT_EQ(failed.front().at(1).toString(),
            "Die Datei „karte.png“ konnte nicht geschrieben werden: Den Ordner gibt es nicht.");

  // Linux lets this device be opened for writing but fails every write with "no space left".
  // Opening succeeds, so the error can arise only once data arrives.
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  // The request holds a plain pointer, so the file must stay open and alive until perform()
  // returns.
  request.sink = &full;
  const HttpsResponse r = HttpsClient::perform(request);
  ASSERT_FALSE(r.completed());
  EXPECT_EQ(r.errorText,
            "Die Datei „full“ konnte nicht geschrieben werden: Auf dem Datenträger ist kein Platz mehr frei.");
}

TEST_F(WebClient, RedirectsAreReportedNotFollowed)
{
  server.route("/moved", {{"status", 302}, {"headers", QJsonObject{{"Location", "file:///etc/passwd"}}}});
  const HttpsResponse r = get(server.httpsUrl("/moved"));
  EXPECT_EQ(r.status, 302);
  // The header is found by its lower-case name although the route spells it "Location". The target
  // is handed over as text; following it would let a server choose which address, even a local
  // file, the client opens next.
  EXPECT_EQ(r.header("location"), "file:///etc/passwd");
}

TEST(TransferFailure, AStallSaysItsSecondsInTheirNumber)
{
  const TransferFailure::Peer peer{QStringLiteral("Server"), QStringLiteral("example.org")};
  // The third argument is the number of silent seconds. 1 must give "Sekunde", 15 "Sekunden".
  EXPECT_EQ(TransferFailure::Reason(CURLE_OPERATION_TIMEDOUT, peer, 1),
            "Der Server example.org hat 1 Sekunde lang nichts geschickt; die Übertragung wurde aufgegeben.");
  EXPECT_EQ(TransferFailure::Reason(CURLE_OPERATION_TIMEDOUT, peer, 15),
            "Der Server example.org hat 15 Sekunden lang nichts geschickt; die Übertragung wurde aufgegeben.");
}

TEST(FormEncoding, EncodesEveryNameAndValue)
{
  // A blank becomes "+", so a real plus sign must become %2B to stay distinct. "&", "=" and "%"
  // are escaped because they structure the form itself, and an empty value keeps its "=".
  EXPECT_EQ(HttpsClient::formEncode({{"a b", "x+y&z=%"}, {"leer", ""}}), "a+b=x%2By%26z%3D%25&leer=");
  // Letters outside ASCII are escaped byte by byte from UTF-8: ä is C3 A4, ö is C3 B6. The marks ~
  // . _ - stay as they are.
  EXPECT_EQ(HttpsClient::formEncode({{"t", "äö~._-"}}), "t=%C3%A4%C3%B6~._-");
}

class Signature : public ::testing::Test
{
protected:
  // Made on first use and then kept, so that sign() and publicKeyHex() belong to the same key in
  // all the tests of this fixture.
  static TestSigningKey& key()
  {
    static TestSigningKey k;
    return k;
  }
};

TEST_F(Signature, CoversExactlyTheBytesAfterTheFirstLineBreak)
{
  const QByteArray data = "[{\"Version\": \"1.3\"}]\n";
  const QByteArray document = key().sign(data);
  ASSERT_TRUE(document.startsWith("RVUP "));
  // The first carriage return is the one that ends the signature line, so none can stand inside
  // that line.
  ASSERT_EQ(document.indexOf("\r\n"), document.indexOf('\r'));

  QByteArray got;
  EXPECT_EQ(SignedDocument::Verify(document, key().publicKeyHex(), &got), SignedDocument::Check::Valid);
  EXPECT_EQ(got, data);  // the final line feed belongs to the signed data

  // The same signature line before a bare LF is still one line break.
  const SignedDocument::Packet parts = SignedDocument::SeparatePacket(document);
  // SeparatePacket hands back the signature line without its line break, which lets the test join
  // it with a bare LF. The output pointer may be null when only the verdict is wanted.
  EXPECT_EQ(SignedDocument::Verify(parts.signatureLine + "\n" + data, key().publicKeyHex(), nullptr),
            SignedDocument::Check::Valid);
}

TEST_F(Signature, RefusesWhatIsNotSignedByTheKey)
{
  const QByteArray document = key().sign("[]\n");
  const QString publicKey = key().publicKeyHex();
  const SignedDocument::Packet parts = SignedDocument::SeparatePacket(document);
  struct Case
  {
    const char* name;
    QByteArray document;
    QString key;
    // BadMarker is for a first line that does not begin with "RVUP "; everything after that point,
    // a missing or unreadable key included, counts as BadSignature. An empty key must never mean
    // that the check is skipped.
    SignedDocument::Check expected;
  };
  // The 5 in left(5) and mid(5) is the length of "RVUP ". In the first case "[]\n" becomes "[] \n"
  // and in the second "[]": white space that JSON ignores still breaks the signature.
  const Case cases[] = {
    {"tampered data", document.left(document.size() - 1) + " \n", publicKey, SignedDocument::Check::BadSignature},
    {"line feed dropped", document.left(document.size() - 1), publicKey, SignedDocument::Check::BadSignature},
    {"lower-case marker", "rvup " + document.mid(5), publicKey, SignedDocument::Check::BadMarker},
    {"short first line", "RVU\r\n[]\n", publicKey, SignedDocument::Check::BadMarker},
    {"no line break", parts.signatureLine, publicKey, SignedDocument::Check::BadSignature},
    {"no key set", document, QString(), SignedDocument::Check::BadSignature},
    {"garbage key", document, "zz" + publicKey, SignedDocument::Check::BadSignature},
    {"signature not hex", "RVUP xyz\r\n[]\n", publicKey, SignedDocument::Check::BadSignature},
    // Only the signed bytes count: no other spelling of the signature line passes for it.
    {"signature in capitals", parts.signatureLine.left(5) + parts.signatureLine.mid(5).toUpper() + "\r\n" + parts.data,
     publicKey, SignedDocument::Check::BadSignature},
    {"blank after the signature", parts.signatureLine + " \r\n" + parts.data, publicKey,
     SignedDocument::Check::BadSignature},
    {"tab before the line break", parts.signatureLine + "\t\n" + parts.data, publicKey,
     SignedDocument::Check::BadSignature},
    {"two blanks after the marker", "RVUP  " + parts.signatureLine.mid(5) + "\r\n" + parts.data, publicKey,
     SignedDocument::Check::BadSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SignedDocument::Verify(c.document, c.key, nullptr), c.expected);
  }
}

}  // namespace
