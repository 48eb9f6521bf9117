#pragma once

#include <QString>

#include <compare>
#include <cstdint>

// A program version: major, minor and fix number and the non-release (build) number. Versions
// compare field by field in that order; the stage of the release is not part of the value.
class cAppVersion
{
public:
  // The running program's version.
  cAppVersion();
  cAppVersion(std::int64_t major, std::int64_t minor, std::int64_t fix, std::int64_t nonRelease);

  // -1, 0 or 1.
  int Operator_Compare(const cAppVersion& other) const;
  std::strong_ordering operator<=>(const cAppVersion& other) const = default;
  bool operator==(const cAppVersion& other) const = default;

  // "6.7.8", with the non-release number "6.7.8.9".
  QString ToString(bool withNonRelease) const;

  std::int64_t mMajorVersion = 0;
  std::int64_t mMinorVersion = 0;
  std::int64_t mBugVersion = 0;
  std::int64_t mNonReleaseVersion = 0;
};
