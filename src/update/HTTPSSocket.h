#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HttpsDownloadTask;

namespace Updater {

// The HTTP client of the self-update, on the program's verifying HTTPS client. Before every
// request it takes user name and password out of the address (offered only when the server asks,
// and only over https) and decides the connection: secure on 443 for "https://" or ForceSecure,
// plain on 80 otherwise, which the installation allows only for tests.
class HTTPSSocket : public QObject
{
  Q_OBJECT

public:
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  explicit HTTPSSocket(QObject* parent = nullptr);
  ~HTTPSSocket() override;

  bool ForceSecure = false;

  // The server asks for credentials (status 401) on a blocking request: the handler gets the
  // realm, the answer's headers and the user name and password to fill in, and answers whether
  // the request is to be sent again with them (once). Without a handler, the credentials of the
  // address are what is offered. A download (get into a file) reports a 401 as its status.
  using AuthenticationHandler =
    std::function<bool(const QString& realm, const Headers& headers, QString& userName, QString& password)>;
  AuthenticationHandler AuthenticationRequired;

  // Blocking GET: the body, or empty when nothing came within timeoutSeconds of silence.
  QByteArray get(const QString& url, int timeoutSeconds);
  // Blocking GET into the file (written anew): true when an answer came, whatever its status.
  bool get(const QString& url, const QString& filePath, int timeoutSeconds);
  // GET without waiting: PageReceived or Error follow on this thread.
  void get(const QString& url);
  // Blocking HEAD: the headers, none when no answer came.
  std::optional<Headers> getHeaders(const QString& url, int timeoutSeconds);
  // HEAD without waiting: HeadersReceived or Error follow.
  void getHeaders(const QString& url);

  // A request of the named method ("GET", "HEAD", "POST" with an empty body, or any other method
  // such as "PUT" or "DELETE", sent without a body), in the four forms of get: without waiting
  // (PageReceived), into a file without waiting (DownloadComplete), into a file waiting, and
  // waiting for the body. A method that is no HTTP token is refused as an address is.
  void SendRequest(const QString& method, const QString& url);
  void SendRequest(const QString& method, const QString& url, const QString& filePath);
  bool SendRequest(const QString& method, const QString& url, const QString& filePath, int timeoutSeconds);
  QByteArray SendRequest(const QString& method, const QString& url, int timeoutSeconds);
  // Follows redirections (3xx with a Location) from url, at most maxRedirects of them; relative
  // targets are resolved, and a step to another scheme than http(s) or from https down to http is
  // not taken. The last address reached, trimmed; an empty address gives an empty one at once.
  QString getRedirectAddress(const QString& url, int timeoutSeconds, int maxRedirects);
  // Starts a download into the file and returns at once; ReceiveProgress, then DownloadComplete
  // or Error follow on this thread.
  void get(const QString& url, const QString& filePath);
  // A request without waiting runs (one at a time: a new one stops the one before).
  bool IsConnected() const;
  // Stops a running request without waiting; nothing more is reported of it.
  void Disconnect();

  // The state of the last request: its status (0 when none came), the connection chosen and the
  // user name taken from its address.
  long HTTPStatusCode() const { return mStatus; }
  bool Secure() const { return mSecure; }
  int Port() const { return mPort; }
  QString Username() const { return mUsername; }

  // Prepares an address as every request does: sets Secure, Port and the credentials and returns
  // the address to request.
  QString SetSecure(const QString& url);

Q_SIGNALS:
  void ReceiveProgress(qint64 received, qint64 total);
  void DownloadComplete(const QString& url, long status, const Headers& headers, const QString& filePath);
  void PageReceived(const QString& url, long status, const Headers& headers, const QByteArray& content);
  void HeadersReceived(const QString& url, long status, const Headers& headers);
  void Error(int code);

private:
  struct Answer;
  // How a request without waiting reports its answer.
  enum class Delivery { File, Page, Headers };
  Answer request(const QString& method, const QString& url, int timeoutSeconds, const QString& filePath = QString());
  void start(const QString& method, const QString& url, const QString& filePath, Delivery delivery);

  long mStatus = 0;
  bool mSecure = false;
  int mPort = 80;
  QString mUsername;
  QString mPassword;
  std::unique_ptr<HttpsDownloadTask> mDownload;
};

}  // namespace Updater
