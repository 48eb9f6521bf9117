#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// How a libpq connection guards its way to the database server, for the program and for the
// tracking service alike: both name the server's root certificate and allow a server without SSL
// with the same settings' keys (DatabaseRootCertificate, AllowDatabaseWithoutSsl).
namespace DatabaseSsl {

// 2: SSL preferred, 3: SSL and SCRAM's channel binding required (over the network: libpq uses
// no SSL on a Unix socket), 4: SSL required and the server verified against the root certificate
// (its certificate and its host name).
enum Mode : int { Preferred = 2, Required = 3, Verified = 4 };

// Verified when a root certificate is named, else Required unless the server may be without SSL.
int modeFor(const QString& rootCertificate, bool allowWithoutSsl);

// Whether the loaded settings allow the database server without SSL (AllowDatabaseWithoutSsl
// set to "yes", letter case ignored).
bool allowedWithoutSsl();

// libpq's keyword/value pairs of the mode for the host: sslmode, and sslrootcert or
// channel_binding where they apply.
std::vector<std::pair<QByteArray, QByteArray>> parameters(int mode, const QString& host,
                                                          const QString& rootCertificate);

}  // namespace DatabaseSsl
