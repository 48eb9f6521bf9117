#include "tools/gui/cChart.h"

#include "platform/gui/WebViews.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>

cChart::cChart(QWidget* parent) : QWidget(parent) {}

cChart::~cChart() = default;

void cChart::Init(const QString& title, const QStringList& labels, const QVector<double>& values, int width, int height)
{
  mTitle = title;
  mItemNames = labels;
  mItemValues = values;
  mChartWidth = width != 0 ? width : this->width();
  mChartHeight = height != 0 ? height : this->height();
}

void cChart::ShowChart()
{
  const QString page = evGetHTML();
  // What the view is handed: the page in UTF-8 as text/html (the web plugin serves it so).
  mLoadedPage = page.toUtf8();
  mLoadedMimeType = QStringLiteral("text/html");
  mDrawn = false;
  QPointer<QWidget> focused = QApplication::focusWidget();
  if (IF_WebView* v = view())
    v->setHtml(page, WebViews::PageUrl(QStringLiteral("charts/")));
  // Loading a page must not take the focus from the field the user is in.
  if (focused && QApplication::focusWidget() != focused)
    focused->setFocus();
}

QImage cChart::ToPicture()
{
  QWidget* shown = mView ? mView->Widget() : static_cast<QWidget*>(this);
  return shown->grab().toImage();
}

QString cChart::ScriptAddress() { return QStringLiteral("/node_modules/chart.js/dist/chart.umd.js"); }

void cChart::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (mView)
    mView->Widget()->setGeometry(rect());
}

IF_WebView* cChart::view()
{
  if (!mView) {
    // Qt WebEngine is loaded with the first chart, not before.
    mView = WebViews::Create(this);
    QWidget* widget = mView->Widget();
    widget->setGeometry(rect());
    widget->setFocusPolicy(Qt::ClickFocus);
    widget->show();
    QPointer<cChart> self(this);
    mView->setLoadFinishedHandler([self](bool ok) {
      if (!self)
        return;
      self->mDrawn = ok;
      Q_EMIT self->drawn();
    });
  }
  return mView;
}
