#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Updater {

class ZipTask;

// Packs and unpacks zip archives, in a worker when asynchronous (Mode other than 0), and reports
// the end on this thread: CompressCompleted, DecompressCompleted or Error. Unpacking checks every
// entry before it writes anything: no absolute path, no "..", no name twice, no entry inside a
// link, and no link that leads out of the folder once every link on its way is followed (in the
// archive or already on disk), whether its end exists or not. Nothing is written through a link,
// and a failed unpack removes everything it made. Packing marks names as UTF-8.
class ZipShell : public QObject
{
  Q_OBJECT

public:
  enum Operation { NoOperation = 0, Compressing = 1, Decompressing = 2 };

  explicit ZipShell(QObject* parent = nullptr);
  ~ZipShell() override;

  // 0: synchronous (no events); anything else: asynchronous.
  int Mode = 1;

  // Packs a file or folder (with the folder's own name as the top entry). Without an archive the
  // archive is the item's name + ".zip" beside it; a folder given as archive gets it inside.
  void Compress(const QString& item, const QString& archive = QString());
  // Unpacks into the target folder, by default the archive's own folder.
  void Decompress(const QString& archive, const QString& target = QString());
  // The first entry's name without a trailing "/": the top item of an archive Compress made.
  static QString ContentsOf(const QString& archive);
  // Not offered on this platform; raises UpdaterException.
  [[noreturn]] static void WindowsUnzip(const QString& archive, const QString& target);

  Operation CurrentOperation() const { return mCurrentOperation; }
  bool IsRunning() const;
  // Stops a running operation; it reports nothing.
  void Close();
  // 0 when the last operation succeeded.
  int ErrorCode() const { return mErrorCode; }

  QString ResultFolderItem;
  QString ZipFile;

  // The work itself, on the calling thread; 0 on success. stop is asked between entries.
  static int CompressNow(const QString& item, const QString& archive, const std::function<bool()>& stop = {});
  static int DecompressNow(const QString& archive, const QString& target, const std::function<bool()>& stop = {});

Q_SIGNALS:
  void CompressCompleted(const QString& archive);
  void DecompressCompleted(const QString& archive, const QString& folder);
  void Error();

private:
  void run(Operation operation, std::function<int(const std::function<bool()>&)> job);
  void DoCompleted(int exitCode);

  Operation mCurrentOperation = NoOperation;
  int mErrorCode = 0;
  std::unique_ptr<ZipTask> mTask;
};

}  // namespace Updater
