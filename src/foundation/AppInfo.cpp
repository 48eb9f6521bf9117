/*
 * Supplies the program's version data from build-time macros and its maker texts from the
 * installation settings. The version texts are put together from the single number getters, so
 * they cannot disagree with them.
 */
#include "foundation/AppInfo.h"

#include "foundation/InstallationSettings.h"

#include <QStringList>

// The build passes these; a build without them (an editor's parser) still compiles.
#ifndef RELAVO_BUILD_NUMBER
#define RELAVO_BUILD_NUMBER 0
#endif
#ifndef RELAVO_RELEASE_STAGE
// Without a value from the build the stage counts as final release.
#define RELAVO_RELEASE_STAGE 3
#endif
#ifndef RELAVO_BUILD_TIME
// Zero makes BuildDate return the start of 1970.
#define RELAVO_BUILD_TIME 0
#endif

namespace AppInfo {

namespace {
std::int64_t versionPart(int index)
{
  // A part that is absent or not a number counts as 0: "2.5" gives 2, 5 and 0.
  const QStringList parts = QStringLiteral(RELAVO_VERSION).split('.');
  return index < parts.size() ? parts.at(index).toLongLong() : 0;
}
}  // namespace

QString ProductName() { return QStringLiteral("Relavo"); }

std::int64_t MajorVersion() { return versionPart(0); }
std::int64_t MinorVersion() { return versionPart(1); }
std::int64_t BugVersion() { return versionPart(2); }
std::int64_t NonReleaseVersion() { return RELAVO_BUILD_NUMBER; }
std::int64_t StageCode() { return RELAVO_RELEASE_STAGE; }

QString ShortVersion() { return QString::number(MajorVersion()) + '.' + QString::number(MinorVersion()); }

QString LongVersion()
{
  QString text = ShortVersion() + '.' + QString::number(BugVersion());
  // A build number of 0 is left out together with its brackets.
  if (NonReleaseVersion() != 0)
    text += QStringLiteral(" (") + QString::number(NonReleaseVersion()) + ')';
  return text;
}

QDateTime BuildDate() { return QDateTime::fromSecsSinceEpoch(RELAVO_BUILD_TIME); }

// This getter and those below ask the settings on each call and keep no copy.
QString MakerName() { return InstallationSettings::value(InstallationSettings::Key::MakerName); }
QString CopyrightHolder() { return InstallationSettings::value(InstallationSettings::Key::CopyrightHolder); }
QString ProductWebAddress() { return InstallationSettings::value(InstallationSettings::Key::ProductWebAddress); }
QString SupportEmailAddress() { return InstallationSettings::value(InstallationSettings::Key::SupportEmailAddress); }
QString ManualAddress() { return InstallationSettings::value(InstallationSettings::Key::ManualAddress); }

}  // namespace AppInfo
