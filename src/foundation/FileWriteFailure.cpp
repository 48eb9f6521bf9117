/*
 * Turns the errno of a failed write into a German sentence, and creates folders with the same
 * explanations. Reason tests for a full disk first, then looks at what lies at the path, and only
 * then goes by the error code. MakeFolder climbs to the nearest existing parent and creates the
 * missing folders downwards from there.
 */
#include "foundation/FileWriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// A disk whose free space would not even hold a block more counts as full.
constexpr qint64 kFullBelowBytes = 64 * 1024;

}  // namespace

namespace FileWriteFailure {

bool IsDiskFull(int error, const QString& path)
{
  if (error == ENOSPC || error == EDQUOT)
    return true;
  // Another error is already the explanation, so only 0 leads to the measurement, where 65535 free
  // bytes count as full and 65536 do not.
  if (error != 0)
    return false;
  const QStorageInfo disk(QFileInfo(path).absolutePath());
  return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kFullBelowBytes;
}

QString Reason(int error, const QString& path)
{
  if (IsDiskFull(error, path))
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
  const QFileInfo file(path);
  if (file.isDir())
    return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
  if ((error == 0 || error == EACCES || error == EPERM) && file.exists() && !file.isWritable())
    return QStringLiteral("Die Datei, die unter diesem Namen schon da ist, ist schreibgeschützt.");
  switch (error) {
  case EACCES:
  case EPERM:
    return QStringLiteral("Dafür fehlen die nötigen Rechte.");
  case EROFS:
    return QStringLiteral("Der Datenträger ist schreibgeschützt.");
  case ENOENT:
  case ENOTDIR:
    return QStringLiteral("Den Ordner gibt es nicht.");
  case EFBIG:
    return QStringLiteral("Die Datei ist für den Datenträger zu groß.");
  case EIO:
    return QStringLiteral("Der Datenträger meldet einen Fehler beim Schreiben.");
  case 0:
    return QStringLiteral("Der Grund ist nicht bekannt.");
  default:
    break;
  }
  return QStringLiteral("Das System meldet: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString Message(const QString& path, int error, bool keptOldFile)
{
  // Both texts go into one arg call, so a "%2" inside the file name stays as it is.
  QString message = QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                      .arg(QFileInfo(path).fileName(), Reason(error, path));
  if (keptOldFile)
    message += QStringLiteral(" Die Datei, die unter diesem Namen schon da war, ist unverändert.");
  return message;
}

QString MakeFolder(const QString& path)
{
  const QFileInfo folder(path);
  if (folder.isDir())
    return {};
  // The parents first: the step that fails is the one whose error says why.
  const QString parent = folder.absolutePath();
  // The recursion ends at the root, which is its own parent. For "/a/b/c" with only "/a" present,
  // "/a/b" is made first, then "/a/b/c".
  if (parent != folder.absoluteFilePath())
    if (QString why = MakeFolder(parent); !why.isEmpty())
      return why;
  errno = 0;
  if (::mkdir(QFile::encodeName(folder.absoluteFilePath()).constData(), 0777) == 0)
    return {};
  // Saved before the check below, whose system calls may change errno. That check asks a new
  // QFileInfo because folder may still hold its cached answer.
  const int error = errno;
  // Made meanwhile by someone else is made.
  if (QFileInfo(folder.absoluteFilePath()).isDir())
    return {};
  if (error == EEXIST)
    return QStringLiteral("Unter dem Namen „%1“ gibt es schon eine Datei.").arg(folder.fileName());
  return Reason(error, folder.absoluteFilePath());
}

}  // namespace FileWriteFailure
