#include "update/ZipShell.h"

#include "foundation/Task.h"
#include "update/UpdaterException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <sys/stat.h>
#include <unistd.h>

namespace Updater {

namespace {

enum ExitCode { Success = 0, CannotOpen = 1, UnsafeEntry = 2, CannotWrite = 3, Stopped = 4 };

constexpr qint64 kBufferSize = 1 << 16;

bool copyStream(QIODevice& from, QIODevice& to, QByteArray& buffer)
{
  for (;;) {
    const qint64 got = from.read(buffer.data(), kBufferSize);
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    if (to.write(buffer.constData(), got) != got)
      return false;
  }
}

// An entry name that stays inside the folder: relative, no "..", no back-slash tricks.
bool isSafeName(const QString& name)
{
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
    return false;
  for (const QString& part : name.split(u'/'))
    if (part == QLatin1String(".."))
      return false;
  return true;
}

bool isInside(const QString& path, const QString& root) { return path == root || path.startsWith(root + u'/'); }

struct PendingLink
{
  QString path;
  QString target;
};

}  // namespace

class ZipTask : public Task
{
public:
  ZipTask(std::function<int(const std::function<bool()>&)> job, std::function<void(int)> done)
    : mJob(std::move(job)), mDone(std::move(done))
  {}
  ~ZipTask() override { KillAndWait(); }

protected:
  void Run() override
  {
    mExitCode = mJob([this] { return KillRequested(); });
  }
  void Finished() override { mDone(mExitCode); }
  void Failed(const std::exception_ptr&) override { mDone(CannotWrite); }

private:
  std::function<int(const std::function<bool()>&)> mJob;
  std::function<void(int)> mDone;
  int mExitCode = 0;
};

ZipShell::ZipShell(QObject* parent) : QObject(parent) {}

ZipShell::~ZipShell() = default;

int ZipShell::DecompressNow(const QString& archive, const QString& target, const std::function<bool()>& stop)
{
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip))
    return CannotOpen;
  if (!QDir().mkpath(target))
    return CannotWrite;
  const QString root = QFileInfo(target).canonicalFilePath();
  // Links are made last, so that no entry is ever written through one.
  std::vector<PendingLink> links;
  QByteArray buffer(kBufferSize, Qt::Uninitialized);
  QString lastFolder;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    if (stop && stop())
      return Stopped;
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
      return CannotOpen;
    if (!isSafeName(info.name))
      return UnsafeEntry;
    const QString path = QDir::cleanPath(root + u'/' + info.name);
    if (!isInside(path, root))
      return UnsafeEntry;
    if (info.name.endsWith(u'/')) {
      if (!QDir().mkpath(path))
        return CannotWrite;
      continue;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
      return CannotOpen;
    if (info.isSymbolicLink()) {
      const QString linkTarget = QString::fromUtf8(entry.readAll());
      const QString resolved = QDir::cleanPath(QFileInfo(path).absolutePath() + u'/' + linkTarget);
      if (linkTarget.isEmpty() || linkTarget.startsWith(u'/') || !isInside(resolved, root))
        return UnsafeEntry;
      links.push_back({path, linkTarget});
      continue;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (folder != lastFolder) {
      if (!QDir().mkpath(folder))
        return CannotWrite;
      lastFolder = folder;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !copyStream(entry, out, buffer))
      return CannotWrite;
    out.close();
    entry.close();
    if (entry.getZipError() != UNZ_OK)
      return CannotOpen;
    const QFile::Permissions permissions = info.getPermissions();
    if (permissions != QFile::Permissions())
      out.setPermissions(permissions | QFile::ReadOwner | QFile::WriteOwner);
  }
  if (zip.getZipError() != UNZ_OK)
    return CannotOpen;
  for (const PendingLink& link : links) {
    if (!QFile::link(link.target, link.path))
      return CannotWrite;
  }
  // Through one another, links may still lead out: each must end inside the folder.
  for (const PendingLink& link : links) {
    const QString real = QFileInfo(link.path).canonicalFilePath();
    if (!real.isEmpty() && !isInside(real, root)) {
      QFile::remove(link.path);
      return UnsafeEntry;
    }
  }
  return Success;
}

int ZipShell::CompressNow(const QString& item, const QString& archive, const std::function<bool()>& stop)
{
  const QFileInfo top(item);
  if (!top.exists())
    return CannotOpen;
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdCreate))
    return CannotWrite;
  const QDir base = top.absoluteDir();
  QStringList items{top.absoluteFilePath()};
  if (top.isDir() && !top.isSymLink()) {
    QDirIterator it(top.absoluteFilePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      items.append(it.next());
  }
  for (const QString& path : items) {
    if (stop && stop())
      return Stopped;
    const QFileInfo info(path);
    QString name = base.relativeFilePath(path);
    if (info.isDir() && !info.isSymLink())
      name += u'/';
    QuaZipNewInfo newInfo(name, path);
    QByteArray content;
    if (info.isSymLink()) {
      // The link's own text, relative as it was written.
      char target[4096];
      const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
      if (length < 0)
        return CannotOpen;
      content = QByteArray(target, length);
      newInfo.externalAttr = quint32(S_IFLNK | 0777) << 16;
    } else if (info.isFile()) {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly))
        return CannotOpen;
      content = in.readAll();
    }
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, newInfo))
      return CannotWrite;
    if (out.write(content) != content.size())
      return CannotWrite;
    out.close();
    if (out.getZipError() != ZIP_OK)
      return CannotWrite;
  }
  zip.close();
  return zip.getZipError() == ZIP_OK ? Success : CannotWrite;
}

void ZipShell::Compress(const QString& item, const QString& archive)
{
  const QFileInfo top(item);
  QString target = archive;
  if (target.isEmpty())
    target = top.absoluteFilePath() + QStringLiteral(".zip");
  else if (QFileInfo(target).isDir())
    target = QDir(target).filePath(top.fileName() + QStringLiteral(".zip"));
  ResultFolderItem = target;
  run(Compressing, [item, target](const std::function<bool()>& stop) { return CompressNow(item, target, stop); });
}

void ZipShell::Decompress(const QString& archive, const QString& target)
{
  const QString folder = target.isEmpty() ? QFileInfo(archive).absolutePath() : target;
  ResultFolderItem = folder;
  ZipFile = archive;
  run(Decompressing,
      [archive, folder](const std::function<bool()>& stop) { return DecompressNow(archive, folder, stop); });
}

QString ZipShell::ContentsOf(const QString& archive)
{
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
    return QString();
  QString first = zip.getCurrentFileName();
  if (first.endsWith(u'/'))
    first.chop(1);
  return first;
}

void ZipShell::WindowsUnzip(const QString&, const QString&)
{
  throw UpdaterException(UpdaterException::kErrorImproperFunction(), QStringLiteral("Updater.ZipShell.WindowsUnzip"));
}

void ZipShell::run(Operation operation, std::function<int(const std::function<bool()>&)> job)
{
  if (Mode == 0) {
    mErrorCode = job({});
    return;
  }
  mCurrentOperation = operation;
  mTask = std::make_unique<ZipTask>(std::move(job), [this](int exitCode) { DoCompleted(exitCode); });
  mTask->Start();
}

bool ZipShell::IsRunning() const { return mTask && mTask->IsRunning(); }

void ZipShell::Close()
{
  if (!mTask)
    return;
  mTask->Kill();
  // It may be the one reporting right now: it goes once its own delivery is over.
  ZipTask* task = mTask.release();
  QMetaObject::invokeMethod(
    task, [task] { delete task; }, Qt::QueuedConnection);
  mCurrentOperation = NoOperation;
  ResultFolderItem.clear();
  ZipFile.clear();
}

void ZipShell::DoCompleted(int exitCode)
{
  mErrorCode = exitCode;
  if (exitCode != Success)
    Q_EMIT Error();
  else if (mCurrentOperation == Compressing)
    Q_EMIT CompressCompleted(QFileInfo(ResultFolderItem).absoluteFilePath());
  else if (mCurrentOperation == Decompressing)
    Q_EMIT DecompressCompleted(ZipFile, QFileInfo(ResultFolderItem).absoluteFilePath());
  ResultFolderItem.clear();
  ZipFile.clear();
  mCurrentOperation = NoOperation;
}

}  // namespace Updater
