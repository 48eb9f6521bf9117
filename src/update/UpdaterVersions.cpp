#include "update/UpdaterVersions.h"

#include "update/UpdaterException.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <mutex>

namespace {

struct AppVersion
{
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t bug = 0;
  std::int64_t stage = Updater::Final;
  std::int64_t nonRelease = 0;
};

AppVersion buildVersion()
{
  const QStringList parts = QStringLiteral(RELAVO_VERSION).split(u'.');
  AppVersion v;
  v.major = parts.value(0).toLongLong();
  v.minor = parts.value(1).toLongLong();
  v.bug = parts.value(2).toLongLong();
  return v;
}

std::mutex gLock;
AppVersion gAppVersion = buildVersion();

}  // namespace

namespace Updater {

QString VersionStringFor(std::int64_t major, std::int64_t minor, std::int64_t bug, std::int64_t stage,
                         std::int64_t nonRelease)
{
  QString text = QString::number(major) + u'.' + QString::number(minor);
  if (bug > 0)
    text += u'.' + QString::number(bug);
  if (stage == Final)
    return nonRelease > 0 ? text + QStringLiteral(" (") + QString::number(nonRelease) + u')' : text;
  static constexpr std::array<char16_t, 3> letters = {u'd', u'a', u'b'};
  const auto index = static_cast<std::size_t>(std::clamp<std::int64_t>(stage, Development, Beta));
  return text + QChar(letters[index]) + QString::number(nonRelease);
}

QString AppVersionString()
{
  std::lock_guard lock(gLock);
  return VersionStringFor(gAppVersion.major, gAppVersion.minor, gAppVersion.bug, gAppVersion.stage,
                          gAppVersion.nonRelease);
}

void setAppVersion(std::int64_t major, std::int64_t minor, std::int64_t bug, std::int64_t stage,
                   std::int64_t nonRelease)
{
  std::lock_guard lock(gLock);
  gAppVersion = {major, minor, bug, stage, nonRelease};
}

double VersionToDouble(const QString& version)
{
  if (version.isEmpty())
    return 0;
  // Multi-line: the first line that is wholly a version counts. The branch-reset group numbers the
  // stage mark (or the blank of the build form) 2 and its number 3 in both alternatives.
  static const QRegularExpression pattern(QStringLiteral("(?mi-Us)^([\\d.]+)(?|([dab])(\\d+)|( )\\((\\d+)\\))?$"));
  const QRegularExpressionMatch m = pattern.match(version);
  if (!m.hasMatch())
    throw UpdaterException(QStringLiteral("Version is not properly formatted: ") + version,
                           QStringLiteral("Updater.VersionToDouble"));
  const bool suffix = m.lastCapturedIndex() > 1;
  const QString mark = suffix ? m.captured(2).toLower() : QString();
  const double n = suffix ? m.captured(3).toDouble() : 0.0;

  QStringList pieces = m.captured(1).split(u'.');
  pieces.resize(3);
  double base = 0;
  for (const QString& piece : pieces)
    base = base * 1000 + piece.toDouble();

  if (mark == QLatin1String("d"))
    return base + n / 10000;
  if (mark == QLatin1String("a"))
    return (base + 0.1) + n / 10000;
  if (mark == QLatin1String("b"))
    return (base + 0.2) + n / 10000;
  return (base + 0.4) + n / 10000;
}

}  // namespace Updater
