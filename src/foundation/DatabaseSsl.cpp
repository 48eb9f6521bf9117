#include "foundation/DatabaseSsl.h"

#include "foundation/InstallationSettings.h"

#include <QFile>

namespace DatabaseSsl {

int modeFor(const QString& rootCertificate, bool allowWithoutSsl)
{
  return !rootCertificate.isEmpty() ? Verified : allowWithoutSsl ? Preferred : Required;
}

bool allowedWithoutSsl()
{
  return InstallationSettings::value(InstallationSettings::Key::AllowDatabaseWithoutSsl)
           .trimmed()
           .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

std::vector<std::pair<QByteArray, QByteArray>> parameters(int mode, const QString& host, const QString& rootCertificate)
{
  std::vector<std::pair<QByteArray, QByteArray>> pairs = {{"sslmode", mode >= Verified   ? "verify-full"
                                                                      : mode >= Required ? "require"
                                                                                         : "prefer"}};
  // Verified against the named file only, never against one libpq would look for by itself.
  if (mode >= Verified)
    pairs.emplace_back("sslrootcert", QFile::encodeName(rootCertificate));
  // Unverified SSL alone lets a relay in between end it with a certificate of its own; the channel
  // binding of the login ties the password's proof to the server's end of the SSL connection. A
  // Unix socket (a path, or "@" and a name) has no SSL to bind to, and nobody in between.
  const bool socket = host.startsWith(u'/') || host.startsWith(u'@');
  if (mode == Required && !socket)
    pairs.emplace_back("channel_binding", "require");
  return pairs;
}

}  // namespace DatabaseSsl
