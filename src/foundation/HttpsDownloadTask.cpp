#include "foundation/HttpsDownloadTask.h"

#include "foundation/ExceptionHelpers.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <cerrno>

namespace {
// Progress reports are thinned out so that a fast download does not flood the main thread.
constexpr qint64 kProgressIntervalMs = 50;
}  // namespace

HttpsDownloadTask::HttpsDownloadTask(HttpsClient::Request request, QString filePath)
  : mRequest(std::move(request)), mFilePath(std::move(filePath))
{}

HttpsDownloadTask::~HttpsDownloadTask() { KillAndWait(); }

void HttpsDownloadTask::Run()
{
  QFile file(mFilePath);
  errno = 0;
  if (!mFilePath.isEmpty() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    mResponse = HttpsClient::unwritable(mFilePath, errno);
    return;
  }
  QElapsedTimer sinceReport;
  sinceReport.start();
  qint64 lastReported = -1;
  HttpsClient::Request request = mRequest;
  if (!mFilePath.isEmpty())
    request.sink = &file;
  request.progress = [&](qint64 received, qint64 total) {
    if (KillRequested())
      return false;
    if (received != lastReported && (sinceReport.elapsed() >= kProgressIntervalMs || received == total)) {
      lastReported = received;
      sinceReport.restart();
      // UpdateUI unwinds once Kill was called; nothing may unwind through libcurl.
      try {
        UpdateUI({{QStringLiteral("received"), received}, {QStringLiteral("total"), total}});
      } catch (...) {
        return false;
      }
    }
    return true;
  };
  mResponse = HttpsClient::perform(request);
  file.close();
  CheckKill();
}

void HttpsDownloadTask::OnUpdateUI(const QVariantMap& arguments)
{
  Q_EMIT progress(arguments.value(QStringLiteral("received")).toLongLong(),
                  arguments.value(QStringLiteral("total")).toLongLong());
}

void HttpsDownloadTask::Finished()
{
  if (mResponse.completed())
    Q_EMIT completed(mResponse.status, mResponse.headers, mFilePath);
  else
    Q_EMIT failed(mResponse.curlCode, mResponse.errorText);
}

void HttpsDownloadTask::Failed(const std::exception_ptr& failure)
{
  QString text;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  ExceptionHelpers::Log(QStringLiteral("Download failed: ") + text);
  Q_EMIT failed(CURLE_FAILED_INIT, text);
}
