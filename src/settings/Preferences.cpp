/*
 * Keeps one lazily built settings store for the process and works out the paths below the user's
 * configuration folder. Prefs() builds the store from the path PreferencesFile() gives, and the
 * e-mail client and the two Record functions go through it. Login writes "no" and a quit with a
 * working connection writes "yes", so a logged-in run that ended otherwise leaves "no" in the
 * file.
 */
#include "settings/Preferences.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/UIStuff.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

namespace {

std::unique_ptr<NamedStrings> gPrefs;

// Linux limits a file name to 255 bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// The limit counts UTF-8 bytes, not characters: 128 times "ä" makes 256 bytes and does not fit.
bool fits(const QString& name) { return name.toUtf8().size() <= kMaxFileNameBytes; }

QString cutToFit(QString name)
{
  while (!fits(name))
    name.chop(1);
  return name;
}

}  // namespace

namespace Preferences {

NamedStrings& Prefs()
{
  if (!gPrefs)
    gPrefs = std::make_unique<NamedStrings>(PreferencesFile(kApplicationName));
  return *gPrefs;
}

// A reference taken from Prefs() earlier dangles after this call.
void reset() { gPrefs.reset(); }

QString UserPreferencesFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/") +
         kApplicationName;
}

QFileInfo PreferencesFile(const QString& name)
{
  if (name.isEmpty())
    UIStuff::gMessage(QStringLiteral("Error - Preferences.File was called with an empty application name."));
  // This suffix takes 12 bytes, so names of up to 243 bytes keep it; " Prefs" takes 6 and serves
  // names of up to 249.
  QString fileName = name + QStringLiteral(" Preferences");
  if (!fits(fileName))
    fileName = name + QStringLiteral(" Prefs");
  if (!fits(fileName))
    fileName = cutToFit(name);
  return QFileInfo(QDir(UserPreferencesFolder()).filePath(fileName));
}

QFileInfo PreferencesFolder(const QString& name)
{
  const QString path = QDir(UserPreferencesFolder()).filePath(name);
  QDir().mkpath(path);
  return QFileInfo(path);
}

QString getEmailClient() { return Prefs().Value(kEMailClient); }

void setEmailClient(const QString& name) { Prefs().Set(kEMailClient, name); }

void RecordUserConnected()
{
  Prefs().Set(kClientDisconnectedLastTime, QStringLiteral("no"));
  Prefs().Save();
}

void RecordQuit()
{
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  if (connection && connection->IsConnected() && !connection->error()) {
    connection->Close();
    Prefs().Set(kClientDisconnectedLastTime, QStringLiteral("yes"));
  }
  Prefs().Save();
}

}  // namespace Preferences
