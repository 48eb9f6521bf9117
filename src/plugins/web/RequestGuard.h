#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// What one page may load: our own scheme, in-page data, local files only as pictures, and the
// one outside origin its view allows. Everything else is blocked before it leaves the program.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
  Q_OBJECT

public:
  explicit RequestGuard(QObject* parent = nullptr);

  void setAllowedOrigin(const QUrl& origin) { mAllowedOrigin = origin; }
  void setAllowedPictureOrigin(const QUrl& origin) { mPictureOrigin = origin; }
  bool isAllowedOrigin(const QUrl& url) const { return sameOrigin(url, mAllowedOrigin); }
  // Whether a page (main frame or inner frame) may be shown at the address.
  bool mayNavigate(const QUrl& url) const;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
  // Whether the web address (http or https) lies on the origin; never for an empty origin.
  static bool sameOrigin(const QUrl& url, const QUrl& origin);

  QUrl mAllowedOrigin;
  QUrl mPictureOrigin;
};
