#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A file system of its own of a few kilobytes, mounted for a test, so that writing to it runs out
// of space for real. Mounting needs root (as the tests run in CI); without it available() is
// false and reason() says why, for the test to skip with.
class SmallDisk
{
public:
  explicit SmallDisk(qint64 bytes)
  {
    if (!mFolder.isValid()) {
      mReason = QStringLiteral("no temporary folder");
      return;
    }
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1,mode=0700").arg(bytes), QStringLiteral("tmpfs"), mFolder.path()});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
      mReason = QStringLiteral("a small file system cannot be mounted here (root is needed): ") +
                QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
      return;
    }
    mMounted = true;
  }
  ~SmallDisk()
  {
    if (mMounted)
      QProcess::execute(QStringLiteral("umount"), {mFolder.path()});
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool available() const { return mMounted; }
  QString reason() const { return mReason; }
  QString path() const { return mFolder.path(); }
  QString filePath(const QString& name) const { return QDir(mFolder.path()).filePath(name); }

private:
  QTemporaryDir mFolder;
  bool mMounted = false;
  QString mReason;
};
