#include "foundation/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace {

const QString kFileName = QStringLiteral("Relavo/installation.conf");

// Defaults that the installation needs no file for; no secret has one.
const QHash<QString, QString>& builtInDefaults()
{
  static const QHash<QString, QString> defaults{
    {InstallationSettings::Key::DemoLoginName, QStringLiteral("demo demo")},
    {InstallationSettings::Key::DemoUserDisplayName, QStringLiteral("demo demo")},
    {InstallationSettings::Key::MakerName, QStringLiteral("Relavo")},
    {InstallationSettings::Key::CopyrightHolder, QStringLiteral("Relavo Entwicklerteam")},
    {InstallationSettings::Key::AdminUserName, QStringLiteral("postgres")},
    {InstallationSettings::Key::DemoAdminUserName, QStringLiteral("rv_superuser")},
    {InstallationSettings::Key::PictureUploadPort, QStringLiteral("22")},
  };
  return defaults;
}

std::mutex gMutex;
QHash<QString, QString> gValues;

using Values = QHash<QString, QString>;

QString quoted(const QString& path) { return QStringLiteral("»") + path + QStringLiteral("«"); }

// Whether an account other than the user and root could change what lies at the path: the owner
// of a folder, or its group or others unless the folder has the sticky bit (then they may only
// remove what is theirs). Each folder from the path up to the root is asked; the first that fails
// is answered.
QString folderOthersCanChange(const QString& folder)
{
  QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  for (;;) {
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
      return path;
    const bool othersOwn = status.st_uid != ::getuid() && status.st_uid != 0;
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) && !(status.st_mode & S_ISVTX);
    if (othersOwn || othersWrite)
      return path;
    if (path == QLatin1String("/"))
      return QString();
    path = QFileInfo(path).absolutePath();
  }
}

// Reads one file into values. Answers the problems; a refused file adds nothing.
QStringList readFile(const QString& path, Values& values)
{
  QFile file(path);
  if (!file.exists())
    return {};
  if (!file.open(QIODevice::ReadOnly))
    return {
      QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden (%2).").arg(quoted(path), file.errorString())};

  // Checked on the open file, so the owner and permissions are those of the file that is read.
  struct stat status
  {};
  if (fstat(file.handle(), &status) != 0)
    return {QStringLiteral("Die Einstellungsdatei %1 kann nicht geprüft werden.").arg(quoted(path))};
  const bool ownFile = status.st_uid == ::getuid();
  if (!ownFile && status.st_uid != 0)
    return {QStringLiteral("Die Einstellungsdatei %1 gehört einem anderen Benutzer und wird nicht verwendet. Sie "
                           "muss Ihnen oder root gehören.")
              .arg(quoted(path))};
  if (status.st_mode & (S_IWGRP | S_IWOTH))
    return {QStringLiteral("Die Einstellungsdatei %1 kann von anderen Benutzern geändert werden und wird nicht "
                           "verwendet. Bitte entziehen Sie ihnen das Schreibrecht (chmod go-w).")
              .arg(quoted(path))};
  // The folders of the path as given and of the file it leads to: whoever may change one of them
  // may put another file in its place.
  for (const QString& folder :
       {QFileInfo(path).absolutePath(), QFileInfo(QFileInfo(path).canonicalFilePath()).path()}) {
    const QString open = folderOthersCanChange(folder);
    if (!open.isEmpty())
      return {QStringLiteral("Die Einstellungsdatei %1 liegt in einem Ordner, den andere Benutzer ändern können (%2), "
                             "und wird nicht verwendet.")
                .arg(quoted(path), quoted(open))};
  }

  QStringList problems;
  Values read;
  // Whether any line gives a secret a value, also one that a later line empties again.
  bool holdsSecret = false;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = QString::fromUtf8(lines[i]);
    if (i == 0 && line.startsWith(QChar(0xFEFF)))
      line.remove(0, 1);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#'))
      continue;
    const qsizetype equals = line.indexOf('=');
    const QString key = equals < 0 ? QString() : line.left(equals).trimmed();
    if (key.isEmpty()) {
      problems << QStringLiteral("Zeile %1 der Einstellungsdatei %2 wird übergangen: erwartet wird »Name = Wert«.")
                    .arg(i + 1)
                    .arg(quoted(path));
      continue;
    }
    const QString value = line.mid(equals + 1).trimmed();
    holdsSecret = holdsSecret || (InstallationSettings::isSecret(key) && !value.isEmpty());
    read.insert(key, value);
  }

  if (holdsSecret && (status.st_mode & S_IROTH))
    return {QStringLiteral("Die Einstellungsdatei %1 enthält ein Passwort oder einen Schlüssel und ist für andere "
                           "Benutzer lesbar; sie wird nicht verwendet. Bitte entziehen Sie anderen Benutzern das "
                           "Leserecht (chmod o-r).")
              .arg(quoted(path))};
  // A file of root's may share its secrets with a group of the program's users; the user's own
  // file keeps them to the user.
  if (holdsSecret && ownFile && (status.st_mode & S_IRGRP))
    return {QStringLiteral("Die Einstellungsdatei %1 enthält ein Passwort oder einen Schlüssel und ist für die "
                           "Gruppe lesbar; sie wird nicht verwendet. Bitte entziehen Sie der Gruppe das Leserecht "
                           "(chmod g-r).")
              .arg(quoted(path))};

  values.insert(read);
  return problems;
}

}  // namespace

namespace InstallationSettings {

QString value(const QString& key)
{
  {
    std::lock_guard lock(gMutex);
    const auto it = gValues.constFind(key);
    if (it != gValues.constEnd())
      return *it;
  }
  return builtInDefaults().value(key);
}

QString value(const QString& key, const QString& defaultValue)
{
  std::lock_guard lock(gMutex);
  return gValues.value(key, defaultValue);
}

int intValue(const QString& key, int defaultValue)
{
  bool ok = false;
  const int number = value(key).toInt(&ok);
  return ok ? number : defaultValue;
}

bool contains(const QString& key)
{
  std::lock_guard lock(gMutex);
  return gValues.contains(key);
}

bool isSecret(const QString& key)
{
  for (const char* suffix : {"Password", "Code", "Secret"})
    if (key.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      return true;
  return false;
}

QStringList standardFiles()
{
  // The user's own folder comes first in Qt's list and the most important system folder next;
  // reading in reverse lets the more important file override.
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  std::reverse(folders.begin(), folders.end());
  QStringList files;
  for (const QString& folder : folders)
    files << folder + '/' + kFileName;
  return files;
}

QStringList load() { return loadFiles(standardFiles()); }

QStringList loadFiles(const QStringList& paths)
{
  Values values;
  QStringList problems;
  for (const QString& path : paths)
    problems << readFile(path, values);
  std::lock_guard lock(gMutex);
  gValues = std::move(values);
  return problems;
}

void setValue(const QString& key, const QString& value)
{
  std::lock_guard lock(gMutex);
  gValues.insert(key, value);
}

void reset() { loadFiles(standardFiles()); }

}  // namespace InstallationSettings
