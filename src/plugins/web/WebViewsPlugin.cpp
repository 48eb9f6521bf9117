#include "WebViewsPlugin.h"

#include "LocalSchemeHandler.h"
#include "WebView.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

WebViewsPlugin::WebViewsPlugin()
{
  // Before the web engine starts, which happens with the first profile below.
  QWebEngineUrlScheme scheme(LocalSchemeHandler::kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure, so pages are a secure context; allowed to show local files, which the pages' guard
  // lets through as pictures only.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  mScheme = new LocalSchemeHandler(this);
}

void WebViewsPlugin::setWebFolder(const QString& folder) { mScheme->setWebFolder(folder); }

QWebEngineProfile* WebViewsPlugin::profile()
{
  if (mProfile)
    return mProfile;
  // No storage name: off the record, so no cache, cookie or history lands in the user's folders.
  mProfile = new QWebEngineProfile(QCoreApplication::instance());
  mProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  mProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  mProfile->setSpellCheckEnabled(false);
  mProfile->installUrlSchemeHandler(LocalSchemeHandler::kScheme, mScheme);
  return mProfile;
}

IF_WebView* WebViewsPlugin::CreateWebView(QWidget* parent) { return new WebView(profile(), *mScheme, parent); }
