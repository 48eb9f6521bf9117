#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// Web pages inside the program (the HTML editor, chart pages). Qt WebEngine lives in the plugin
// "web" (platform/gui/WebViews gets it); this is all the program sees of it.
//
// Our pages and the libraries they use are files of the program's folder "web" (resources/web,
// with the npm packages of its package.json), served on the scheme "relavo" as
// "relavo://app/<path below web>". A view loads only those, "about:blank" and, where its owner
// allows one, a single outside origin; every other request is refused, so a page never reaches
// the network on its own. Local files show only as pictures, and no page can read them.
class IF_WebView
{
public:
  virtual ~IF_WebView() = default;

  // The view itself, to be placed in a window; deleting it deletes this object.
  virtual QWidget* Widget() = 0;

  virtual void load(const QUrl& url) = 0;
  // The page text with its base address (relative names resolve against it).
  virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;

  // Runs the script in the page and waits for it in a local event loop: the value of its last
  // expression, or an invalid QVariant when the script threw, the page has none or the time ran
  // out.
  virtual QVariant evaluateJavaScript(const QString& script, int timeoutMs = 5000) = 0;
  // Runs the script without waiting; done (if any) gets the value later.
  virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done = {}) = 0;

  // An outside origin ("https://host:port") whose pages and resources this view may load, for a
  // window that shows an outside web application; empty (the default) for none.
  virtual void setAllowedOrigin(const QUrl& origin) = 0;
  // An outside origin whose pictures (and only pictures) the page may show; empty for none.
  virtual void setAllowedPictureOrigin(const QUrl& origin) = 0;

  virtual void setTitleChangedHandler(std::function<void(const QString& title)> handler) = 0;
  virtual void setLoadFinishedHandler(std::function<void(bool ok)> handler) = 0;
  // A link or script of the page wants to go where the view may not: the view stays, the
  // handler decides (for example to ask and open the address in the desktop's browser).
  virtual void setRefusedNavigationHandler(std::function<void(const QUrl& url)> handler) = 0;
  // The page wants a new window for the address. Without a handler it is refused.
  virtual void setNewWindowHandler(std::function<void(const QUrl& url)> handler) = 0;
  // The owner's own say over what the view may show, asked for every frame after the view's
  // rules have let the address pass: true refuses it, silently.
  virtual void setNavigationGuard(std::function<bool(const QUrl& url)> refuses) = 0;
  // Messages the page sends with "relavo.post(key, value)" over the web channel. A page gets the
  // object "relavo" by loading "relavo://app/qwebchannel.js" and, once that has run, calling
  // "relavoChannel(function () { ... })".
  virtual void setMessageHandler(std::function<void(const QString& key, const QVariant& value)> handler) = 0;
};

// The plugin's root object.
class IF_WebViews
{
public:
  virtual ~IF_WebViews() = default;
  // The folder whose files are served as "relavo://app/..."; set once, before the first view.
  virtual void setWebFolder(const QString& folder) = 0;
  // A new view with the parent's lifetime.
  virtual IF_WebView* CreateWebView(QWidget* parent) = 0;
};

#define IF_WebViews_iid "de.relavo.IF_WebViews/2"
Q_DECLARE_INTERFACE(IF_WebViews, IF_WebViews_iid)
