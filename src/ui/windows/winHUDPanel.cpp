#include "winHUDPanel.h"

#include <QLabel>
#include <QPalette>

namespace {

// Where the first row starts below the top edge, and the margin left of the first column.
constexpr int kTopMargin = 34;
constexpr int kLeftMargin = 14;

}  // namespace

winHUDPanel::winHUDPanel(const QRect& frame, const QString& title) : QWidget(nullptr, Qt::Tool)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setGeometry(frame);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(30, 30, 30, 230));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  setAutoFillBackground(true);
}

QLabel* winHUDPanel::addLabel(int column, int row, const QString& text)
{
  auto* label = new QLabel(text, this);
  label->setGeometry(column * kColumnWidth + kLeftMargin, kTopMargin + row * kRowHeight, kLabelWidth, kLabelHeight);
  mLabels << label;
  return label;
}
