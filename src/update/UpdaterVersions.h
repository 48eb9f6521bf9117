#pragma once

#include <QString>

#include <cstdint>

// Version texts of the self-update: written from their five numbers, and turned into one number
// whose order is the order of the versions.
namespace Updater {

enum StageCodes : std::int64_t { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

// "1.2", "1.2.3", "1.2b4", "2.1a0", "6.7.8 (9)".
QString VersionStringFor(std::int64_t major, std::int64_t minor, std::int64_t bug, std::int64_t stage,
                         std::int64_t nonRelease);

// The running program's version. The application sets it at start-up; by default it is the
// build's version as a final release.
QString AppVersionString();
void setAppVersion(std::int64_t major, std::int64_t minor, std::int64_t bug, std::int64_t stage,
                   std::int64_t nonRelease);

// (major·1000 + minor)·1000 + bug, plus 0 for d, 0.1 for a, 0.2 for b, 0.4 for a final version,
// plus the stage or build number / 10000. 0 for an empty text; UpdaterException for a text that
// is no version.
double VersionToDouble(const QString& version);

}  // namespace Updater
