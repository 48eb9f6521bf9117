#pragma once

#include "tracking/TrackingStore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QString>

class QHttpServerResponse;

// The tracking service an organisation runs beside its database, on Qt's HTTP server:
//  - the open pixel (GET TrackingCodes::kPixelPath?code=...&sig=...): counts an open, answers a
//    transparent picture;
//  - the link redirect (GET TrackingCodes::kRedirectPath?code=...&sig=...): counts a click and
//    forwards to the link's http(s) target;
//  - the unsubscribe page (GET kUnsubscribePath?rvcustomer=...&e=...&c_id=...&sig=...): asks, and
//    on the POST of its button records the unsubscription, as on a mail program's one-click POST
//    to the same address (RFC 8058, body "List-Unsubscribe=One-Click");
//  - the proxy (POST TrackingCodes::kProxyPath): answers the program's fixed questions
//    (trackdata, trackdetails, unsubscribers) for the account of its settings as JSON rows,
//    "false" for none.
// Every code must carry the signature of the installation's key; one that does not verify, or
// that cannot be read, is refused with a short German text and nothing is recorded. The codes of a
// test mail (a signed "test=1") are answered as the others and count nothing. Each connection
// carries one request (TrackingListener keeps the bounds) and ends after its answer.
class TrackingServer : public QAbstractHttpServer
{
  Q_OBJECT

public:
  static constexpr char kUnsubscribePath[] = "/unsubscribe";

  struct Account
  {
    QString user;
    QString password;
  };
  TrackingServer(QByteArray signingKey, Account proxyAccount, TrackingStore& store, QObject* parent = nullptr);

protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
  QHttpServerResponse pixel(const QHttpServerRequest& request);
  QHttpServerResponse redirect(const QHttpServerRequest& request);
  QHttpServerResponse unsubscribe(const QHttpServerRequest& request);
  QHttpServerResponse proxy(const QHttpServerRequest& request);
  void logFailure(const QString& what);
  // Writes the answer and ends the connection once it is sent.
  void respond(const QHttpServerRequest& request, QTcpSocket* socket, QHttpServerResponse&& response);

  QByteArray mKey;
  Account mAccount;
  TrackingStore& mStore;
};
