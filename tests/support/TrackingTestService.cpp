/*
 * Runs one tracking service process per test program and sends requests to it over HTTPS. The
 * constructor prepares certificates and a database login, then start writes the settings file,
 * launches the process and reads address and port from the line it prints. A restart goes through
 * the same path with the port already known, so the address a test was given keeps its port.
 * Requests, and the program's own settings, rely on the authority certificate made in the
 * temporary folder.
 */
#include "TrackingTestService.h"

#include "ServerProcess.h"
#include "TestDatabase.h"

#include "foundation/InstallationSettings.h"
#include "foundation/WebServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Throws with the arguments and openssl's error output, so a failed certificate step ends the
// construction of the service.
void openssl(const QStringList& arguments)
{
  QProcess process;
  process.start(QStringLiteral("openssl"), arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    throw std::runtime_error("TrackingTestService: openssl " + arguments.join(' ').toStdString() +
                             " failed: " + process.readAllStandardError().toStdString());
}

}  // namespace

TrackingTestService& TrackingTestService::instance()
{
  // Built on the first call and destroyed at program exit, which stops the process. If the
  // constructor throws, the next call tries again.
  static TrackingTestService service;
  return service;
}

// These are bytes, not text: writeSettings and configureProgram decode them with fromUtf8, since
// fromLatin1 would make two characters of the ü.
QByteArray TrackingTestService::signingKey() { return QByteArrayLiteral("Schlüssel & Salz=1+%"); }
QString TrackingTestService::proxyUser() { return QStringLiteral("Büro & Co=1"); }
QString TrackingTestService::proxyPassword() { return QStringLiteral("p&w=1+%ß"); }

TrackingTestService::TrackingTestService()
{
  if (!mDir.isValid())
    throw std::runtime_error("TrackingTestService: no temporary folder");
  const auto path = [this](const char* name) { return QDir(mDir.path()).filePath(QString::fromLatin1(name)); };
  // The order of the openssl calls matters: the self-signed authority comes first, then the
  // server's key and request, and last the certificate that the authority signs from that request.
  openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days",
           "2", "-subj", "/CN=Relavo tracking test CA"});
  openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
           "/CN=127.0.0.1"});
  // A client compares the host it dials with subjectAltName, and an address needs an IP entry
  // there; the common name alone would not do.
  QFile extensions(path("server.ext"));
  if (!extensions.open(QIODevice::WriteOnly))
    throw std::runtime_error("TrackingTestService: cannot write server.ext");
  extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
  extensions.close();
  openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
           "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile", path("server.ext")});
  // The process id is part of the password, so process 4711 uses "dienst-4711".
  mLoginPassword = QStringLiteral("dienst-%1").arg(QCoreApplication::applicationPid());
  // The login must exist before start, because writeSettings puts its name and password into the
  // file.
  mLogin = TestDatabase::instance().createLoginRole(QStringLiteral("tracking_service"), mLoginPassword,
                                                    {QStringLiteral("relavo_tracking")});
  start();
}

TrackingTestService::~TrackingTestService() { stop(); }

QString TrackingTestService::caFile() const { return QDir(mDir.path()).filePath(QStringLiteral("ca.pem")); }

void TrackingTestService::writeSettings(const QString& config, const QStringList& moreSettings) const
{
  const TestDatabase& db = TestDatabase::instance();
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("TrackingTestService: cannot write its settings");
  // Secrets in it: readable by the user alone, or the service refuses the file.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QStringList lines{
    QStringLiteral("ListenAddress = 127.0.0.1"),
    QStringLiteral("CertificateFile = ") + QDir(mDir.path()).filePath(QStringLiteral("server.pem")),
    QStringLiteral("PrivateKeyFile = ") + QDir(mDir.path()).filePath(QStringLiteral("server.key")),
    QStringLiteral("DatabaseHost = ") + db.host(),
    QStringLiteral("DatabasePort = %1").arg(db.port()),
    QStringLiteral("DatabaseName = ") + db.databaseName(),
    QStringLiteral("DatabaseUser = ") + mLogin,
    QStringLiteral("DatabasePassword = ") + mLoginPassword,
    // The test server speaks no SSL, as for the program (the tests' installation settings).
    QStringLiteral("AllowDatabaseWithoutSsl = yes"),
    QStringLiteral("ProxyUser = ") + proxyUser(),
    QStringLiteral("ProxyPassword = ") + proxyPassword(),
    QStringLiteral("TrackingSigningSecret = ") + QString::fromUtf8(signingKey()),
  };
  // The first start takes the port the service chooses without one (a free port, which it names);
  // a restart keeps the port the program was pointed at.
  if (mPort != 0)
    lines << QStringLiteral("ListenPort = %1").arg(mPort);
  // The extra lines come last, so the ListenPort = 0 from refusalOf follows the line with the
  // running service's port.
  lines << moreSettings;
  file.write(lines.join(u'\n').toUtf8() + '\n');
}

void TrackingTestService::start()
{
  // The file is written anew at each start, which is how changed extra settings reach the service.
  const QString config = QDir(mDir.path()).filePath(QStringLiteral("tracking.conf"));
  writeSettings(config, mMoreSettings);
  const QRegularExpressionMatch m =
    startServerProcess(mProcess, QStringLiteral(RELAVO_TRACKING_BINARY), {QStringLiteral("--config"), config},
                       QStringLiteral("listening on (https?://127\\.0\\.0\\.1:(\\d+))"), "TrackingTestService", 30000);
  mAddress = m.captured(1);
  mPort = m.captured(2).toInt();
}

void TrackingTestService::stop()
{
  if (mProcess.state() == QProcess::NotRunning)
    return;
  // Asks the process to end and kills it if it is still there after 5 seconds, so that a hanging
  // service does not block the test program's end.
  mProcess.terminate();
  if (!mProcess.waitForFinished(5000)) {
    mProcess.kill();
    mProcess.waitForFinished(5000);
  }
}

void TrackingTestService::restart(const QStringList& moreSettings)
{
  // The old process has to be gone first, as the new one uses the same QProcess object and the
  // same port. The extra settings replace the previous ones rather than adding to them.
  stop();
  mMoreSettings = moreSettings;
  start();
}

QString TrackingTestService::refusalOf(const QStringList& moreSettings) const
{
  // A settings file and a process of its own leave the running service and its tracking.conf
  // untouched.
  const QString config = QDir(mDir.path()).filePath(QStringLiteral("refused.conf"));
  // Not on the running service's port, so that a service that starts says so.
  writeSettings(config, QStringList{QStringLiteral("ListenPort = 0")} + moreSettings);
  QProcess service;
  service.start(QStringLiteral(RELAVO_TRACKING_BINARY), {QStringLiteral("--config"), config});
  QByteArray said;
  QElapsedTimer clock;
  clock.start();
  // Looks every 100 ms whether the process has ended, which counts as a refusal. A full line on
  // standard output, or 30 seconds without an end, counts as started, and the process is then
  // killed.
  while (!service.waitForFinished(100)) {
    said += service.readAllStandardOutput();
    if (said.contains('\n') || clock.elapsed() > 30000) {
      service.kill();
      service.waitForFinished(5000);
      return QStringLiteral("started: ") + QString::fromUtf8(said).trimmed();
    }
  }
  return QString::fromUtf8(service.readAllStandardError()).trimmed();
}

void TrackingTestService::configureProgram() const
{
  using namespace InstallationSettings;
  // Proxy and web host are the same service here. The address is copied as it is now, so after a
  // restart that changes its scheme this must be called again.
  setValue(Key::TrackingProxyHost, mAddress);
  setValue(Key::TrackingWebHost, mAddress);
  setValue(Key::TrackingProxyUser, proxyUser());
  setValue(Key::TrackingProxyPassword, proxyPassword());
  setValue(Key::TrackingSigningSecret, QString::fromUtf8(signingKey()));
  WebServiceSettings::setCertificateAuthorityFile(caFile());
}

void TrackingTestService::clearSettings()
{
  using namespace InstallationSettings;
  // Static, so that tidying up does not launch the service through instance().
  for (const char* key : {Key::TrackingProxyHost, Key::TrackingWebHost, Key::TrackingProxyUser,
                          Key::TrackingProxyPassword, Key::TrackingSigningSecret})
    setValue(QString::fromLatin1(key), QString());
}

HttpsResponse TrackingTestService::perform(HttpsClient::Request request) const
{
  // The authority setting is shared by the whole program, so the earlier value is put back after
  // the request. A test that has not called configureProgram thus keeps its own setting.
  const QString before = WebServiceSettings::CertificateAuthorityFile();
  WebServiceSettings::setCertificateAuthorityFile(caFile());
  // The request was passed by value, so this limit replaces the one in the copy only. It applies
  // to get and post alike, since both send through here.
  request.stalledSeconds = 10;
  const HttpsResponse response = HttpsClient::perform(request);
  WebServiceSettings::setCertificateAuthorityFile(before);
  return response;
}

HttpsResponse TrackingTestService::get(const QString& url) const
{
  HttpsClient::Request request;
  request.url = url;
  return perform(request);
}

HttpsResponse TrackingTestService::post(const QString& url, const QByteArray& formBody,
                                        const QByteArray& contentType) const
{
  HttpsClient::Request request;
  request.method = HttpsClient::Method::Post;
  request.url = url;
  request.postBody = formBody;
  request.contentType = contentType;
  return perform(request);
}
