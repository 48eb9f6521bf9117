#pragma once

#include "settings/NamedStrings.h"

#include <QFileInfo>
#include <QString>

// The program's one preferences store and where its file lives: "Relavo Preferences" in the
// user's preferences folder, ~/.config/Relavo (the XDG configuration folder).
namespace Preferences {

inline const QString kApplicationName = QStringLiteral("Relavo");

// Keys of the settings this module and the preferences window write.
inline const QString kCheckForUpdatesOnLaunch = QStringLiteral("CheckForUpdatesOnLaunch");
inline const QString kEMailClient = QStringLiteral("EMailClient");
inline const QString kClientDisconnectedLastTime = QStringLiteral("ClientDisconnectedLastTime");
// The folder of vCard files that stands for the address book; empty for the default one.
inline const QString kAddressBookFolder = QStringLiteral("AddressBookFolder");

// The shared store, read from PreferencesFile(kApplicationName) on the first call.
NamedStrings& Prefs();
// Forgets the shared store; the next Prefs() reads the file again (tests).
void reset();

// The user's preferences folder (not created here).
QString UserPreferencesFolder();
// The preferences file of an application name: "<name> Preferences", or "<name> Prefs" or the
// bare name when that is too long for a file name. Nothing is created.
QFileInfo PreferencesFile(const QString& name);
// A folder of that name in the user's preferences folder, created when missing.
QFileInfo PreferencesFolder(const QString& name);

// The e-mail program the user chose in the preferences window; empty when none was chosen.
QString getEmailClient();
void setEmailClient(const QString& name);

// "no" under ClientDisconnectedLastTime, saved at once: the login has opened the user connection.
void RecordUserConnected();
// At a clean quit: closes a user connection that reports no error and records "yes"; then saves
// the store in every case. It never reconnects, so a dead network cannot hold up the quit or
// keep the settings of the run from being saved.
void RecordQuit();

}  // namespace Preferences
