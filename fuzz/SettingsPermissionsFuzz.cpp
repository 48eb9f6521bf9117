// The installation settings read from a real file with the permissions the input chooses: a file
// that the group or others may change, or that lies in a folder they may change, is refused; so is
// a file of the user's own that sets a secret on any line while the group or others may read it.
// A refused file gives no value and a message that names it.
//
// The input: two bytes the file's mode (low byte first), two bytes its folder's mode, the rest the
// file's content.
#include "FuzzSupport.h"

#include "foundation/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Whether a line of the text gives a secret a value, read independently of the settings code:
// "Key = value", the key ending in Password, Code or Secret (any case), the value not blank.
bool setsASecret(const QByteArray& content)
{
  for (const QByteArray& raw : content.split('\n')) {
    QString line = QString::fromUtf8(raw);
    if (line.startsWith(QChar(0xFEFF)))
      line.remove(0, 1);
    line = line.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (line.startsWith(u'#') || equals <= 0)
      continue;
    const QString key = line.left(equals).trimmed().toLower();
    if ((key.endsWith(QLatin1String("password")) || key.endsWith(QLatin1String("code")) ||
         key.endsWith(QLatin1String("secret"))) &&
        !line.mid(equals + 1).trimmed().isEmpty())
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 4)
    return 0;
  const mode_t fileMode = (data[0] | (data[1] << 8)) & 0777;
  const mode_t folderMode = ((data[2] | (data[3] << 8)) & 01777) | S_IRWXU;
  const QByteArray content(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

  QTemporaryDir sandbox;
  const QString folder = sandbox.filePath(QStringLiteral("Relavo"));
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/installation.conf");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return 0;
  file.write(content);
  file.close();
  ::chmod(QFile::encodeName(path).constData(), fileMode | S_IRUSR);
  ::chmod(QFile::encodeName(folder).constData(), folderMode);

  const QStringList problems = InstallationSettings::loadFiles({path});
  ::chmod(QFile::encodeName(folder).constData(), 0700);

  bool refused = false;
  for (const QString& problem : problems) {
    FUZZ_CHECK(problem.contains(QStringLiteral("»") + path + QStringLiteral("«")), "every message names the file");
    refused = refused || problem.contains(QLatin1String("wird nicht verwendet"));
  }
  const bool othersChange =
    (fileMode & (S_IWGRP | S_IWOTH)) || ((folderMode & (S_IWGRP | S_IWOTH)) && !(folderMode & S_ISVTX));
  const bool othersRead = setsASecret(content) && (fileMode & (S_IRGRP | S_IROTH));
  FUZZ_CHECK(!othersChange || refused, "a file others may change is refused");
  FUZZ_CHECK(!othersRead || refused, "a secret others may read is refused");
  FUZZ_CHECK(refused == (othersChange || othersRead),
             "a file of the user's own, changed and read by the user alone, is used");
  if (refused)
    FUZZ_CHECK(!InstallationSettings::contains(QStringLiteral("DemoServerHost")) &&
                 !InstallationSettings::contains(QStringLiteral("AdminPassword")),
               "a refused file gives no value");
  InstallationSettings::reset();
  return 0;
}
