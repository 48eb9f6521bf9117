#include "HttpsTestServer.h"

#include "foundation/WebServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

HttpsTestServer& HttpsTestServer::instance()
{
  static HttpsTestServer server;
  return server;
}

HttpsTestServer::HttpsTestServer()
{
  if (!mDir.isValid())
    throw std::runtime_error("HttpsTestServer: no temporary folder");
  writeRoutes();
  mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  mProcess.start(QStringLiteral("python3"),
                 {QStringLiteral(RELAVO_TEST_SUPPORT_DIR "/https_test_server.py"), mDir.path()});
  if (!mProcess.waitForStarted(10000))
    throw std::runtime_error("HttpsTestServer: python3 does not start");
  QByteArray line;
  while (!line.contains('\n')) {
    if (!mProcess.waitForReadyRead(60000))
      throw std::runtime_error("HttpsTestServer: the server did not report its ports");
    line += mProcess.readAllStandardOutput();
  }
  const QRegularExpressionMatch m =
    QRegularExpression(QStringLiteral("READY https=(\\d+) http=(\\d+)")).match(QString::fromLatin1(line));
  if (!m.hasMatch())
    throw std::runtime_error("HttpsTestServer: unexpected start line " + line.toStdString());
  mHttpsPort = m.captured(1).toInt();
  mHttpPort = m.captured(2).toInt();
}

HttpsTestServer::~HttpsTestServer()
{
  // Closing its standard input ends the server; kill it if it lingers.
  mProcess.closeWriteChannel();
  if (!mProcess.waitForFinished(3000)) {
    mProcess.kill();
    mProcess.waitForFinished(3000);
  }
}

QString HttpsTestServer::httpsUrl(const QString& path) const
{
  return QStringLiteral("https://127.0.0.1:%1%2").arg(mHttpsPort).arg(path);
}

QString HttpsTestServer::httpUrl(const QString& path) const
{
  return QStringLiteral("http://127.0.0.1:%1%2").arg(mHttpPort).arg(path);
}

QString HttpsTestServer::caFile() const { return QDir(mDir.path()).filePath(QStringLiteral("ca.pem")); }
QString HttpsTestServer::otherCaFile() const { return QDir(mDir.path()).filePath(QStringLiteral("other-ca.pem")); }

void HttpsTestServer::route(const QString& path, const QJsonObject& answer)
{
  mRoutes.insert(path, answer);
  writeRoutes();
}

void HttpsTestServer::routeFile(const QString& path, const QString& fileInDir, int status)
{
  route(path, QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("body_file"), fileInDir}});
}

void HttpsTestServer::clearRoutes()
{
  mRoutes = QJsonObject();
  writeRoutes();
}

void HttpsTestServer::writeRoutes() const
{
  // Written beside and renamed, so that the server never reads half a file.
  const QString target = QDir(mDir.path()).filePath(QStringLiteral("routes.json"));
  QFile file(target + QStringLiteral(".new"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("HttpsTestServer: cannot write the routes");
  file.write(QJsonDocument(mRoutes).toJson());
  file.close();
  QFile::remove(target);
  QFile::rename(file.fileName(), target);
}

QJsonArray HttpsTestServer::requests() const
{
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("requests.log")));
  QJsonArray out;
  if (!file.open(QIODevice::ReadOnly))
    return out;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.trimmed().isEmpty())
      out.append(QJsonDocument::fromJson(line).object());
  return out;
}

void HttpsTestServer::clearRequests() { QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("requests.log"))); }

void HttpsTestServer::startTest()
{
  WebServiceSettings::reset();
  WebServiceSettings::setCertificateAuthorityFile(caFile());
  clearRoutes();
  clearRequests();
}
