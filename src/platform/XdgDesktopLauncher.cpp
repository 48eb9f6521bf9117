#include "platform/XdgDesktopLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

// Started detached; what xdg-open prints when it finds no program goes nowhere, the caller tells
// the user in German instead.
bool xdgOpen(const QString& target)
{
  QProcess open;
  open.setProgram(QStringLiteral("xdg-open"));
  open.setArguments({target});
  open.setStandardOutputFile(QProcess::nullDevice());
  open.setStandardErrorFile(QProcess::nullDevice());
  return open.startDetached();
}

// Whether the desktop names a default program for the type (xdg-mime's answer is its desktop
// file). Without xdg-mime there is no xdg-open either, so nothing could be opened; a query that
// hangs or crashes is given the benefit of the doubt.
bool hasDefaultProgram(const QString& mimeType)
{
  QProcess query;
  query.setStandardErrorFile(QProcess::nullDevice());
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  if (!query.waitForStarted(5000))
    return false;
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) {
    query.kill();
    query.waitForFinished(1000);
    return true;
  }
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

// xdg-open hands a mailto address only to a program for its scheme (it fails, after the fact,
// without one).
bool hasSchemeHandler(const QString& url)
{
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme != QLatin1String("mailto") || hasDefaultProgram(QStringLiteral("x-scheme-handler/") + scheme);
}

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

bool XdgDesktopLauncher::openUrl(const QString& url) { return hasSchemeHandler(url) && xdgOpen(url); }

bool XdgDesktopLauncher::hasProgramFor(const QString& mimeType) { return hasDefaultProgram(mimeType); }
