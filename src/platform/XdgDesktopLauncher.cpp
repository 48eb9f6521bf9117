#include "platform/XdgDesktopLauncher.h"

#include <QFileInfo>
#include <QProcess>

namespace {

bool xdgOpen(const QString& target) { return QProcess::startDetached(QStringLiteral("xdg-open"), {target}); }

}  // namespace

bool XdgDesktopLauncher::revealFile(const QString& path) { return xdgOpen(QFileInfo(path).absolutePath()); }

bool XdgDesktopLauncher::openDocument(const QString& path) { return xdgOpen(QFileInfo(path).absoluteFilePath()); }

bool XdgDesktopLauncher::openUrl(const QString& url) { return xdgOpen(url); }
