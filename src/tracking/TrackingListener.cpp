#include "tracking/TrackingListener.h"

#include <QSslSocket>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr char kAnsweredProperty[] = "relavoTrackingAnswered";

// The Content-Length of a head; 0 without one, none when it is not one number.
std::optional<qint64> declaredLength(const QByteArray& head)
{
  std::optional<qint64> length;
  for (QByteArray line : head.split('\n')) {
    line = line.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) != 0)
      continue;
    bool ok = false;
    const qint64 value = line.mid(colon + 1).trimmed().toLongLong(&ok);
    if (!ok || value < 0 || (length && *length != value))
      return std::nullopt;
    length = value;
  }
  return length.value_or(0);
}

// Counts what one connection sends, as it arrives and before the HTTP server reads it, and
// refuses it when it goes beyond the bounds. The HTTP server reads all it is offered at each turn,
// so that what is offered next is new.
class RequestWatch : public QObject
{
public:
  explicit RequestWatch(QTcpSocket* socket) : QObject(socket), mSocket(socket)
  {
    connect(socket, &QIODevice::readyRead, this, [this] { look(); });
  }

private:
  void look()
  {
    if (TrackingListener::Answered(mSocket))
      return;
    const QByteArray arrived = mSocket->peek(mSocket->bytesAvailable());
    mTotal += arrived.size();
    if (mHeadBytes < 0) {
      mHead += arrived.left(TrackingListener::kHeadBytes + 4 - mHead.size());
      const qsizetype crlf = mHead.indexOf("\r\n\r\n");
      const qsizetype lf = mHead.indexOf("\n\n");
      const qsizetype end = crlf >= 0 && (lf < 0 || crlf < lf) ? crlf + 4 : lf >= 0 ? lf + 2 : -1;
      if (end < 0 || end > TrackingListener::kHeadBytes + 4) {
        if (mHead.size() > TrackingListener::kHeadBytes)
          refuse("431 Request Header Fields Too Large", QStringLiteral("Die Kopfzeilen der Anfrage sind zu lang."));
        return;
      }
      const std::optional<qint64> length = declaredLength(mHead.left(end));
      mHeadBytes = end;
      mHead = QByteArray();
      if (!length) {
        refuse("400 Bad Request", QStringLiteral("Ungültige Anfrage."));
        return;
      }
      if (*length > TrackingListener::kBodyBytes) {
        refuse("413 Content Too Large", QStringLiteral("Die Anfrage ist zu groß."));
        return;
      }
    }
    // A body in chunks, or more than declared, counts as it comes.
    if (mTotal - mHeadBytes > TrackingListener::kBodyBytes)
      refuse("413 Content Too Large", QStringLiteral("Die Anfrage ist zu groß."));
  }

  void refuse(const QByteArray& status, const QString& text)
  {
    TrackingListener::MarkAnswered(mSocket);
    const QByteArray body = text.toUtf8();
    mSocket->write("HTTP/1.1 " + status +
                   "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
                   "Connection: close\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
    mSocket->disconnectFromHost();
  }

  QTcpSocket* mSocket;
  QByteArray mHead;
  qint64 mHeadBytes = -1;
  qint64 mTotal = 0;
};

}  // namespace

TrackingListener::TrackingListener(Bounds bounds, std::optional<QSslConfiguration> tls, QObject* parent)
  : QTcpServer(parent), mBounds(bounds), mTls(std::move(tls))
{}

bool TrackingListener::Answered(const QTcpSocket* socket)
{
  return socket && socket->property(kAnsweredProperty).toBool();
}

void TrackingListener::MarkAnswered(QTcpSocket* socket) { socket->setProperty(kAnsweredProperty, true); }

void TrackingListener::incomingConnection(qintptr handle)
{
  if (mOpen >= mBounds.connections) {
    ::close(int(handle));
    return;
  }
  QTcpSocket* socket = mTls ? new QSslSocket(this) : new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    ::close(int(handle));
    return;
  }
  const QHostAddress peer = CountedAddress(socket->peerAddress());
  if (mOpenFrom.value(peer) >= mBounds.connectionsPerAddress) {
    socket->abort();
    delete socket;
    return;
  }
  watch(socket, peer);
  if (auto* secure = qobject_cast<QSslSocket*>(socket)) {
    secure->setSslConfiguration(*mTls);
    // Handed over once, whatever the peer does with the session afterwards.
    connect(
      secure, &QSslSocket::encrypted, this, [this, secure] { addPendingConnection(secure); }, Qt::SingleShotConnection);
    secure->startServerEncryption();
  } else {
    addPendingConnection(socket);
  }
}

void TrackingListener::watch(QTcpSocket* socket, const QHostAddress& peer)
{
  ++mOpen;
  ++mOpenFrom[peer];
  connect(socket, &QObject::destroyed, this, [this, peer] {
    --mOpen;
    if (--mOpenFrom[peer] == 0)
      mOpenFrom.remove(peer);
  });
  // Whoever holds the socket then, it goes when its connection ends, also one that failed before
  // it was handed over.
  connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QAbstractSocket::errorOccurred, socket, [socket] {
    if (socket->state() == QAbstractSocket::UnconnectedState)
      socket->deleteLater();
  });
  socket->setReadBufferSize(kReadBufferBytes);
  new RequestWatch(socket);
  auto* deadline = new QTimer(socket);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  deadline->start(mBounds.seconds * 1000);
}
