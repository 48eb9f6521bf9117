/*
 * Wraps one libcurl easy handle that sends a QIODevice over SFTP with password login. The
 * constructor sets the fixed options and registers static callbacks that receive the object's own
 * address; the caller then sets address, credentials, size and stream and calls Perform, during
 * which libcurl pulls data through Read and rewinds through RestartRead. The stream is not owned
 * and must outlive Perform.
 */
#include "UploadCURL.h"

#include <QIODevice>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
  // curl_global_init must come before the first handle and was not thread-safe in older libcurl
  // releases; call_once lets objects be built on several threads at once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only a key that the known-hosts file holds for this host passes.
int knownHostCallback(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*)
{
  // CURLKHSTAT_FINE accepts the key without writing to the known-hosts file, and an unknown key is
  // rejected rather than learned.
  return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

}  // namespace

// Static functions with the signatures libcurl expects. Each casts the user pointer back to the
// UploadCURL it was registered with; friendship gives access to the private mTrace.
struct UploadCURLCallbacks
{
  static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* self)
  {
    const std::optional<QByteArray> data = static_cast<UploadCURL*>(self)->Read(static_cast<qint64>(size * count));
    // A failed read must differ from the end of the data: returning 0 would tell libcurl that the
    // upload is complete.
    if (!data)
      return CURL_READFUNC_ABORT;
    std::memcpy(buffer, data->constData(), static_cast<std::size_t>(data->size()));
    return static_cast<std::size_t>(data->size());
  }

  // A restarted transfer rewinds the stream; libcurl asks for the start only.
  static int seek(void* self, curl_off_t offset, int origin)
  {
    auto* transfer = static_cast<UploadCURL*>(self);
    if (!transfer->stream || origin != SEEK_SET)
      return CURL_SEEKFUNC_CANTSEEK;
    // RestartRead returns true on failure, hence the seemingly reversed results.
    if (offset == 0)
      return transfer->RestartRead() ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
    return transfer->stream->seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
  }

  static int trace(CURL*, curl_infotype type, char* data, std::size_t size, void* self)
  {
    // The payload types are left out, so the file's contents do not reach the trace.
    if (type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT)
      static_cast<UploadCURL*>(self)->mTrace(QByteArray(data, static_cast<qsizetype>(size)));
    return 0;
  }
};

// A missing stream counts as one that cannot go back.
bool UploadCURL::RestartRead() { return !stream || !stream->seek(0); }

std::optional<QByteArray> UploadCURL::Read(qint64 count)
{
  if (!stream)
    return QByteArray();
  QByteArray data(count, Qt::Uninitialized);
  const qint64 got = stream->read(data.data(), count);
  if (got < 0)
    return std::nullopt;
  // A short read is normal: if 16384 bytes are asked for and 100 arrive, the uninitialised rest is
  // cut off. At the end got is 0, and the empty array ends the upload.
  data.truncate(got);
  return data;
}

UploadCURL::UploadCURL()
{
  initialiseCurlOnce();
  mCurl = curl_easy_init();
  CURL* c = static_cast<CURL*>(mCurl);
  // mCurl stays null when no handle could be made; Perform then reports CURLE_FAILED_INIT.
  if (!c)
    return;
  // Keeps libcurl from using signals for timeouts, which is needed when transfers run on threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // libcurl keeps this pointer and writes into the member during the transfer, one reason the
  // object cannot be copied.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, mErrorBuffer);
  // An address with another scheme fails instead of being sent over a different protocol.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "sftp");
  curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
  curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, knownHostCallback);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, UploadCURLCallbacks::read);
  curl_easy_setopt(c, CURLOPT_READDATA, this);
  curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, UploadCURLCallbacks::seek);
  curl_easy_setopt(c, CURLOPT_SEEKDATA, this);
  setTimeouts(30, 60);
}

UploadCURL::~UploadCURL()
{
  if (mCurl)
    curl_easy_cleanup(static_cast<CURL*>(mCurl));
}

void UploadCURL::setOptionInFileSize(qint64 size)
{
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
}

void UploadCURL::setOptionURL(const QByteArray& url)
{
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_URL, url.constData());
}

void UploadCURL::setOptionUpload(bool upload)
{
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_UPLOAD, upload ? 1L : 0L);
}

void UploadCURL::setUserName(const QString& userName)
{
  // The temporary UTF-8 bytes may die after this line because libcurl copies string options.
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_USERNAME, userName.toUtf8().constData());
}

void UploadCURL::setPassword(const QString& password)
{
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_PASSWORD, password.toUtf8().constData());
}

void UploadCURL::setKnownHostsFile(const QString& path)
{
  curl_easy_setopt(static_cast<CURL*>(mCurl), CURLOPT_SSH_KNOWNHOSTS, path.toLocal8Bit().constData());
}

void UploadCURL::setTimeouts(int connectSeconds, int stalledSeconds)
{
  CURL* c = static_cast<CURL*>(mCurl);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds));
  // Together with the next option this gives up when the speed stays below 1 byte per second for
  // stalledSeconds. A slow upload that keeps moving has no overall time limit.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stalledSeconds));
}

void UploadCURL::setTrace(std::function<void(const QByteArray&)> trace)
{
  CURL* c = static_cast<CURL*>(mCurl);
  mTrace = std::move(trace);
  // mTrace is tested after the move; an empty function removes the callback and turns verbose off,
  // so trace never calls an empty function.
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, mTrace ? UploadCURLCallbacks::trace : nullptr);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(c, CURLOPT_VERBOSE, mTrace ? 1L : 0L);
}

int UploadCURL::Perform()
{
  if (!mCurl)
    return CURLE_FAILED_INIT;
  // Clears the text of an earlier run, since libcurl does not fill the buffer on every outcome.
  mErrorBuffer[0] = '\0';
  return curl_easy_perform(static_cast<CURL*>(mCurl));
}

QString UploadCURL::errorText() const { return QString::fromUtf8(mErrorBuffer); }
