/*
 * Shows a web page in a window of its own and keeps it to the origin of its first address. Further
 * windows the page asks for open here when they share that origin; other addresses, and navigation
 * the viewer refuses, go through a question to the desktop.
 */
#include "mail/gui/winHTMLViewer.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/UIStuff.h"
#include "mail/gui/cHTMLViewer.h"
#include "platform/gui/IF_WebViews.h"

#include <QVBoxLayout>

namespace {

// Keeps scheme, host and port, and drops path, query and user. A port that is not written stays
// unset, so an address with an explicit :443 differs from the same one without it.
QUrl originOf(const QUrl& url)
{
  QUrl origin;
  origin.setScheme(url.scheme());
  origin.setHost(url.host());
  origin.setPort(url.port());
  return origin;
}

bool isWebAddress(const QUrl& url)
{
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

}  // namespace

winHTMLViewer::winHTMLViewer(const QUrl& origin) : QWidget(nullptr, Qt::Window), mOrigin(origin)
{
  // Closing destroys the window, so a pointer returned by Open is valid only until then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Relavo-Datei-Manager"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  resize(642, 448);
  mViewer = new cHTMLViewer(this);
  mViewer->setObjectName(QStringLiteral("HTMLViewer1"));
  mViewer->View().setAllowedOrigin(mOrigin);
  // The window keeps its own title, and a load error is not reported.
  mViewer->View().setNewWindowHandler([this](const QUrl& url) { HTMLViewer1_NewWindow(url); });
  mViewer->View().setRefusedNavigationHandler([this](const QUrl& url) { OpenOutside(url, this); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mViewer);
}

winHTMLViewer* winHTMLViewer::Open(const QUrl& url)
{
  auto* window = new winHTMLViewer(originOf(url));
  window->show();
  // The constructor has set the allowed origin and both handlers by now, so they already apply to
  // the first load.
  window->mViewer->View().load(url);
  return window;
}

void winHTMLViewer::HTMLViewer1_NewWindow(const QUrl& url)
{
  if (isWebAddress(url) && originOf(url) == mOrigin)
    Open(url);
  else
    OpenOutside(url, this);
}

void winHTMLViewer::OpenOutside(const QUrl& url, QWidget* parent)
{
  const QString scheme = url.scheme().toLower();
  // A mail address has no host and would fail the web test, hence its own condition.
  if (!isWebAddress(url) && scheme != QLatin1String("mailto"))
    return;
  const QString address = url.toString(QUrl::FullyEncoded);
  if (!UIStuff::gConfirm(QStringLiteral("Soll die Adresse im Browser geöffnet werden?"), url.toDisplayString(), false,
                         QStringLiteral("Öffnen"), QStringLiteral("Abbrechen"), parent))
    return;
  DesktopLauncher::current()->openUrl(address);
}
