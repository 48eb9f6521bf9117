#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QIODevice;

// The answer of one request: libcurl's result code (0 when the exchange completed), the HTTP
// status and headers of the last response, and its body unless it went to a sink. errorText says
// in German why an exchange did not complete (TransferFailure).
struct HttpsResponse
{
  // Why an exchange did not complete.
  enum class Failure { None, NotAllowed, Unreachable, TimedOut, Cancelled, Insecure, Other };

  int curlCode = 0;
  Failure failure = Failure::None;
  long status = 0;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QString errorText;

  bool completed() const { return curlCode == 0; }
  // Completed with a status of success (2xx).
  bool succeeded() const { return completed() && status >= 200 && status < 300; }
  // The value of a response header, names compared without regard to case; empty when absent.
  QByteArray header(const QByteArray& name) const;
};

// One HTTP(S) client for the program's web services (update site, JSON service, downloads), on
// libcurl. Peers and host names are always verified, against the system's authorities or the one
// the installation names. Only https is spoken unless the installation allows plain http;
// credentials never travel over plain http; redirects are never followed by themselves (callers
// that follow them decide which), so no answer can lead to another scheme or a local file.
// perform blocks the calling thread; downloads run it in a worker (HttpsDownloadTask).
class HttpsClient
{
public:
  // Other: the method named by methodName (PUT, DELETE, OPTIONS, ...), sent without a body.
  enum class Method { Get, Head, Post, Other };

  struct Request
  {
    Method method = Method::Get;
    // The name of an Other method; one that is no HTTP token (letters, digits and !#$%&'*+-.^_`|~)
    // is refused.
    QByteArray methodName;
    QString url;
    QByteArray postBody;
    QByteArray contentType = "application/x-www-form-urlencoded";
    // Offered when the server asks (status 401), and only over https.
    QString userName;
    QString password;
    // Give up when no data arrived for this long (and when the connection takes this long).
    int stalledSeconds = 30;
    // Give up when the whole exchange takes longer, however steadily data comes (a server that
    // sends a byte now and then); 0 for none, as for a download.
    int totalSeconds = 0;
    // Where the body goes instead of HttpsResponse::body.
    QIODevice* sink = nullptr;
    // Called as data arrives and at least once a second (bytes so far, total or 0 when unknown);
    // false aborts the transfer (Failure::Cancelled).
    std::function<bool(qint64 received, qint64 total)> progress;
  };

  static HttpsResponse perform(const Request& request);
  // The answer of a download whose file could not be opened (error: the errno of the open).
  static HttpsResponse unwritable(const QString& path, int error);

  // Whether the installation lets a request go to this address: https, or http when allowed.
  static bool isAllowedAddress(const QString& url);

  // application/x-www-form-urlencoded: each name and value encoded, pairs joined by "&".
  static QByteArray formEncode(const QList<QPair<QString, QString>>& fields);
};
