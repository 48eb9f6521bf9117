#pragma once

// Whether a window's layout tables place its controls on one grid: two controls whose left,
// right, top or bottom edges lie 1 to 3 pixels apart were meant to line up and miss each other.
// Edges are compared in window coordinates, so that a tab page's content lines up with the
// controls outside its panel too; a control is not compared with its own containers (a panel's
// frame against its page's content, a bar against its buttons), whose offsets the style sets,
// nor a tab panel with the content of another panel's page, which its frame indents alike.
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/gui/DesignUnit.h"
#include "ui/controls/AnchorLayout.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace EdgeGrid {

inline constexpr int kMostMiss = 3;
inline constexpr int kSmallButton = 30;
// How far a label may stand left of the field it names, in design units.
inline constexpr int kLabelGap = 24;

enum class Edges { Sides, All };

namespace detail {

struct Placed
{
  QString name;
  QRect rect;
  const QWidget* control;
};

inline std::vector<Placed> placed(QWidget* window)
{
  std::vector<Placed> result;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!AnchorLayout::locksOf(control) || !control->isVisibleTo(window) || control->size().isEmpty())
      continue;
    // A small picture button or triangle stands by the control it serves, not on the grid.
    const int small = DesignUnit::pixels(kSmallButton, control->font());
    if (control->width() <= small && control->height() <= small)
      continue;
    result.push_back({control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                      : control->objectName(),
                      QRect(control->mapTo(window, QPoint(0, 0)), control->size()), control});
  }
  return result;
}

inline bool overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// Where a single line of text drawn vertically centred in the rectangle has its baseline.
inline qreal centredBaseline(const QRectF& rect, const QFont& font)
{
  const QFontMetricsF metrics(font);
  return rect.top() + (rect.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
}

// The baseline of a control's one line of text in the control's own coordinates, as the control
// draws it; none for controls that show no single line.
inline std::optional<qreal> baselineOf(const QWidget* control)
{
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() || label->text().contains(QLatin1Char('\n')) || label->wordWrap() ||
        !(label->alignment() & Qt::AlignVCenter))
      return std::nullopt;
    return centredBaseline(label->contentsRect(), label->font());
  }
  if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
    // As QLineEdit::paintEvent centres its line.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth =
      field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    contents = contents.marginsRemoved(field->textMargins());
    const QFontMetrics metrics(field->font());
    return contents.y() + (contents.height() - metrics.height() + 1) / 2 + metrics.ascent();
  }
  if (const auto* box = qobject_cast<const QComboBox*>(control)) {
    if (const QLineEdit* edit = box->lineEdit())
      if (const auto inner = baselineOf(edit))
        return *inner + edit->mapTo(box, QPoint(0, 0)).y();
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    option.editable = false;
    option.frame = true;
    const QRect edit = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return centredBaseline(edit, box->font());
  }
  return std::nullopt;
}

}  // namespace detail

// One line per pair of edges that miss each other; empty when every placed control lines up.
// Sides compares left and right edges only, All the top and bottom edges of one row too; two
// controls of one row that share neither their top nor their bottom edge miss each other.
inline QStringList nearMisses(QWidget* window, Edges edges = Edges::All)
{
  const std::vector<detail::Placed> placed = detail::placed(window);
  QStringList misses;
  const auto compare = [&misses](const detail::Placed& a, const detail::Placed& b, const char* edge, int ea, int eb) {
    const int miss = std::abs(ea - eb);
    if (miss > 0 && miss <= kMostMiss)
      misses
        << QStringLiteral("%1 and %2: %3 edges %4 and %5").arg(a.name, b.name, QLatin1String(edge)).arg(ea).arg(eb);
  };
  // Side edges are compared between controls of one column (one above the other), top and bottom
  // edges between controls of one row. A control that lies on another (a button on the end of a
  // field) is placed against that one, not on the grid.
  using detail::overlap;
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const QRect& a = placed[i].rect;
      const QRect& b = placed[j].rect;
      if (a.intersects(b) || placed[i].control->isAncestorOf(placed[j].control) ||
          placed[j].control->isAncestorOf(placed[i].control))
        continue;
      // A tab panel's frame lies outside the content of every page, its own and another panel's.
      const bool panel =
        qobject_cast<const QTabWidget*>(placed[i].control) || qobject_cast<const QTabWidget*>(placed[j].control);
      if (panel && placed[i].control->parentWidget() != placed[j].control->parentWidget())
        continue;
      if (overlap(a.left(), a.x() + a.width(), b.left(), b.x() + b.width())) {
        compare(placed[i], placed[j], "left", a.left(), b.left());
        compare(placed[i], placed[j], "right", a.x() + a.width(), b.x() + b.width());
      }
      // Controls of different heights in one row line up on their tops or on their bottoms.
      if (edges == Edges::All && overlap(a.top(), a.y() + a.height(), b.top(), b.y() + b.height()) &&
          a.top() != b.top() && a.y() + a.height() != b.y() + b.height()) {
        compare(placed[i], placed[j], "top", a.top(), b.top());
        compare(placed[i], placed[j], "bottom", a.y() + a.height(), b.y() + b.height());
      }
    }
  return misses;
}

// One line per label standing just left of a field in its row whose text baseline misses the
// field's by a pixel or more (up to kMostMiss; more is another row's business).
inline QStringList baselineMisses(QWidget* window)
{
  const std::vector<detail::Placed> placed = detail::placed(window);
  QStringList misses;
  for (const detail::Placed& label : placed) {
    if (!qobject_cast<const QLabel*>(label.control))
      continue;
    const auto labelLine = detail::baselineOf(label.control);
    if (!labelLine)
      continue;
    const int gap = DesignUnit::pixels(kLabelGap, label.control->font());
    // The nearest field to the right in the label's row.
    const detail::Placed* field = nullptr;
    for (const detail::Placed& other : placed) {
      const QRect& l = label.rect;
      const QRect& f = other.rect;
      if (&other == &label || qobject_cast<const QLabel*>(other.control) || f.left() < l.x() + l.width() - 1 ||
          f.left() > l.x() + l.width() + gap ||
          !detail::overlap(l.top(), l.y() + l.height(), f.top(), f.y() + f.height()))
        continue;
      if (!field || f.left() < field->rect.left())
        field = &other;
    }
    if (!field)
      continue;
    const auto fieldLine = detail::baselineOf(field->control);
    if (!fieldLine)
      continue;
    const int a = int(std::lround(*labelLine + label.rect.top()));
    const int b = int(std::lround(*fieldLine + field->rect.top()));
    if (a != b && std::abs(a - b) <= kMostMiss)
      misses << QStringLiteral("%1 and %2: baselines %3 and %4").arg(label.name, field->name).arg(a).arg(b);
  }
  return misses;
}

// Shows each page of the tab panel in turn and expects no near miss and no label off its field's
// text on any of them; percent names the font size in the failure.
inline void expectEveryPageLinedUp(QWidget* window, QTabWidget* pages, int percent)
{
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QCoreApplication::processEvents();
    const QStringList misses = nearMisses(window);
    EXPECT_TRUE(misses.isEmpty()) << percent << " % page " << page + 1 << ", " << misses.size() << " pairs:\n  "
                                  << misses.join(QStringLiteral("\n  ")).toStdString();
    const QStringList baselines = baselineMisses(window);
    EXPECT_TRUE(baselines.isEmpty()) << percent << " % page " << page + 1 << ", " << baselines.size() << " labels:\n  "
                                     << baselines.join(QStringLiteral("\n  ")).toStdString();
  }
}

}  // namespace EdgeGrid
