/*
 * Answers the page engine's requests for the program's own scheme. Each request passes the host
 * and method check, then tries the channel script, the generated pages and last the files of the
 * web folder; the first match replies. Refusals and misses end in job->fail(), so each path
 * through requestStarted() settles the job once. The devices that carry the content are children
 * of the job and go with it.
 */
#include "LocalSchemeHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

const QByteArray LocalSchemeHandler::kScheme = QByteArrayLiteral("relavo");
const QString LocalSchemeHandler::kHost = QStringLiteral("app");

namespace {

// Qt's web channel client, and the one call our pages use to reach the object "relavo".
QByteArray channelScript()
{
  // If the resource cannot be opened, the reply still holds the function below, but QWebChannel is
  // then undefined in the page.
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QByteArray script = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  script +=
    "\nfunction relavoChannel(ready) {\n"
    "  new QWebChannel(qt.webChannelTransport, function (channel) {\n"
    "    window.relavo = channel.objects.relavo;\n"
    "    if (ready) ready(window.relavo);\n"
    "  });\n"
    "}\n";
  return script;
}

QByteArray mimeTypeOf(const QString& path)
{
  // Our pages and the libraries' files are UTF-8.
  if (path.endsWith(QLatin1String(".js")) || path.endsWith(QLatin1String(".mjs")))
    return QByteArrayLiteral("text/javascript;charset=utf-8");
  if (path.endsWith(QLatin1String(".css")))
    return QByteArrayLiteral("text/css;charset=utf-8");
  if (path.endsWith(QLatin1String(".html")))
    return QByteArrayLiteral("text/html;charset=utf-8");
  // Other types are told by the extension alone, without reading the file.
  return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}

void reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& content)
{
  // The job reads the buffer after this function has returned, so it must not live on the stack.
  auto* buffer = new QBuffer(job);
  buffer->setData(content);
  buffer->open(QIODevice::ReadOnly);
  job->reply(type, buffer);
}

}  // namespace

LocalSchemeHandler::LocalSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

// The canonical path has its links resolved, which the prefix check in requestStarted() relies on.
// It is empty for a folder that does not exist, and file requests then end as not found.
void LocalSchemeHandler::setWebFolder(const QString& folder) { mWebFolder = QFileInfo(folder).canonicalFilePath(); }

void LocalSchemeHandler::setGeneratedPage(const QString& path, const QByteArray& html)
{
  mGeneratedPages.insert(path, html);
}

void LocalSchemeHandler::dropGeneratedPage(const QString& path) { mGeneratedPages.remove(path); }

void LocalSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
  const QUrl url = job->requestUrl();
  if (url.host() != kHost || job->requestMethod() != QByteArrayLiteral("GET")) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // "/a/../b.js" becomes "/b.js" here, so the comparisons below see one spelling of a path.
  const QString path = QDir::cleanPath(url.path());
  if (path == QLatin1String("/qwebchannel.js")) {
    reply(job, QByteArrayLiteral("text/javascript;charset=utf-8"), channelScript());
    return;
  }
  // Looked up before the folder, so a generated page hides a file of the same path.
  if (const auto page = mGeneratedPages.constFind(path); page != mGeneratedPages.cend()) {
    reply(job, QByteArrayLiteral("text/html;charset=utf-8"), *page);
    return;
  }
  if (mWebFolder.isEmpty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The resolved file (links followed) must still lie inside the web folder.
  const QFileInfo file(mWebFolder + path);
  const QString resolved = file.canonicalFilePath();
  if (resolved.isEmpty() || !file.isFile()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The added slash keeps out a sibling: with the folder "/x/web", the file "/x/web2/a.js" does
  // not match "/x/web/".
  if (!resolved.startsWith(mWebFolder + u'/')) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  auto* content = new QFile(resolved, job);
  if (!content->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  // The type follows the resolved file, so for a link it is the target's extension that counts.
  job->reply(mimeTypeOf(resolved), content);
}
