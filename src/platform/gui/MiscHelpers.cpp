/*
 * Builds the web address that gShowHttpUrl hands to the desktop launcher, and tests the system's
 * version text by its beginning.
 */
#include "MiscHelpers.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/StringExtensions.h"

#include <QSysInfo>

namespace MiscHelpers {

namespace {
const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");
}  // namespace

QString CR() { return QStringLiteral("\r"); }

bool RunningSnowLeopard(const QString& versionText)
{
  return StringExtensions::BeginsWith(versionText, QStringLiteral("Mac OS X 10.6"));
}

bool RunningSnowLeopard() { return RunningSnowLeopard(QSysInfo::prettyProductName()); }

QString HttpUrlToShow(const QString& url)
{
  if (StringExtensions::BeginsWith(url, kHttp))
    return kHttp + url.mid(kHttp.size());
  if (StringExtensions::BeginsWith(url, kHttps))
    return kHttps + url.mid(kHttps.size());
  return kHttp + url;
}

void gShowHttpUrl(const QString& url) { DesktopLauncher::current()->openUrl(HttpUrlToShow(url)); }

}  // namespace MiscHelpers
