#include "update/UpdaterFiles.h"

#include "update/UpdaterException.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

#include <cstdlib>

#include <unistd.h>

namespace {

constexpr qint64 kChunkSize = 1000000;

QString digestOfFile(const QString& path, QCryptographicHash::Algorithm algorithm)
{
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return QString();
  QCryptographicHash hash(algorithm);
  QByteArray chunk(kChunkSize, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file.read(chunk.data(), kChunkSize);
    if (got < 0)
      return QString();
    if (got == 0)
      break;
    hash.addData(QByteArrayView(chunk.constData(), got));
  }
  return QString::fromLatin1(hash.result().toHex().toUpper());
}

std::mutex gLock;
QString gExecutable;

// The superuser may write anything; for it a missing write bit is what tells that an item is not
// to be changed (an installation kept read-only).
bool writable(const QFileInfo& item)
{
  return ::geteuid() == 0 ? item.permission(QFileDevice::WriteOwner) : item.isWritable();
}

}  // namespace

namespace Updater {

QString getTemporaryFolder()
{
  QByteArray pattern = QDir(QDir::tempPath()).filePath(QStringLiteral("relavo-update.XXXXXX")).toLocal8Bit();
  if (!::mkdtemp(pattern.data()))
    throw UpdaterException(QStringLiteral("No temporary folder could be made."),
                           QStringLiteral("Updater.getTemporaryFolder"));
  return QString::fromLocal8Bit(pattern);
}

QString HashOfFile(const QString& path) { return digestOfFile(path, QCryptographicHash::Md5); }

QString SHA256OfFile(const QString& path) { return digestOfFile(path, QCryptographicHash::Sha256); }

bool IsWriteable(const QString& path) { return !path.isEmpty() && writable(QFileInfo(path)); }

bool IsWriteableRecursive(const QString& path)
{
  const QFileInfo top(path);
  if (path.isEmpty() || !top.exists())
    return false;
  if (!top.isDir() || !writable(top))
    return writable(top);
  QStringList work{top.absoluteFilePath()};
  for (qsizetype i = 0; i < work.size(); ++i) {
    const QFileInfoList entries =
      QDir(work.at(i)).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
      if (!entry.isSymLink() && !writable(entry))
        return false;
      if (entry.isDir() && !entry.isSymLink())
        work.append(entry.absoluteFilePath());
    }
  }
  return true;
}

void DeleteRecursive(const QString& path)
{
  const QFileInfo item(path);
  if (path.isEmpty() || (!item.exists() && !item.isSymLink()) || (!item.isSymLink() && !writable(item)))
    return;
  if (item.isDir() && !item.isSymLink()) {
    QStringList folders;
    QStringList others;
    const QFileInfoList entries =
      QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
      (entry.isDir() && !entry.isSymLink() ? folders : others).append(entry.absoluteFilePath());
    for (const QString& folder : folders)
      DeleteRecursive(folder);
    for (const QString& other : others)
      QFile::remove(other);
    QDir().rmdir(path);
    return;
  }
  QFile::remove(path);
}

QString TrueExecutableFile()
{
  std::lock_guard lock(gLock);
  return gExecutable.isEmpty() ? QCoreApplication::applicationFilePath() : gExecutable;
}

QString ApplicationFolder() { return QFileInfo(TrueExecutableFile()).absolutePath(); }

void setExecutableFile(const QString& path)
{
  std::lock_guard lock(gLock);
  gExecutable = path;
}

}  // namespace Updater
