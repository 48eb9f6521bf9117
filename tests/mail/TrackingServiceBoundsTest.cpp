// The tracking service of this build against clients that do not play fair: bodies beyond any use,
// requests that never end, more connections than it takes. Raw connections, as any client on the
// net could open them; the service runs with short bounds of its settings.
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "TrackingTestService.h"

#include "foundation/TrackingCodes.h"
#include "tracking/TrackingListener.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr char kProxyHead[] =
  "POST /services/LocalPGAccess/query_get.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
  "Content-Type: application/x-www-form-urlencoded\r\n";

class TrackingServiceBounds : public ::testing::Test
{
protected:
  static void restartWith(int seconds, int connections)
  {
    TrackingTestService::instance().restart({QStringLiteral("RequestTimeoutSeconds = %1").arg(seconds),
                                             QStringLiteral("MaxConnections = %1").arg(connections)});
  }
  void TearDown() override { TrackingTestService::instance().restart(); }

  // A connection to the service from the address, its TLS handshake done unless asked not to.
  static std::unique_ptr<QSslSocket> connection(bool handshake = true, const char* from = "127.0.0.1")
  {
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(TrackingTestService::instance().caFile()));
    socket->setSslConfiguration(configuration);
    EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(from)))) << socket->errorString().toStdString();
    const quint16 port = quint16(TrackingTestService::instance().port());
    if (handshake) {
      socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
      EXPECT_TRUE(socket->waitForEncrypted(10000)) << socket->errorString().toStdString();
    } else {
      socket->connectToHost(QStringLiteral("127.0.0.1"), port);
      EXPECT_TRUE(socket->waitForConnected(10000));
    }
    return socket;
  }

  // Whether the service ends the connection within the time.
  static bool endsWithin(QSslSocket& socket, int milliseconds)
  {
    QElapsedTimer clock;
    clock.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < milliseconds)
      socket.waitForReadyRead(100);
    return socket.state() == QAbstractSocket::UnconnectedState;
  }

  // The start of a request that is never finished.
  static void beginRequest(QSslSocket& socket)
  {
    socket.write("GET " + QByteArray(TrackingCodes::kPixelPath) + "?code=");
    socket.flush();
  }

  // Whether one more connection of 127.0.0.1 is closed at once, before its TLS handshake.
  static bool oneMoreIsClosed()
  {
    const std::unique_ptr<QSslSocket> oneMore = connection(false);
    oneMore->startClientEncryption();
    return !oneMore->waitForEncrypted(10000) && oneMore->state() == QAbstractSocket::UnconnectedState;
  }

  // Whether the service answers a request of 127.0.0.1 again once the connections held are gone:
  // it sees them go as it turns to them, soon.
  static bool answersAgain()
  {
    const QString pixel = TrackingTestService::instance().address() + QString::fromLatin1(TrackingCodes::kPixelPath);
    return ProcessEventsUntil([&] { return TrackingTestService::instance().get(pixel).status == 400; }, 20000);
  }

  // While the connections are held, one more of 127.0.0.1 is closed and none of them is; once they
  // are let go, the service answers again.
  static void expectHeldUntilLetGo(std::vector<std::unique_ptr<QSslSocket>>& held)
  {
    EXPECT_TRUE(oneMoreIsClosed());
    for (const auto& socket : held)
      EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    held.clear();
    EXPECT_TRUE(answersAgain());
  }

  // A reader's request of a test mail's pixel, which the service answers with the picture and
  // counts nothing for.
  static QByteArray testPixelRequest()
  {
    TrackingCodes::Code made;
    made.customer = QStringLiteral("Eigene Organisation");
    made.mailing = 42;
    const QString code = TrackingCodes::CodeText(TrackingCodes::Kind::Open, made);
    const QString signature = TrackingCodes::Signature(TrackingTestService::signingKey(), TrackingCodes::Kind::Open,
                                                       TrackingCodes::PartsOf(code), true);
    return "GET " + QByteArray(TrackingCodes::kPixelPath) + "?code=" + code.toLatin1() +
           "&test=1&sig=" + signature.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  }

  // What the service answers until it closes the connection.
  static QByteArray answerOf(QSslSocket& socket)
  {
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 15000) {
      socket.waitForReadyRead(100);
      answer += socket.readAll();
    }
    return answer + socket.readAll();
  }
};

// A body is refused by what its head declares, before any of it is sent; a head or a body in
// chunks that grows beyond its bound is cut off as it comes, not read whole.
TEST_F(TrackingServiceBounds, WhatGoesBeyondItsBoundIsRefusedBeforeItIsReadWhole)
{
  restartWith(10, 16);
  const std::unique_ptr<QSslSocket> declared = connection();
  declared->write(QByteArray(kProxyHead) + "Content-Length: 209715200\r\n\r\n");
  const QByteArray tooLarge = answerOf(*declared);
  EXPECT_TRUE(tooLarge.startsWith("HTTP/1.1 413 ")) << tooLarge.toStdString();
  EXPECT_TRUE(tooLarge.endsWith("Die Anfrage ist zu groß.")) << tooLarge.toStdString();

  const std::unique_ptr<QSslSocket> longHead = connection();
  longHead->write("GET " + QByteArray(TrackingCodes::kPixelPath) +
                  "?code=" + QByteArray(TrackingListener::kHeadBytes + 1024, 'A'));
  const QByteArray headTooLong = answerOf(*longHead);
  EXPECT_TRUE(headTooLong.startsWith("HTTP/1.1 431 ")) << headTooLong.left(200).toStdString();

  // Chunks without end: the service answers 413 long before 32 MB went out, and ends the
  // connection (the time-out would end it too, but without an answer).
  const std::unique_ptr<QSslSocket> chunked = connection();
  chunked->write(QByteArray(kProxyHead) + "Transfer-Encoding: chunked\r\n\r\n");
  const QByteArray chunk = "2000\r\n" + QByteArray(0x2000, 'a') + "\r\n";
  qint64 sent = 0;
  while (chunked->state() == QAbstractSocket::ConnectedState && chunked->bytesAvailable() == 0 &&
         sent < 32 * 1024 * 1024) {
    chunked->write(chunk);
    chunked->waitForBytesWritten(2000);
    sent += chunk.size();
  }
  const QByteArray chunksTooLarge = answerOf(*chunked);
  EXPECT_TRUE(chunksTooLarge.startsWith("HTTP/1.1 413 ")) << sent << " bytes sent: " << chunksTooLarge.toStdString();
  EXPECT_TRUE(chunksTooLarge.endsWith("Die Anfrage ist zu groß.")) << chunksTooLarge.toStdString();

  // Within its bounds a request is answered as before, and its connection ends with the answer:
  // a second request on it gets none.
  const std::unique_ptr<QSslSocket> fair = connection();
  const QByteArray form = "username=x&password=y&question=trackdata&customer=x";
  const QByteArray request =
    QByteArray(kProxyHead) + "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form;
  fair->write(request + request);
  const QByteArray answered = answerOf(*fair);
  EXPECT_TRUE(answered.startsWith("HTTP/1.1 403 ")) << answered.toStdString();
  EXPECT_EQ(answered.count("HTTP/1.1 "), 1) << answered.toStdString();
  EXPECT_EQ(fair->state(), QAbstractSocket::UnconnectedState);
}

// A request that never ends ends after the time-out, and so does a connection that never starts
// its TLS handshake.
TEST_F(TrackingServiceBounds, AnUnfinishedRequestEndsAfterTheTimeOut)
{
  restartWith(2, 16);
  const std::unique_ptr<QSslSocket> started = connection();
  started->write("GET " + QByteArray(TrackingCodes::kPixelPath) + "?code=");
  const std::unique_ptr<QSslSocket> silent = connection(false);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(endsWithin(*started, 15000));
  EXPECT_TRUE(endsWithin(*silent, 15000));
  EXPECT_GE(clock.elapsed(), 1500) << "ended by the time-out, not at once";
}

// One connection more than the bound is closed at once, before its TLS handshake, while the others
// (each with a request begun) stay open; once they are gone the service takes requests again.
TEST_F(TrackingServiceBounds, OpenConnectionsAreBoundedAndFreedAgain)
{
  restartWith(60, 6);
  std::vector<std::unique_ptr<QSslSocket>> held;
  for (int i = 0; i < 6; ++i) {
    held.push_back(connection());
    beginRequest(*held.back());
  }
  expectHeldUntilLetGo(held);
}

// One address cannot hold all the service's connections with requests it never finishes: beyond
// the bound per address (32 for a service that speaks TLS itself) its next connections are closed
// at once, while a reader at another address has the pixel answered; once its connections are gone
// it is served again.
TEST_F(TrackingServiceBounds, OneAddressHoldingConnectionsLeavesThePixelToAnother)
{
  restartWith(60, 40);
  std::vector<std::unique_ptr<QSslSocket>> held;
  int refused = 0;
  for (int i = 0; i < 40; ++i) {
    std::unique_ptr<QSslSocket> socket = connection(false);
    socket->startClientEncryption();
    if (socket->waitForEncrypted(10000)) {
      beginRequest(*socket);
      held.push_back(std::move(socket));
    } else {
      EXPECT_EQ(socket->state(), QAbstractSocket::UnconnectedState);
      ++refused;
    }
  }
  EXPECT_EQ(held.size(), 32u);
  EXPECT_EQ(refused, 8);

  const std::unique_ptr<QSslSocket> reader = connection(true, "127.0.0.2");
  reader->write(testPixelRequest());
  const QByteArray answered = answerOf(*reader);
  EXPECT_TRUE(answered.startsWith("HTTP/1.1 200 ")) << answered.toStdString();
  EXPECT_TRUE(answered.contains("image/gif")) << answered.toStdString();

  expectHeldUntilLetGo(held);
}

// Behind a web server (plain HTTP, no certificate) every connection comes from the web server's
// address: the bound per address is the whole one there, and a reader is served while 33
// connections of that address hold requests begun.
TEST_F(TrackingServiceBounds, BehindAWebServerTheBoundPerAddressIsTheWholeOne)
{
  TrackingTestService::instance().restart({QStringLiteral("CertificateFile ="), QStringLiteral("MaxConnections = 40")});
  ASSERT_TRUE(TrackingTestService::instance().address().startsWith("http://"));
  std::vector<std::unique_ptr<QSslSocket>> held;
  for (int i = 0; i < 33; ++i) {
    held.push_back(connection(false));
    beginRequest(*held.back());
  }
  // The service takes connections in the order they came: this one after the 33.
  const std::unique_ptr<QSslSocket> reader = connection(false);
  reader->write(testPixelRequest());
  const QByteArray answered = answerOf(*reader);
  EXPECT_TRUE(answered.startsWith("HTTP/1.1 200 ")) << answered.toStdString();
  EXPECT_TRUE(answered.contains("image/gif")) << answered.toStdString();
}

// A bound of no connections (from one address or at all) or of no time would leave the service
// serving nobody: such settings are refused at the start, behind a web server too, where the
// bound per address is otherwise the whole one.
TEST_F(TrackingServiceBounds, ABoundOfNothingIsRefusedAtTheStart)
{
  const QString refused = QStringLiteral(
    "relavo-tracking: MaxConnections, MaxConnectionsPerAddress or RequestTimeoutSeconds is no number above 0");
  const struct
  {
    QStringList settings;
    QString said;  // the start of what the service says
  } cases[] = {
    {{"MaxConnectionsPerAddress = 0"}, refused},
    {{"CertificateFile =", "MaxConnectionsPerAddress = 0"}, refused},
    {{"MaxConnectionsPerAddress = -3"}, refused},
    {{"MaxConnectionsPerAddress = zwei"}, refused},
    {{"MaxConnections = 0"}, refused},
    {{"RequestTimeoutSeconds = 0"}, refused},
    {{"MaxConnectionsPerAddress = 1"}, QStringLiteral("started: relavo-tracking: listening on https://")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.join(QStringLiteral("; ")).toStdString());
    const QString said = TrackingTestService::instance().refusalOf(c.settings);
    EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
  }
}

// The connections of an IPv6 peer count for its /64 network, which one host may hold whole; those
// of an IPv4 peer, also as an IPv6 socket shows it, for its address.
TEST(TrackingListenerCountedAddress, IPv4ByAddressIPv6ByNetwork)
{
  const struct
  {
    const char* peer;
    const char* counted;
  } cases[] = {
    {"192.0.2.7", "192.0.2.7"},
    {"::ffff:192.0.2.7", "192.0.2.7"},
    {"2001:db8:1:2:a:b:c:d", "2001:db8:1:2::"},
    {"2001:db8:1:2::1", "2001:db8:1:2::"},
    {"2001:db8:1:3::1", "2001:db8:1:3::"},
    {"::1", "::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer);
    EXPECT_EQ(TrackingListener::CountedAddress(QHostAddress(QString::fromLatin1(c.peer))).toString().toStdString(),
              QHostAddress(QString::fromLatin1(c.counted)).toString().toStdString());
  }
}

}  // namespace
