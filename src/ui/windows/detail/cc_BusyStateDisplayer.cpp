#include "ui/windows/detail/cc_BusyStateDisplayer.h"

#include "ui/controls/AnchorLayout.h"
#include "ui/windows/detail/CanvasLoaderContainer.h"

#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

// A spinning wheel: an arc that turns while the wheel is shown.
class ProgressWheel : public QWidget
{
public:
  explicit ProgressWheel(QWidget* parent) : QWidget(parent)
  {
    setAttribute(Qt::WA_TranslucentBackground);
    mTimer.setInterval(80);
    QObject::connect(&mTimer, &QTimer::timeout, this, [this] {
      mAngle = (mAngle + 30) % 360;
      update();
    });
  }

protected:
  void showEvent(QShowEvent*) override { mTimer.start(); }
  void hideEvent(QHideEvent*) override { mTimer.stop(); }
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, std::max(2, width() / 8), Qt::SolidLine, Qt::RoundCap));
    const int margin = std::max(2, width() / 6);
    painter.drawArc(rect().adjusted(margin, margin, -margin, -margin), -mAngle * 16, 270 * 16);
  }

private:
  QTimer mTimer;
  int mAngle = 0;
};

}  // namespace

cc_BusyStateDisplayer::cc_BusyStateDisplayer(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("cc_BusyStateDisplayer"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new AnchorLayout(this, QSize(244, 34));
  CanvasLoaderContainer1 = new CanvasLoaderContainer(this);
  CanvasLoaderContainer1->setObjectName(QStringLiteral("CanvasLoaderContainer1"));
  layout->addWidget(CanvasLoaderContainer1, 0, 0, 244, 35, QStringLiteral("LTRB"));
  // The wheel's place in the plate, at its right end.
  ProgressWheel1 = new ProgressWheel(this);
  ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
  layout->addWidget(ProgressWheel1, 201, 5, 25, 25, QStringLiteral("LT"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 0);
  layout->addWidget(ProgressBar1, 154, 115, 83, 5, QStringLiteral("LT"));
  ProgressBar1->hide();
  resize(layout->sizeHint());
  hide();
}

void cc_BusyStateDisplayer::SetVisible(bool visible)
{
  setVisible(visible);
  if (visible)
    raise();
  Refresh();
}

void cc_BusyStateDisplayer::SetDisplayText(const QString& text) { CanvasLoaderContainer1->setDisplayString(text); }

void cc_BusyStateDisplayer::Animate()
{
  try {
    if (!IsVisible())
      SetVisible(true);
  } catch (...) {
  }
}

void cc_BusyStateDisplayer::Refresh()
{
  if (isVisible())
    repaint();
}
