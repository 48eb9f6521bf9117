#pragma once

#include "foundation/HttpsClient.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The real tracking service (the relavo-tracking program of this build) for one test program:
// started on first use on a free port of 127.0.0.1 with a certificate authority made for it,
// against the test database with a login of its own in relavo_tracking, and stopped when the
// program ends. Its key and proxy account carry characters that every encoding step must keep.
class TrackingTestService
{
public:
  static TrackingTestService& instance();

  // "https://127.0.0.1:<port>" ("http://..." when the settings of a restart take the certificate away)
  QString address() const { return mAddress; }
  int port() const { return mPort; }
  // The service's process, to watch what it holds.
  qint64 processId() const { return mProcess.processId(); }
  QString caFile() const;
  QString loginRole() const { return mLogin; }
  QString loginPassword() const { return mLoginPassword; }

  static QByteArray signingKey();
  static QString proxyUser();
  static QString proxyPassword();

  // Points the program's installation settings at the service (proxy, web host, account, key)
  // and trusts its authority; clearSettings takes them back.
  void configureProgram() const;
  static void clearSettings();

  // One request to the service, trusting its authority for the request only.
  HttpsResponse get(const QString& url) const;
  HttpsResponse post(const QString& url, const QByteArray& formBody,
                     const QByteArray& contentType = "application/x-www-form-urlencoded") const;

  // Ends the service and starts it again with the same settings (a fresh connection to the
  // database), and with these lines of settings more ("RequestTimeoutSeconds = 2"); restart()
  // without them brings the service back to its usual settings.
  void restart(const QStringList& moreSettings = {});
  // What the service says on its error output when it refuses to start with these lines of
  // settings more ("started: <its first line>" when it starts all the same).
  QString refusalOf(const QStringList& moreSettings) const;

  ~TrackingTestService();
  TrackingTestService(const TrackingTestService&) = delete;
  TrackingTestService& operator=(const TrackingTestService&) = delete;

private:
  TrackingTestService();
  void writeSettings(const QString& config, const QStringList& moreSettings) const;
  void start();
  void stop();
  HttpsResponse perform(HttpsClient::Request request) const;

  QTemporaryDir mDir;
  QProcess mProcess;
  QString mAddress;
  QString mLogin;
  QString mLoginPassword;
  int mPort = 0;
  QStringList mMoreSettings;
};
