#include "WebViewsPlugin.h"

#include "LocalSchemeHandler.h"
#include "WebView.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qopenglcontext_p.h>
#include <qpa/qplatformintegration.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

WebViewsPlugin::WebViewsPlugin()
{
  // The engine draws its pages with a drawing context it shares with the windows. The
  // application would make that context at every start when asked before it exists; made here,
  // only a start that shows a page pays for loading the graphics driver.
  if (!qt_gl_global_share_context() &&
      QGuiApplicationPrivate::platformIntegration()->hasCapability(QPlatformIntegration::OpenGL)) {
    auto* shared = new QOpenGLContext(QCoreApplication::instance());
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    qt_gl_set_global_share_context(shared);
  }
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
