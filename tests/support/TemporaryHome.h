#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own with a desktop in it, HOME pointing there for as long as the
// object lives: what the program writes to the user's desktop lands where the test reads it and
// is gone afterwards. isValid() is false when the folder could not be made.
class TemporaryHome
{
public:
  TemporaryHome() : mOldHome(qgetenv("HOME"))
  {
    mValid = mDir.isValid() && QDir().mkpath(mDir.filePath(QStringLiteral("Desktop")));
    if (mValid)
      qputenv("HOME", QFile::encodeName(mDir.path()));
  }
  ~TemporaryHome()
  {
    if (mValid)
      qputenv("HOME", mOldHome);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  bool isValid() const { return mValid; }
  QString filePath(const QString& name) const { return mDir.filePath(name); }

private:
  QTemporaryDir mDir;
  const QByteArray mOldHome;
  bool mValid = false;
};
