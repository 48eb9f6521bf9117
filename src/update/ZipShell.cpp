#include "update/ZipShell.h"

#include "foundation/Task.h"
#include "foundation/ZipArchives.h"
#include "update/UpdaterException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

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

// A link's text is read whole only up to this length; a longer one is no link of ours.
constexpr qint64 kMaxLinkText = 4096;
// Links may lead through links, but not without end.
constexpr int kMaxLinkHops = 40;

struct Entry
{
  QString path;  // relative to the folder, without "." parts or a trailing "/"
  enum Kind { Folder, File, Link } kind = File;
  QString linkTarget;
};

// The folder as it will be once unpacked: the archive's links over what is on disk already.
class Unpacked
{
public:
  Unpacked(QString root, const std::vector<Entry>& entries) : mRoot(std::move(root))
  {
    for (const Entry& entry : entries)
      if (entry.kind == Entry::Link)
        mLinks.insert(entry.path, entry.linkTarget);
  }

  // The link text at a relative path: the archive's, else a link on disk; none for anything else.
  std::optional<QString> linkAt(const QString& path) const
  {
    const auto it = mLinks.constFind(path);
    if (it != mLinks.constEnd())
      return *it;
    const QByteArray onDisk = QFile::encodeName(mRoot + u'/' + path);
    struct stat status
    {};
    if (::lstat(onDisk.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
      return std::nullopt;
    char text[kMaxLinkText];
    const ssize_t length = ::readlink(onDisk.constData(), text, sizeof text);
    return length < 0 ? QStringLiteral("/") : QFile::decodeName(QByteArray(text, length));
  }

  // Where a path (parts relative to the folder) ends up when every link on the way is followed,
  // as parts relative to the folder; none when it leaves the folder on the way or leads through
  // links without end. A path whose end does not exist is resolved all the same.
  std::optional<QStringList> resolve(QStringList parts) const
  {
    QStringList done;
    int hops = 0;
    while (!parts.isEmpty()) {
      const QString part = parts.takeFirst();
      if (part.isEmpty() || part == u'.')
        continue;
      if (part == QLatin1String("..")) {
        if (done.isEmpty())
          return std::nullopt;
        done.removeLast();
        continue;
      }
      const std::optional<QString> link = linkAt((done + QStringList{part}).join(u'/'));
      if (!link) {
        done << part;
        continue;
      }
      if (++hops > kMaxLinkHops)
        return std::nullopt;
      QString target = *link;
      if (target.startsWith(u'/')) {
        // Only a link on disk can be absolute here: it counts when it points into the folder.
        if (target != mRoot && !target.startsWith(mRoot + u'/'))
          return std::nullopt;
        target = target.mid(mRoot.size());
        done.clear();
      }
      parts = target.split(u'/') + parts;
    }
    return done;
  }

  // Whether a path of the archive is written only into folders of its own: no folder on its way
  // is a link, in the archive or on disk, and it is no link on disk itself.
  bool writableWithoutLinks(const QString& path) const
  {
    QString prefix;
    for (const QString& part : path.split(u'/')) {
      prefix += (prefix.isEmpty() ? QString() : QStringLiteral("/")) + part;
      const bool isEntryItself = prefix.size() == path.size();
      if (isEntryItself ? (linkAt(prefix) && !mLinks.contains(prefix)) : linkAt(prefix).has_value())
        return false;
    }
    return true;
  }

private:
  QString mRoot;
  QHash<QString, QString> mLinks;
};

// Everything one unpack made, removed again when it fails: what did not exist before, newest
// first.
class MadeSoFar
{
public:
  void made(const QString& path) { mPaths.push_back(path); }
  // Makes the folder and every missing folder above it, noting each.
  bool makeFolder(const QString& path)
  {
    if (QFileInfo(path).isDir())
      return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolder(parent))
      return false;
    if (!QDir().mkdir(path))
      return false;
    made(path);
    return true;
  }
  void undo()
  {
    for (auto it = mPaths.rbegin(); it != mPaths.rend(); ++it) {
      const QByteArray path = QFile::encodeName(*it);
      if (::unlink(path.constData()) != 0)
        ::rmdir(path.constData());
    }
    mPaths.clear();
  }

private:
  std::vector<QString> mPaths;
};

// The archive's entries, read without writing anything: names checked, link texts read.
int readEntries(IF_ZipReader& zip, std::vector<Entry>& entries)
{
  QSet<QString> seen;
  for (bool more = zip.GoToFirstEntry(); more; more = zip.GoToNextEntry()) {
    ZipEntryInfo info;
    if (!zip.CurrentEntry(info))
      return CannotOpen;
    if (!isSafeName(info.name))
      return UnsafeEntry;
    Entry entry;
    entry.path = QDir::cleanPath(info.name);
    if (entry.path == u'.' || entry.path.startsWith(QLatin1String("./")))
      return UnsafeEntry;
    // A path the archive names twice would be one thing when checked and another when written.
    if (seen.contains(entry.path))
      return UnsafeEntry;
    seen.insert(entry.path);
    if (info.name.endsWith(u'/')) {
      entry.kind = Entry::Folder;
    } else if (info.symbolicLink) {
      entry.kind = Entry::Link;
      QIODevice* file = zip.OpenCurrentEntry();
      if (!file)
        return CannotOpen;
      const QByteArray text = file->read(kMaxLinkText + 1);
      zip.FinishEntry();
      if (text.isEmpty() || text.size() > kMaxLinkText || text.contains('\0') || text.startsWith('/'))
        return UnsafeEntry;
      entry.linkTarget = QString::fromUtf8(text);
    }
    entries.push_back(entry);
  }
  return zip.ErrorCode() == 0 ? Success : CannotOpen;
}

// Writes one file of the archive, never through a link: the folder it lands in lies inside the
// root once resolved, and a link at the file's own place is refused by O_NOFOLLOW.
bool writeFile(IF_ZipReader& zip, const QString& path, const QString& root, QByteArray& buffer, MadeSoFar& made)
{
  const QString folder = QFileInfo(path).absolutePath();
  if (!made.makeFolder(folder) || !isInside(QFileInfo(folder).canonicalFilePath(), root))
    return false;
  const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
  const int fd =
    ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  if (!existed)
    made.made(path);
  QFile out;
  if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    return false;
  QIODevice* entry = zip.OpenCurrentEntry();
  if (!entry || !copyStream(*entry, out, buffer))
    return false;
  out.close();
  return zip.FinishEntry();
}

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
  const std::unique_ptr<IF_ZipReader> zip = ZipArchives::Get().OpenArchive(archive);
  if (!zip)
    return CannotOpen;
  // Everything is checked before anything is written.
  std::vector<Entry> entries;
  if (const int read = readEntries(*zip, entries); read != Success)
    return read;
  MadeSoFar made;
  if (!made.makeFolder(QFileInfo(target).absoluteFilePath()))
    return CannotWrite;
  const QString root = QFileInfo(target).canonicalFilePath();
  const Unpacked unpacked(root, entries);
  for (const Entry& entry : entries) {
    const bool ends =
      entry.kind != Entry::Link ||
      unpacked.resolve(QFileInfo(entry.path).path().split(u'/') + entry.linkTarget.split(u'/')).has_value();
    if (!ends || !unpacked.writableWithoutLinks(entry.path)) {
      made.undo();
      return UnsafeEntry;
    }
  }
  const auto fail = [&made](int code) {
    made.undo();
    return code;
  };

  QByteArray buffer(kBufferSize, Qt::Uninitialized);
  std::size_t index = 0;
  for (bool more = zip->GoToFirstEntry(); more; more = zip->GoToNextEntry(), ++index) {
    if (stop && stop())
      return fail(Stopped);
    if (index >= entries.size())
      return fail(CannotOpen);
    const Entry& entry = entries[index];
    const QString path = root + u'/' + entry.path;
    if (entry.kind == Entry::Folder) {
      if (!made.makeFolder(path) || !isInside(QFileInfo(path).canonicalFilePath(), root))
        return fail(CannotWrite);
      continue;
    }
    if (entry.kind == Entry::Link)
      continue;
    ZipEntryInfo info;
    if (!zip->CurrentEntry(info))
      return fail(CannotOpen);
    if (!writeFile(*zip, path, root, buffer, made))
      return fail(CannotWrite);
    const QFile::Permissions permissions = info.permissions;
    if (permissions != QFile::Permissions())
      QFile::setPermissions(path, permissions | QFile::ReadOwner | QFile::WriteOwner);
  }
  if (zip->ErrorCode() != 0)
    return fail(CannotOpen);
  // Links last, so that no entry is ever written through one.
  for (const Entry& entry : entries) {
    if (entry.kind != Entry::Link)
      continue;
    const QString path = root + u'/' + entry.path;
    const QString folder = QFileInfo(path).absolutePath();
    if (!made.makeFolder(folder) || !isInside(QFileInfo(folder).canonicalFilePath(), root) ||
        !QFile::link(entry.linkTarget, path))
      return fail(CannotWrite);
    made.made(path);
  }
  return Success;
}

int ZipShell::CompressNow(const QString& item, const QString& archive, const std::function<bool()>& stop)
{
  const QFileInfo top(item);
  if (!top.exists())
    return CannotOpen;
  // Names beyond ASCII are written in UTF-8 and marked so, or other tools read them in an old
  // code page ("GrÃ¼ÃŸe.txt").
  const std::unique_ptr<IF_ZipWriter> zip = ZipArchives::Get().CreateArchive(archive, true);
  if (!zip)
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
    ZipEntryInfo newInfo;
    newInfo.name = name;
    newInfo.sourceFile = path;
    QByteArray content;
    if (info.isSymLink()) {
      // The link's own text, relative as it was written.
      char target[4096];
      const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
      if (length < 0)
        return CannotOpen;
      content = QByteArray(target, length);
      newInfo.externalAttributes = quint32(S_IFLNK | 0777) << 16;
    } else if (info.isFile()) {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly))
        return CannotOpen;
      content = in.readAll();
    }
    QIODevice* out = zip->BeginEntry(newInfo);
    if (!out || out->write(content) != content.size() || !zip->FinishEntry())
      return CannotWrite;
  }
  return zip->Close() ? Success : CannotWrite;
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
  const std::unique_ptr<IF_ZipReader> zip = ZipArchives::Get().OpenArchive(archive);
  ZipEntryInfo entry;
  if (!zip || !zip->GoToFirstEntry() || !zip->CurrentEntry(entry))
    return QString();
  QString first = entry.name;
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
