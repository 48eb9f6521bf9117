/*
 * Sets up a page with its guard, restricted settings and the web channel, and routes what the page
 * attempts to the owner's handlers. Requests go through the guard; navigations ask the guard first
 * and then the owner's refusesNavigation. Refused addresses and wanted windows are reported
 * through later(), after the engine's call is over.
 */
#include "WebPage.h"

#include "ChannelBridge.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace {

Q_LOGGING_CATEGORY(lcPageConsole, "relavo.web.console", QtWarningMsg)

// Calls the handler after the web engine's own call has returned: the handler may open a
// modal dialog, which must not run inside the engine's callback.
void later(QObject* context, const std::function<void(const QUrl&)>& handler, const QUrl& url)
{
  if (!handler)
    return;
  // The lambda holds copies, so replacing the handler meanwhile does not affect this call; if the
  // context is destroyed first, the call is dropped.
  QTimer::singleShot(0, context, [handler, url] { handler(url); });
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent), mGuard(this)
{
  setUrlRequestInterceptor(&mGuard);

  QWebEngineSettings* s = settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  // Allowed because a wanted window only reaches the newWindowRequested slot below, which opens
  // none.
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);

  mBridge = new ChannelBridge(this);
  auto* channel = new QWebChannel(this);
  // The name must match the one channelScript() reads from channel.objects.
  channel->registerObject(QStringLiteral("relavo"), mBridge);
  setWebChannel(channel);

  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    // Not opened in any page here: the owner decides where the address goes.
    later(this, newWindow, request.requestedUrl());
  });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
  if (!mGuard.mayNavigate(url)) {
    // A refused inner frame just stays unloaded; the owner hears of the main frame only.
    if (isMainFrame)
      later(this, refusedNavigation, url);
    return false;
  }
  // True from the owner's function means refuse. Such a refusal is not reported to
  // refusedNavigation, as the owner made it.
  return !refusesNavigation || !refusesNavigation(url);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                       const QString& sourceID)
{
  // Levels below error go out as debug, which the category's warning threshold hides by default.
  if (level == ErrorMessageLevel)
    qCWarning(lcPageConsole).noquote() << sourceID << lineNumber << message;
  else
    qCDebug(lcPageConsole).noquote() << sourceID << lineNumber << message;
}
