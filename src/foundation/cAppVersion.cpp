/*
 * Carries a version as four numbers, by default those AppInfo reports, and turns it into an order
 * or a text.
 */
#include "foundation/cAppVersion.h"

#include "foundation/AppInfo.h"

cAppVersion::cAppVersion()
  : cAppVersion(AppInfo::MajorVersion(), AppInfo::MinorVersion(), AppInfo::BugVersion(), AppInfo::NonReleaseVersion())
{}

cAppVersion::cAppVersion(std::int64_t major, std::int64_t minor, std::int64_t fix, std::int64_t nonRelease)
  : mMajorVersion(major), mMinorVersion(minor), mBugVersion(fix), mNonReleaseVersion(nonRelease)
{}

int cAppVersion::Operator_Compare(const cAppVersion& other) const
{
  const std::strong_ordering order = *this <=> other;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString cAppVersion::ToString(bool withNonRelease) const
{
  QString text =
    QString::number(mMajorVersion) + '.' + QString::number(mMinorVersion) + '.' + QString::number(mBugVersion);
  if (withNonRelease)
    text += '.' + QString::number(mNonReleaseVersion);
  return text;
}
