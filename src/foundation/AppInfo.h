#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// What the program says about itself: its name, its version data and build date (fixed by the
// build), and the texts an installation gives it (maker, copyright holder, web address, support
// address, manual), read from the installation settings.
namespace AppInfo {

QString ProductName();  // "Relavo"

std::int64_t MajorVersion();
std::int64_t MinorVersion();
std::int64_t BugVersion();
std::int64_t NonReleaseVersion();
// 0 development, 1 alpha, 2 beta, 3 final release.
std::int64_t StageCode();
// "0.1"
QString ShortVersion();
// "0.1.0", with a non-release number "0.1.0 (12)".
QString LongVersion();
// The moment the program was built.
QDateTime BuildDate();

QString MakerName();
QString CopyrightHolder();
QString ProductWebAddress();
// Where error reports go; empty when the installation names none.
QString SupportEmailAddress();
// The address of the user manual; empty when the installation names none.
QString ManualAddress();

}  // namespace AppInfo
