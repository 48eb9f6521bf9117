#include "tools/gui/cChart.h"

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
  mLoadedPage = evGetHTML().toUtf8();
  mLoadedMimeType = QStringLiteral("text/html");
  mDrawn = false;
  QPointer<QWidget> focused = QApplication::focusWidget();
  if (QWidget* v = view()) {
    Q_UNUSED(v);
  }
  update();
  if (focused && focused != this && !isAncestorOf(focused))
    focused->setFocus();
}

QImage cChart::ToPicture() { return grab().toImage(); }

QString cChart::ScriptAddress() { return QString(); }

void cChart::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (mView)
    mView->setGeometry(rect());
}

QWidget* cChart::view() { return mView; }
