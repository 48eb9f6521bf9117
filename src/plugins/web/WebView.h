/*
 * Declares the view that shows one page and hands its events to the owner's handlers. The profile
 * and the scheme handler come from outside and are shared with other views.
 */
#pragma once

#include "platform/gui/IF_WebViews.h"

#include <QWebEngineView>

class LocalSchemeHandler;
class WebPage;

// A web engine view behind IF_WebView.
class WebView : public QWebEngineView, public IF_WebView
{
  Q_OBJECT

public:
  WebView(QWebEngineProfile* profile, LocalSchemeHandler& scheme, QWidget* parent);
  ~WebView() override;

  QWidget* Widget() override { return this; }
  void load(const QUrl& url) override;
  void setHtml(const QString& html, const QUrl& baseUrl) override;
  // Forwarded explicitly, because both base classes have a function of this name.
  QUrl url() const override { return QWebEngineView::url(); }
  QString title() const override { return QWebEngineView::title(); }
  // Blocks up to timeoutMs milliseconds; runJavaScript() does not wait.
  QVariant evaluateJavaScript(const QString& script, int timeoutMs) override;
  void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
  void setAllowedOrigin(const QUrl& origin) override;
  void setAllowedPictureOrigin(const QUrl& origin) override;
  void setTitleChangedHandler(std::function<void(const QString&)> handler) override;
  void setLoadFinishedHandler(std::function<void(bool)> handler) override;
  void setRefusedNavigationHandler(std::function<void(const QUrl&)> handler) override;
  void setNewWindowHandler(std::function<void(const QUrl&)> handler) override;
  void setNavigationGuard(std::function<bool(const QUrl&)> refuses) override;
  void setMessageHandler(std::function<void(const QString&, const QVariant&)> handler) override;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  // A child of the view, set once in the constructor.
  WebPage* mPage = nullptr;
  // Must outlive the view, whose destructor still calls it.
  LocalSchemeHandler& mScheme;
  // Empty until the first setHtml(); load() leaves it and its registered text in place.
  QString mGeneratedPath;
  std::function<void(const QString&)> mTitleChanged;
  std::function<void(bool)> mLoadFinished;
};
