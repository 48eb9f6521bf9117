#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

// Where the tracking service takes its connections before Qt's HTTP server reads them. That server
// reads a request of any size whole, before anybody could look at it, and waits for an unfinished
// one without end; the listener keeps the bounds instead:
//  - at most Bounds::connections are open at once, and at most Bounds::connectionsPerAddress of
//    them from one peer address (an IPv6 address counts by its /64 network, which one host may
//    hold whole); one more is closed at once, so that one address cannot take them all;
//  - a connection carries one request: a head (request line and header fields) of at most
//    kHeadBytes and a body of at most kBodyBytes. A head that grows beyond its bound is answered
//    431, a body declared or sent beyond its bound 413, and the connection closes; the socket
//    never buffers more than kReadBufferBytes of what is sent;
//  - a connection ends Bounds::seconds after it came, whatever it is doing then (the TLS
//    handshake included).
// With a TLS configuration each connection is handed over once its handshake is done.
class TrackingListener : public QTcpServer
{
  Q_OBJECT

public:
  // The proxy's questions and the unsubscribe form need a few hundred bytes; a long target makes a
  // redirect's address a few KB.
  static constexpr qint64 kHeadBytes = 16 * 1024;
  static constexpr qint64 kBodyBytes = 16 * 1024;
  static constexpr qint64 kReadBufferBytes = 64 * 1024;

  struct Bounds
  {
    int connections = 256;
    int connectionsPerAddress = 32;
    int seconds = 10;
  };
  TrackingListener(Bounds bounds, std::optional<QSslConfiguration> tls, QObject* parent = nullptr);

  // Whether the request of this connection has had its answer, from the listener (a refusal) or
  // from the HTTP server (MarkAnswered): nothing more is answered or counted on it.
  static bool Answered(const QTcpSocket* socket);
  static void MarkAnswered(QTcpSocket* socket);
  // The address a peer's connections count for: its IPv4 address (also one an IPv6 socket shows
  // mapped), or the /64 network of its IPv6 address.
  static QHostAddress CountedAddress(const QHostAddress& peer);

protected:
  void incomingConnection(qintptr handle) override;

private:
  void watch(QTcpSocket* socket, const QHostAddress& peer);

  Bounds mBounds;
  std::optional<QSslConfiguration> mTls;
  int mOpen = 0;
  QHash<QHostAddress, int> mOpenFrom;
};

inline QHostAddress TrackingListener::CountedAddress(const QHostAddress& peer)
{
  bool v4 = false;
  const quint32 ipv4 = peer.toIPv4Address(&v4);
  if (v4)
    return QHostAddress(ipv4);
  Q_IPV6ADDR network = peer.toIPv6Address();
  for (int i = 8; i < 16; ++i)
    network[i] = 0;
  return QHostAddress(network);
}
