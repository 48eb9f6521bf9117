#pragma once

#include "platform/gui/IF_WebViews.h"

#include <QObject>

class LocalSchemeHandler;
class QWebEngineProfile;

// Web views made with Qt WebEngine, all in one profile that keeps nothing on disk.
class WebViewsPlugin : public QObject, public IF_WebViews
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID IF_WebViews_iid)
  Q_INTERFACES(IF_WebViews)

public:
  WebViewsPlugin();

  void setWebFolder(const QString& folder) override;
  IF_WebView* CreateWebView(QWidget* parent) override;

private:
  QWebEngineProfile* profile();

  LocalSchemeHandler* mScheme = nullptr;
  QWebEngineProfile* mProfile = nullptr;
};
