#pragma once

#include "RequestGuard.h"

#include <QWebEnginePage>

#include <functional>

class ChannelBridge;

// A page that stays on what its guard allows: a navigation elsewhere is refused and handed to
// the owner, a new window is never opened by the page itself.
class WebPage : public QWebEnginePage
{
  Q_OBJECT

public:
  WebPage(QWebEngineProfile* profile, QObject* parent);

  RequestGuard& guard() { return mGuard; }
  ChannelBridge& bridge() { return *mBridge; }

  std::function<void(const QUrl&)> refusedNavigation;
  std::function<void(const QUrl&)> newWindow;
  std::function<bool(const QUrl&)> refusesNavigation;

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                const QString& sourceID) override;

private:
  RequestGuard mGuard;
  ChannelBridge* mBridge = nullptr;
};
