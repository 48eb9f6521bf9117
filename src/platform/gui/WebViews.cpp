#include "platform/gui/WebViews.h"

#include "foundation/PluginLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <unistd.h>

namespace WebViews {

namespace {

QString webFolder()
{
  const QStringList folders = SearchFolders();
  for (const QString& folder : folders)
    if (QFileInfo(folder).isDir())
      return folder;
  throw PluginLoader::PluginMissingException(
    QStringLiteral("Der Ordner „web“ des Programms fehlt; Webseiten im Programm können nicht gezeigt werden.\n"
                   "Gesucht in: %1")
      .arg(folders.join(QStringLiteral(", "))));
}

QtMessageHandler gEarlierMessageHandler = nullptr;

// The engine, loaded with its plugin long after the application object, complains at its start
// that the graphics contexts were not shared from the beginning. Sharing them would make every
// start of the program make an OpenGL context (about twice the time to the login dialog on X),
// and the pages show all the same: the complaint is no news for the user's terminal.
void withoutTheStartOrderComplaint(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (type == QtWarningMsg && message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
    return;
  gEarlierMessageHandler(type, context, message);
}

// Told to the engine before it starts, which is when the plugin makes its first view.
void prepareEngine()
{
  gEarlierMessageHandler = qInstallMessageHandler(withoutTheStartOrderComplaint);
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // Chromium's sandbox cannot run for root (a container, a root desktop) and ends the program at the
  // first page; there the engine runs without it. Every other user keeps the sandbox.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") && !flags.contains("--no-sandbox"))
    flags += " --no-sandbox";
  // The engine and its helper processes write their own log lines to the terminal (a graphics
  // context given up as a window closes: "command_buffer_proxy_impl … kTransientFailure"); they
  // are for Chromium's developers. Only a fatal line, with which the engine ends, still goes there.
  // Pages' console messages come through Qt's logging and are not touched. Flags that choose a
  // level or a log of their own keep it.
  if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
    flags += " --log-level=3";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  // The engine describes its graphics set-up at every start; nothing of it is for the user's
  // terminal. QT_LOGGING_RULES still turns it on.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

}  // namespace

QStringList SearchFolders()
{
  const QDir program(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
  return {QDir::cleanPath(program.filePath(QStringLiteral("web"))),
          QDir::cleanPath(program.filePath(QStringLiteral("../web"))),
          QDir::cleanPath(program.filePath(QStringLiteral("../share/relavo/web")))};
}

IF_WebViews& Get()
{
  static IF_WebViews& views = []() -> IF_WebViews& {
    prepareEngine();
    IF_WebViews& plugin =
      PluginLoader::Get<IF_WebViews>(QStringLiteral("web"), QStringLiteral("das Zeigen von Webseiten"));
    plugin.setWebFolder(webFolder());
    return plugin;
  }();
  return views;
}

IF_WebView* Create(QWidget* parent) { return Get().CreateWebView(parent); }

QUrl PageUrl(const QString& path)
{
  QUrl url;
  url.setScheme(QStringLiteral("relavo"));
  url.setHost(QStringLiteral("app"));
  url.setPath(u'/' + path);
  return url;
}

}  // namespace WebViews
