#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The local HTTPS test server (https_test_server.py) for one test program: started on first use
// on free ports of 127.0.0.1 with a certificate authority made for it, stopped when the program
// ends. Tests say what each path answers with route() and read back what arrived with requests().
class HttpsTestServer
{
public:
  static HttpsTestServer& instance();

  // The addresses of a path on the HTTPS and the plain HTTP server ("/x" → "https://127.0.0.1:p/x").
  QString httpsUrl(const QString& path) const;
  QString httpUrl(const QString& path) const;
  // The authority that signed the server's certificate, and one that signed nothing.
  QString caFile() const;
  QString otherCaFile() const;
  // A folder for the test's own files (documents to serve, keys).
  QString folder() const { return mDir.path(); }

  // A clean start for one test: the web settings back to their defaults but trusting this
  // server's authority, no routes, no requests.
  void startTest();

  // What a path answers (see https_test_server.py for the members); replaces an earlier route.
  void route(const QString& path, const QJsonObject& answer);
  // A route that serves the file's bytes.
  void routeFile(const QString& path, const QString& fileInDir, int status = 200);
  void clearRoutes();
  // Every request since the last clearRequests, oldest first.
  QJsonArray requests() const;
  void clearRequests();

  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

private:
  HttpsTestServer();
  void writeRoutes() const;

  QTemporaryDir mDir;
  QProcess mProcess;
  int mHttpsPort = 0;
  int mHttpPort = 0;
  QJsonObject mRoutes;
};
