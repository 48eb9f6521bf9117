#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Where pictures for e-mails are uploaded by SFTP and where the web server shows them. The host,
// account, base folder, public address and known-hosts file are settings of the installation;
// the password comes from the database at each upload.
struct SftpUploadSettings
{
  QString host;
  int port = 22;
  QString userName;
  QString password;
  // Absolute folder on the server, beginning and ending with "/".
  QString baseFolder;
  // Web address of the base folder, ending with "/".
  QString publicBaseAddress;
  // The server's key must stand in this OpenSSH known-hosts file; without one nothing is sent.
  QString knownHostsFile;
  int connectTimeoutSeconds = 30;
  int stalledTimeoutSeconds = 60;
  // Receives libcurl's diagnostic lines; empty for none.
  std::function<void(const QByteArray&)> trace;

  // The picture upload account as the installation settings name it, without the password.
  static SftpUploadSettings fromInstallationSettings();
};
