/*
 * Fills the account part of the upload settings from the installation settings, key by key. The
 * password, both timeouts and the trace function are not touched here and keep the struct's
 * initial values until a caller sets them.
 */
#include "foundation/SftpUploadSettings.h"

#include "foundation/InstallationSettings.h"

SftpUploadSettings SftpUploadSettings::fromInstallationSettings()
{
  namespace Key = InstallationSettings::Key;
  SftpUploadSettings settings;
  settings.host = InstallationSettings::value(Key::PictureUploadHost);
  settings.port = InstallationSettings::intValue(Key::PictureUploadPort, settings.port);
  settings.userName = InstallationSettings::value(Key::PictureUploadUser);
  settings.baseFolder = InstallationSettings::value(Key::PictureUploadFolder);
  settings.knownHostsFile = InstallationSettings::value(Key::PictureUploadKnownHosts);
  settings.publicBaseAddress = InstallationSettings::value(Key::PicturePublicAddress);
  return settings;
}
