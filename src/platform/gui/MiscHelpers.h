#pragma once

#include <QString>

// Small helpers: the carriage return, the system-version test, and opening a web address.
namespace MiscHelpers {

// A text of one character, the carriage return.
QString CR();
// True when the version text begins with "Mac OS X 10.6". Without an argument it tests this
// system's version text, which never does on Linux.
bool RunningSnowLeopard(const QString& versionText);
bool RunningSnowLeopard();
// The address that gShowHttpUrl opens: "http://" in front of an address without a scheme, and
// "http://" in lower case for one that begins with it in any case; an https address stays as it
// is. Any other scheme counts as part of the address, so that only web pages are ever opened.
QString HttpUrlToShow(const QString& url);
// Opens the address in the user's web browser, through the desktop launcher.
void gShowHttpUrl(const QString& url);

}  // namespace MiscHelpers
