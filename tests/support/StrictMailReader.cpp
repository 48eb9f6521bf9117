/*
 * Runs strict_mail.py on one mail file and answers a JSON entry holding either the reading or the
 * script's error text.
 */
#include "StrictMailReader.h"

#include <QJsonDocument>
#include <QProcess>

QJsonObject StrictMailReading(const QString& path)
{
  QProcess python;
  // Debian's Python, as for the SMTP test server.
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(RELAVO_TEST_SUPPORT_DIR "/strict_mail.py"), path});
  // Waiting also fails when Python never started, so that counts as an error too.
  if (!python.waitForFinished(30000) || python.exitCode() != 0)
    return {{QStringLiteral("message_error"), QString::fromUtf8(python.readAllStandardError())}};
  return {{QStringLiteral("message"), QJsonDocument::fromJson(python.readAllStandardOutput()).object()}};
}
