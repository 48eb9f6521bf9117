// The tracking service's memory under requests that do not play fair, beside its memory under
// ordinary ones. The service (relavo-tracking of this build, over TLS, against the benchmark
// database) starts anew for each figure, serves the same ordinary requests first, and its peak
// resident memory (VmHWM) is read after:
//  - the baseline: those ordinary requests alone (100 opens counted, 100 questions of the proxy);
//  - one body of 200 MB sent to the proxy as fast as the service takes it;
//  - 64 MB sent to the proxy in chunks, without a declared length;
//  - 3 000 connections at once from 16 addresses, each beginning a request and never finishing it.
// Each peak is printed against the baseline's, with its aim: the bodies at most 1.5 times the
// baseline, the 3 000 connections at most 4 times (the service holds at most MaxConnections of
// them, a bounded buffer each).
#include "BenchMain.h"
#include "TrackingTestService.h"

#include "foundation/HttpsClient.h"
#include "foundation/TrackingCodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kBodyAim = 1.5;
constexpr double kConnectionsAim = 4.0;
constexpr int kOrdinaryRequests = 100;
constexpr int kConnections = 3000;
// From as many addresses, so that together they can hold all the service takes (one address holds
// MaxConnectionsPerAddress).
constexpr int kAddresses = 16;
constexpr qint64 kMB = 1024 * 1024;

constexpr char kProxyHead[] =
  "POST /services/LocalPGAccess/query_get.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
  "Content-Type: application/x-www-form-urlencoded\r\n";

struct Figure
{
  qint64 peakKB = 0;
  qint64 sentBytes = 0;
  int held = 0;
};
Figure gBaseline, gLargeBody, gChunkedBody, gConnections;

TrackingTestService& service() { return TrackingTestService::instance(); }

// The service's peak resident memory so far, in KB; 0 when it cannot be read.
qint64 peakKB()
{
  QFile status(QStringLiteral("/proc/%1/status").arg(service().processId()));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// The service started anew, after the ordinary requests; false when one of them failed.
bool freshServiceAfterOrdinaryRequests()
{
  service().restart();
  const QByteArray key = TrackingTestService::signingKey();
  for (int i = 0; i < kOrdinaryRequests; ++i) {
    TrackingCodes::Code code;
    code.customer = QStringLiteral("Eigene Organisation");
    code.mailing = 42;
    const QString text = TrackingCodes::CodeText(TrackingCodes::Kind::Open, code);
    const QString pixel =
      service().address() + QString::fromLatin1(TrackingCodes::kPixelPath) + "?code=" + text +
      "&sig=" + TrackingCodes::Signature(key, TrackingCodes::Kind::Open, TrackingCodes::PartsOf(text));
    const QString proxy = service().address() + QString::fromLatin1(TrackingCodes::kProxyPath);
    const QByteArray question = HttpsClient::formEncode({{"username", TrackingTestService::proxyUser()},
                                                         {"password", TrackingTestService::proxyPassword()},
                                                         {"question", "trackdata"},
                                                         {"customer", code.customer}});
    if (service().get(pixel).status != 200 || service().post(proxy, question).status != 200)
      return false;
  }
  return true;
}

// A connection from the address (of 127/8, all of it the loopback's).
std::unique_ptr<QSslSocket> connection(const QHostAddress& from = QHostAddress(QHostAddress::LocalHost))
{
  auto socket = std::make_unique<QSslSocket>();
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setCaCertificates(QSslCertificate::fromPath(service().caFile()));
  socket->setSslConfiguration(configuration);
  socket->bind(from);
  socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(service().port()));
  return socket;
}

// Sends the head, then the body's bytes as fast as the service takes them, until it ends the
// connection or all are sent; the bytes of the body sent.
qint64 sendBody(const QByteArray& head, qint64 bytes, bool chunked)
{
  const std::unique_ptr<QSslSocket> socket = connection();
  if (!socket->waitForEncrypted(10000))
    return -1;
  socket->write(head);
  const QByteArray block(kMB, 'a');
  const QByteArray chunk = chunked ? QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n" : block;
  qint64 sent = 0;
  while (socket->state() == QAbstractSocket::ConnectedState && sent < bytes) {
    socket->write(chunk);
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->encryptedBytesToWrite() + socket->bytesToWrite() > 0)
      if (!socket->waitForBytesWritten(5000))
        break;
    sent += block.size();
  }
  return sent;
}

// One figure: the service started anew, the ordinary requests, then the attack; the peak is the
// highest the service's memory went, also while the attack held it.
template <class Attack>
void measure(benchmark::State& state, Figure& figure, Attack&& attack)
{
  for (auto _ : state) {
    if (!freshServiceAfterOrdinaryRequests()) {
      state.SkipWithError("an ordinary request failed");
      return;
    }
    attack(state);
    figure.peakKB = peakKB();
  }
}

void BM_Baseline(benchmark::State& state)
{
  measure(state, gBaseline, [](benchmark::State&) {});
}
BENCHMARK(BM_Baseline)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneBodyOf200MB(benchmark::State& state)
{
  measure(state, gLargeBody, [](benchmark::State&) {
    gLargeBody.sentBytes = sendBody(
      QByteArray(kProxyHead) + "Content-Length: " + QByteArray::number(200 * kMB) + "\r\n\r\n", 200 * kMB, false);
  });
}
BENCHMARK(BM_OneBodyOf200MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_64MBInChunks(benchmark::State& state)
{
  measure(state, gChunkedBody, [](benchmark::State&) {
    gChunkedBody.sentBytes = sendBody(QByteArray(kProxyHead) + "Transfer-Encoding: chunked\r\n\r\n", 64 * kMB, true);
  });
}
BENCHMARK(BM_64MBInChunks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_3000UnfinishedRequests(benchmark::State& state)
{
  measure(state, gConnections, [](benchmark::State& measured) {
    // The loop outlives the sockets, which may still tell of their end when they go.
    int settled = 0;
    QEventLoop loop;
    std::vector<std::unique_ptr<QSslSocket>> sockets;
    for (int i = 0; i < kConnections; ++i) {
      sockets.push_back(
        connection(QHostAddress(QHostAddress(QHostAddress::LocalHost).toIPv4Address() + quint32(i % kAddresses))));
      QSslSocket* socket = sockets.back().get();
      QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, &settled, &loop] {
        socket->write("GET /services/wbt/te.php?code=");
        if (++settled == kConnections)
          loop.quit();
      });
      QObject::connect(socket, &QAbstractSocket::disconnected, socket, [&settled, &loop] {
        if (++settled == kConnections)
          loop.quit();
      });
    }
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (settled < kConnections)
      loop.exec();
    for (const auto& socket : sockets)
      if (socket->state() == QAbstractSocket::ConnectedState && socket->isEncrypted())
        ++gConnections.held;
    if (settled < kConnections)
      measured.SkipWithError("connections neither taken nor refused within 60 s");
  });
}
BENCHMARK(BM_3000UnfinishedRequests)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void print(const char* what, const Figure& figure, double aim)
{
  const double ratio = double(figure.peakKB) / double(std::max<qint64>(1, gBaseline.peakKB));
  std::printf("  %s: peak %.1f MB = %.2fx the baseline (aim <= %.1fx)", what, double(figure.peakKB) / 1024.0, ratio,
              aim);
  if (figure.sentBytes > 0)
    std::printf(", %.1f MB sent before the service ended the connection", double(figure.sentBytes) / double(kMB));
  if (figure.held > 0)
    std::printf(", %d of them held open", figure.held);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    // Every connection is a file of this program too.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
    }
    BenchMain::RunChosen();
    std::printf("The tracking service's peak resident memory, baseline %.1f MB after %d opens and %d questions:\n",
                double(gBaseline.peakKB) / 1024.0, kOrdinaryRequests, kOrdinaryRequests);
    if (gBaseline.peakKB > 0) {
      print("one body of 200 MB", gLargeBody, kBodyAim);
      print("64 MB in chunks", gChunkedBody, kBodyAim);
      print("3 000 unfinished requests at once from 16 addresses", gConnections, kConnectionsAim);
    }
    return 0;
  });
}
