#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// One libcurl upload that reads its data from a stream. Credentials go in through their own
// options, never into the address, and the SSH host key is checked against a known-hosts file:
// a key that is missing there or differs is refused.
class UploadCURL
{
public:
  UploadCURL();
  ~UploadCURL();
  UploadCURL(const UploadCURL&) = delete;
  UploadCURL& operator=(const UploadCURL&) = delete;

  // The data to send, read from its current position; a restarted transfer rewinds it.
  QIODevice* stream = nullptr;

  // The transfer must send the data again from the start: the stream goes back to position 0.
  // False when it is done, true when the stream cannot go back.
  bool RestartRead();
  // The next data to send: at most count bytes from the stream's position; empty at its end.
  // Nothing when the stream fails (the transfer is then aborted).
  std::optional<QByteArray> Read(qint64 count);

  void setOptionInFileSize(qint64 size);
  void setOptionURL(const QByteArray& url);
  void setOptionUpload(bool upload);
  void setUserName(const QString& userName);
  void setPassword(const QString& password);
  void setKnownHostsFile(const QString& path);
  // Seconds until the connection must stand, and seconds without any progress before giving up.
  void setTimeouts(int connectSeconds, int stalledSeconds);
  // Receives libcurl's diagnostic lines (no transferred data); for tests and debugging.
  void setTrace(std::function<void(const QByteArray&)> trace);

  // Runs the transfer on the calling thread; 0 on success, else libcurl's error code.
  int Perform();
  // libcurl's explanation of the last failure.
  QString errorText() const;

private:
  friend struct UploadCURLCallbacks;

  void* mCurl = nullptr;
  std::function<void(const QByteArray&)> mTrace;
  char mErrorBuffer[256] = {};
};
