#pragma once

#include "foundation/HttpsClient.h"
#include "foundation/Task.h"

#include <QString>

// Downloads one address into a file (or, without a file, into memory: Body) in a worker thread
// and reports on the main thread: progress as data arrives, then completed (any HTTP status) or
// failed (libcurl's error code). Kill stops the transfer; a killed download reports nothing more.
class HttpsDownloadTask : public Task
{
  Q_OBJECT

public:
  HttpsDownloadTask(HttpsClient::Request request, QString filePath);
  ~HttpsDownloadTask() override;

  // The answer's body of a download without a file, once completed.
  const QByteArray& Body() const { return mResponse.body; }

Q_SIGNALS:
  void progress(qint64 received, qint64 total);
  void completed(long status, const QList<QPair<QByteArray, QByteArray>>& headers, const QString& filePath);
  void failed(int code, const QString& errorText);

protected:
  void Run() override;
  void OnUpdateUI(const QVariantMap& arguments) override;
  void Finished() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  HttpsClient::Request mRequest;
  QString mFilePath;
  HttpsResponse mResponse;
};
