/*
 * Runs a Python web server as a child process and talks to it through files in one temporary
 * folder. The route table is kept in memory and written out whole as JSON on each change, while
 * the requests are read back from a log with one JSON object per line. The constructor must
 * succeed before any address can be built, as the ports come from the child's ready line.
 */
#include "HttpsTestServer.h"

#include "ServerProcess.h"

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
  // An empty route table is on disk before the child starts.
  writeRoutes();
  const QRegularExpressionMatch m = startServerProcess(
    mProcess, QStringLiteral("python3"), {QStringLiteral(RELAVO_TEST_SUPPORT_DIR "/https_test_server.py"), mDir.path()},
    QStringLiteral("READY https=(\\d+) http=(\\d+)"), "HttpsTestServer");
  mHttpsPort = m.captured(1).toInt();
  mHttpPort = m.captured(2).toInt();
}

HttpsTestServer::~HttpsTestServer() { stopServerProcess(mProcess); }

QString HttpsTestServer::httpsUrl(const QString& path) const
{
  // The path needs its leading slash: with port 4433, "/x" ends in ":4433/x" but "x" in ":4433x".
  // It is filled in last, so an escape such as %20 in it is not taken for a place marker.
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
  // QFile::rename does not overwrite, so an existing target has to go first.
  QFile::remove(target);
  QFile::rename(file.fileName(), target);
}

QJsonArray HttpsTestServer::requests() const
{
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("requests.log")));
  QJsonArray out;
  // No log counts as no requests, which is also the state clearRequests leaves.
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
  // Set after the reset, which would otherwise undo it.
  WebServiceSettings::setCertificateAuthorityFile(caFile());
  clearRoutes();
  clearRequests();
}
