/*
 * Connects the interface's calls to one WebPage and the shared scheme handler. HTML given as text
 * is registered with the scheme handler under a generated path and then loaded like any address;
 * the view remembers that path and drops it on the next setHtml() or on destruction. Handlers set
 * by the owner are kept here or on the page and looked up when the event comes, so they can be
 * replaced at any time.
 */
#include "WebView.h"

#include "ChannelBridge.h"
#include "LocalSchemeHandler.h"
#include "WebPage.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QUuid>

#include <memory>

WebView::WebView(QWebEngineProfile* profile, LocalSchemeHandler& scheme, QWidget* parent)
  : QWebEngineView(parent), mScheme(scheme)
{
  mPage = new WebPage(profile, this);
  setPage(mPage);
  connect(mPage, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    if (mTitleChanged)
      mTitleChanged(title);
  });
  connect(mPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (mLoadFinished)
      mLoadFinished(ok);
  });
}

WebView::~WebView()
{
  // The scheme handler outlives the view and would otherwise keep the text.
  if (!mGeneratedPath.isEmpty())
    mScheme.dropGeneratedPage(mGeneratedPath);
}

void WebView::load(const QUrl& url) { QWebEngineView::load(url); }

void WebView::setHtml(const QString& html, const QUrl& baseUrl)
{
  // Served from our scheme at a fresh name beside the base, instead of a data address: the page
  // keeps the base's origin, and no size limit of data addresses applies.
  if (!mGeneratedPath.isEmpty())
    mScheme.dropGeneratedPage(mGeneratedPath);
  // Only the path of the base is used: "/mail/view.html" is cut after its last slash to "/mail/".
  // Without a slash, lastIndexOf() gives -1, the text is cut to length 0 and the root folder is
  // taken.
  QString folder = baseUrl.path();
  folder.truncate(folder.lastIndexOf(u'/') + 1);
  if (folder.isEmpty())
    folder = QStringLiteral("/");
  mGeneratedPath =
    folder + QStringLiteral("~page-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".html");
  // The text must be registered before the load below, which makes the engine ask for this path.
  mScheme.setGeneratedPage(mGeneratedPath, html.toUtf8());
  QUrl url;
  url.setScheme(QString::fromLatin1(LocalSchemeHandler::kScheme));
  url.setHost(LocalSchemeHandler::kHost);
  url.setPath(mGeneratedPath);
  QWebEngineView::load(url);
}

// Waits for the script's result in a nested event loop; an invalid QVariant comes back when the
// time runs out. Other events, timers included, are still handled during the wait, so the caller's
// state may change meanwhile.
QVariant WebView::evaluateJavaScript(const QString& script, int timeoutMs)
{
  struct Answer
  {
    bool done = false;
    QVariant value;
    QEventLoop loop;
  };
  // The answer may come after the wait has given up; it then lands in the shared state only.
  auto answer = std::make_shared<Answer>();
  mPage->runJavaScript(script, [answer](const QVariant& value) {
    answer->value = value;
    answer->done = true;
    answer->loop.quit();
  });
  // An answer already here must skip the loop: a quit() before exec() has no effect, and the wait
  // would last the full timeout.
  if (!answer->done) {
    // Bound to the loop, so a timer left over after an early answer dies with the shared state.
    QTimer::singleShot(timeoutMs, &answer->loop, &QEventLoop::quit);
    answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return answer->done ? answer->value : QVariant();
}

void WebView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
  // Calling an empty std::function throws, so without a handler the script runs with no callback.
  if (done)
    mPage->runJavaScript(script, [done = std::move(done)](const QVariant& value) { done(value); });
  else
    mPage->runJavaScript(script);
}

void WebView::setAllowedOrigin(const QUrl& origin) { mPage->guard().setAllowedOrigin(origin); }

void WebView::setAllowedPictureOrigin(const QUrl& origin) { mPage->guard().setAllowedPictureOrigin(origin); }

void WebView::setTitleChangedHandler(std::function<void(const QString&)> handler)
{
  mTitleChanged = std::move(handler);
}

void WebView::setLoadFinishedHandler(std::function<void(bool)> handler) { mLoadFinished = std::move(handler); }

void WebView::setRefusedNavigationHandler(std::function<void(const QUrl&)> handler)
{
  mPage->refusedNavigation = std::move(handler);
}

void WebView::setNewWindowHandler(std::function<void(const QUrl&)> handler) { mPage->newWindow = std::move(handler); }

void WebView::setNavigationGuard(std::function<bool(const QUrl&)> refuses)
{
  // The function returns true to refuse an address; it is asked only about those the guard lets
  // through.
  mPage->refusesNavigation = std::move(refuses);
}

void WebView::setMessageHandler(std::function<void(const QString&, const QVariant&)> handler)
{
  mPage->bridge().handler = std::move(handler);
}

void WebView::contextMenuEvent(QContextMenuEvent* event)
{
  // Editing only: no page source, no saving, no reloading away from the document.
  QMenu menu(this);
  for (const QWebEnginePage::WebAction action :
       {QWebEnginePage::Undo, QWebEnginePage::Redo, QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste,
        QWebEnginePage::SelectAll}) {
    // Separates undo and redo from the clipboard actions.
    if (action == QWebEnginePage::Cut)
      menu.addSeparator();
    // These are the page's own actions, so a click acts on the page directly.
    menu.addAction(mPage->action(action));
  }
  menu.exec(event->globalPos());
}
