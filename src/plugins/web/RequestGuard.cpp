/*
 * Decides by address what a page may load and where it may go. mayNavigate() judges the address of
 * a page or frame, interceptRequest() every request the engine passes in, and both compare outside
 * addresses through sameOrigin(). Until an origin is set, no web address matches.
 */
#include "RequestGuard.h"

#include "LocalSchemeHandler.h"

#include <QWebEngineUrlRequestInfo>

RequestGuard::RequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

bool RequestGuard::sameOrigin(const QUrl& url, const QUrl& origin)
{
  if (origin.isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
    return false;
  const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
  // Ports are compared with the default filled in: under https, an address without a port equals
  // an origin that states 443.
  return scheme == origin.scheme().toLower() && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
         url.port(defaultPort) == origin.port(defaultPort);
}

bool RequestGuard::mayNavigate(const QUrl& url) const
{
  const QString scheme = url.scheme().toLower();
  if (scheme == QString::fromLatin1(LocalSchemeHandler::kScheme))
    return url.host() == LocalSchemeHandler::kHost;
  // An inner frame with inline content has the address "about:srcdoc".
  if (scheme == QLatin1String("about"))
    return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
  return isAllowedOrigin(url);
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme().toLower();
  bool allowed = false;
  // The kinds "data" and "blob" pass here as content of a page, while mayNavigate() refuses them
  // as pages.
  if (scheme == QString::fromLatin1(LocalSchemeHandler::kScheme))
    allowed = url.host() == LocalSchemeHandler::kHost;
  else if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
    allowed = true;
  else if (scheme == QLatin1String("file"))
    // The user's inline pictures show in the editor; a page cannot read their pixels back.
    allowed = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage;
  else
    allowed = isAllowedOrigin(url) ||
              (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage && sameOrigin(url, mPictureOrigin));
  if (!allowed)
    info.block(true);
}
