#include "platform/gui/WebViews.h"

#include "foundation/PluginLoader.h"

#include <QDir>
#include <QFileInfo>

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
