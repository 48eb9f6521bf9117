#include "winHUDPanel.h"

#include "platform/gui/DesignUnit.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cNSLabel.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Where the first row starts below the top edge, and the margin left of the first column.
constexpr int kTopMargin = 34;
constexpr int kLeftMargin = 14;

QList<winHUDPanel*>& openPanels()
{
  static QList<winHUDPanel*> panels;
  return panels;
}

}  // namespace

winHUDPanel::winHUDPanel(const QRect& frame, const QString& title) : QWidget(nullptr, Qt::Tool)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  mLayout = new AnchorLayout(this, frame.size());
  setGeometry(QRect(frame.topLeft(), mLayout->sizeHint()));
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(30, 30, 30, 230));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  setAutoFillBackground(true);
  openPanels() << this;
}

winHUDPanel::~winHUDPanel() { openPanels().removeAll(this); }

const QList<winHUDPanel*>& winHUDPanel::OpenPanels() { return openPanels(); }

QLabel* winHUDPanel::addLabel(int column, int row, const QString& text)
{
  auto* label = new cNSLabel(this);
  label->setText(text);
  // A text longer than the column widens its label, and the panel with it, rather than being cut.
  const int width = std::max(kLabelWidth, int(std::ceil(label->sizeHint().width() / DesignUnit::of(label->font()))));
  const QRect place(column * kColumnWidth + kLeftMargin, kTopMargin + row * kRowHeight, width, kLabelHeight);
  mLayout->addWidget(label, place, Locks());
  const QSize designSize = mLayout->designSize();
  if (place.right() + 1 + kLeftMargin > designSize.width()) {
    mLayout->setDesignSize({place.right() + 1 + kLeftMargin, designSize.height()});
    resize(mLayout->sizeHint());
  }
  mLabels << label;
  return label;
}
