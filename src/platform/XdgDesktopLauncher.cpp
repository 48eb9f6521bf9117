#include "platform/XdgDesktopLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

bool xdgOpen(const QString& target) { return QProcess::startDetached(QStringLiteral("xdg-open"), {target}); }

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// The file manager's own way of showing a file in its folder, selected. False when no file
// manager offers it on the session bus.
bool showItem(const QString& path)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kFileManager))
    return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kFileManager, QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
  // Sent without waiting: a slow file manager never holds up the program.
  return bus.send(call);
}

}  // namespace

bool XdgDesktopLauncher::revealFile(const QString& path)
{
  return showItem(path) || xdgOpen(QFileInfo(path).absolutePath());
}

bool XdgDesktopLauncher::openDocument(const QString& path) { return xdgOpen(QFileInfo(path).absoluteFilePath()); }

bool XdgDesktopLauncher::openUrl(const QString& url) { return xdgOpen(url); }
