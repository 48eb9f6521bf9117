/*
 * Converts pictures to and from bytes, finds file-type icons and fetches pictures from the web.
 * getFromURL starts download on a worker thread and waits in a local event loop; the worker fills
 * a Download of its own, which comes back through the future, so the threads share no buffer. The
 * bytes then go through getFromBinaryString, and either a transfer error or a null picture leads
 * to the message.
 */
#include "PictureExtension.h"

#include "NamedPictures.h"
#include "StringExtensionsGui.h"
#include "foundation/ModalLoops.h"
#include "foundation/TransferFailure.h"
#include "foundation/UIStuff.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileIconProvider>
#include <QFutureWatcher>
#include <QIcon>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace PictureExtension {

namespace {
struct Download
{
  int code = CURLE_OK;
  QByteArray bytes;
};

struct CurlDeleter
{
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// libcurl calls this for each piece that arrives. The limit is 64 × 1024 × 1024 = 67108864 bytes:
// with 67100000 held, a piece of 16384 would make 67116384 and is refused, while a total of
// exactly the limit still passes.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target)
{
  auto* bytes = static_cast<QByteArray*>(target);
  const std::size_t n = size * count;
  // Returning less than was given makes libcurl give up with a write error.
  if (bytes->size() + qint64(n) > kMaximumDownloadBytes)
    return 0;
  bytes->append(data, qsizetype(n));
  return n;
}

// Runs on a worker thread: one transfer into memory. Redirects are not followed, and only http
// and https are spoken, so an address cannot make the program read a local file.
Download download(const QByteArray& url, int stalledSeconds)
{
  // libcurl's global setup must come before the first handle, and call_once keeps overlapping
  // workers from running it twice.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Download result;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.code = CURLE_FAILED_INIT;
    return result;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  // Keeps libcurl from using signals for its timeouts, which do not go well with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(stalledSeconds));
  // Gives up when the rate stays below one byte a second for stalledSeconds. There is no limit on
  // the whole time, so a slow but steady download goes on.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(stalledSeconds));
  // Refuses by the size the server announces; collect catches a download that announces none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaximumDownloadBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.bytes);
  result.code = curl_easy_perform(c);
  return result;
}
}  // namespace

QByteArray stringValue(const QImage& picture)
{
  QByteArray bytes;
  if (picture.isNull())
    return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

QPixmap getIconForExtension(const QString& extension, int size)
{
  NamedPictures::EnsureIconThemeFallback();
  // Only the name is looked at: "pdf" is tested as "file.pdf". The type's own icon comes first,
  // then its generic one, then the plain file icon.
  const QMimeType type =
    QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  if (icon.isNull())
    icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  return icon.pixmap(size);
}

QImage getFromURL(const QString& url, int stalledSeconds)
{
  QFutureWatcher<Download> watcher;
  QEventLoop loop;
  // Connected before the future is set, so that the end of a quick transfer cannot be missed.
  QObject::connect(&watcher, &QFutureWatcher<Download>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run(download, url.toUtf8(), stalledSeconds));
  if (!watcher.isFinished()) {
    const ModalLoops::Scope counted;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  const Download result = watcher.result();

  const QImage picture = getFromBinaryString(result.bytes);
  // An HTTP error status also ends as CURLE_OK, so an error page in place of a picture is caught
  // by the null test.
  if (result.code == CURLE_OK && !picture.isNull())
    return picture;
  // Beneath the transfer's code, what it means.
  const QString reason =
    result.code == CURLE_OK
      ? QStringLiteral("Was unter der Adresse liegt, ist kein Bild.")
      : TransferFailure::Reason(result.code, TransferFailure::Peer::At(QStringLiteral("Server"), url));
  UIStuff::gMessage(QStringLiteral("Es gab ein Problem mit dem Bild unter der Adresse ") + url + QStringLiteral(".") +
                      QStringLiteral("\n") + QStringLiteral("Error:") + QString::number(result.code),
                    QString(), QStringLiteral("Ok"), reason);
  return picture;
}

QImage getFromBinaryString(const QByteArray& data)
{
  if (data.isEmpty())
    return {};
  return StringExtensions::getAsPictureFromBinaryString(data);
}

}  // namespace PictureExtension
