#pragma once

#include "platform/gui/IF_WebViews.h"

#include <QStringList>

namespace WebViews {

// The plugin's web views, loaded on the first call (which is what loads Qt WebEngine); raises
// PluginLoader::PluginMissingException.
IF_WebViews& Get();

// A new view with the parent's lifetime; loads the plugin when needed.
IF_WebView* Create(QWidget* parent);

// "relavo://app/<path>": the address of a file below the web folder.
QUrl PageUrl(const QString& path);

// The folders searched for the web folder, in order: "web" in the program's folder, beside it
// (the build tree) and "share/relavo/web" beside it (an installed program).
QStringList SearchFolders();

}  // namespace WebViews
