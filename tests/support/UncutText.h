#pragma once

// Whether a window shows every text of its labels, buttons, check boxes, combo boxes and fields,
// its lists' column headings and cells, its tab captions and the texts its action bars paint
// whole: each text against the room the style gives it, each control's height against its size
// hint, each control inside its window. Checked at 100 % and 125 % of the tests' font, since the
// layout tables came from another platform's system font. A list is checked on the rows it
// holds, so a window's test fills a row of each list with what a user would find there.
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "foundation/StringExtensions.h"
#include "platform/gui/Listbox.h"
#include "ui/controls/ActionBar.h"

#include <gtest/gtest.h>

namespace UncutText {

// The two font sizes every window is checked at, in per cent of the tests' font.
inline constexpr int kFontPercents[] = {100, 125};

// The application font at a percentage of the tests' font for the life of the object; windows
// made meanwhile take it.
class ScopedFontSize
{
public:
  explicit ScopedFontSize(int percent) : mBefore(QApplication::font())
  {
    QFont font = mBefore;
    font.setPointSizeF(mBefore.pointSizeF() * percent / 100);
    QApplication::setFont(font);
    current() = percent;
  }
  ~ScopedFontSize()
  {
    QApplication::setFont(mBefore);
    current() = 100;
  }
  ScopedFontSize(const ScopedFontSize&) = delete;
  ScopedFontSize& operator=(const ScopedFontSize&) = delete;

  static int& current()
  {
    static int percent = 100;
    return percent;
  }

private:
  QFont mBefore;
};

namespace detail {

inline QString nameOf(const QWidget* control, const QString& text)
{
  const QString name =
    control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : control->objectName();
  return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Qt's own parts of a control (a list's editor, a text area's viewport, a combo box's line edit)
// are the control's business. What a plain scroll area holds is the window's own content.
inline bool insideScrollArea(const QWidget* control, const QWidget* window)
{
  for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
    if ((qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p)) ||
        qobject_cast<const QComboBox*>(p))
      return true;
  return false;
}

// The viewport of a plain scroll area: what lies in it scrolls into view, it is not cut.
inline bool isScrollingViewport(const QWidget* widget)
{
  const auto* area = qobject_cast<const QScrollArea*>(widget->parentWidget());
  return area && area->viewport() == widget;
}

inline QString shownText(QString text)
{
  // "&&" shows one ampersand, a single one marks the mnemonic.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

inline void tooNarrow(QStringList& faults, const QWidget* control, const QString& text, int needed, int room)
{
  if (needed > room)
    faults << nameOf(control, text) + QStringLiteral(": text needs %1 px, has %2").arg(needed).arg(room);
}

inline void tooLow(QStringList& faults, const QWidget* control, const QString& text, int needed)
{
  if (needed > control->height())
    faults << nameOf(control, text) + QStringLiteral(": needs %1 px height, has %2").arg(needed).arg(control->height());
}

// The rectangle of the control clipped by no parent up to the window.
inline void outside(QStringList& faults, const QWidget* control, const QString& text, const QWidget* window)
{
  QRect place = control->rect();
  for (const QWidget* w = control; w != window; w = w->parentWidget()) {
    place.translate(w->pos());
    const QWidget* parent = w->parentWidget();
    if (isScrollingViewport(parent))
      return;
    if (!parent->rect().contains(place)) {
      faults << nameOf(control, text) + QStringLiteral(": cut by the edge of ") +
                  (parent->objectName().isEmpty() ? QString::fromLatin1(parent->metaObject()->className())
                                                  : parent->objectName());
      return;
    }
  }
}

inline void checkLabel(QStringList& faults, const QLabel* label)
{
  const QString text = label->text();
  if (text.isEmpty() || !label->pixmap().isNull())
    return;
  const QFontMetrics metrics(label->font());
  const bool rich =
    label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
  int indent = label->indent();
  if (indent < 0)
    indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  if (label->alignment() & (Qt::AlignLeft | Qt::AlignRight))
    room.setWidth(room.width() - indent);
  if (label->wordWrap()) {
    tooLow(faults, label, text, label->heightForWidth(label->width()));
    tooNarrow(faults, label, text, label->minimumSizeHint().width(), label->width());
    return;
  }
  if (rich) {
    tooNarrow(faults, label, text, label->minimumSizeHint().width(), label->width());
    tooLow(faults, label, text, label->minimumSizeHint().height());
    return;
  }
  const QString shown = label->buddy() ? shownText(text) : text;
  const QSize needed = metrics.size(0, shown);
  tooNarrow(faults, label, text, needed.width(), room.width());
  if (needed.height() > room.height())
    faults << nameOf(label, text) +
                QStringLiteral(": text needs %1 px height, has %2").arg(needed.height()).arg(room.height());
}

inline void checkButton(QStringList& faults, QAbstractButton* button)
{
  const QString text = button->text();
  if (text.isEmpty())
    return;
  const QString shown = shownText(text);
  const int advance = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, shown).width();
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    if (push->autoDefault())
      option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    tooNarrow(faults, push, text, advance, room.width() - iconRoom);
  } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    const auto element =
      qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(element, &option, button);
    tooNarrow(faults, button, text, advance, room.width() - iconRoom);
  } else {
    tooNarrow(faults, button, text, button->sizeHint().width(), button->width());
  }
  tooLow(faults, button, text, button->sizeHint().height());
}

inline void checkComboBox(QStringList& faults, QComboBox* combo)
{
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  const QFontMetrics metrics(combo->font());
  // Every item, since choosing one shows it in the field; the style keeps a pixel either side.
  for (int i = 0; i < combo->count(); ++i) {
    const QString text = combo->itemText(i);
    const int iconRoom = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
    tooNarrow(faults, combo, text, metrics.horizontalAdvance(text), field.width() - 2 - iconRoom);
  }
  tooLow(faults, combo, combo->currentText(), combo->sizeHint().height());
}

// Each shown heading against its column, with the style's margins and, on the sorted column, the
// sort arrow. A column of no width is hidden, not cut.
inline void checkHeadings(QStringList& faults, const QHeaderView* header)
{
  const QAbstractItemModel* model = header->model();
  if (!model || header->orientation() != Qt::Horizontal)
    return;
  const QFontMetrics metrics(header->font());
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
  for (int section = 0; section < header->count(); ++section) {
    if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
      continue;
    const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty())
      continue;
    int needed = metrics.horizontalAdvance(text) + 2 * margin;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
      needed += arrow + margin;
    tooNarrow(faults, header, text, needed, header->sectionSize(section));
  }
}

// The rows of a list that are checked: enough for every row a window's test fills.
inline constexpr int kCheckedRows = 200;

inline QString cellName(const QWidget* list, int row, const QString& heading, const QString& text)
{
  return nameOf(list, text) + QStringLiteral(" (row %1").arg(row) +
         (heading.isEmpty() ? QString() : QStringLiteral(", column \"") + heading + QLatin1Char('"')) +
         QLatin1Char(')');
}

// The program's lists draw each cell on one line after its disclosure, picture and check
// box, and elide what does not fit; a check-box column has no text to cut. A masked column is
// measured by its mask.
inline void checkListboxCells(QStringList& faults, const Listbox* list)
{
  // A column that takes a share of the width is there to fill the list: then the columns end at
  // its edge, and the last one is not cut off behind a scroll bar.
  bool shares = false;
  for (int column = 0; column < list->ColumnCount(); ++column)
    shares = shares || list->WidthExpression(column).contains(QLatin1Char('*'));
  if (shares && list->header()->length() > list->viewport()->width())
    faults << nameOf(list, list->objectName()) + QStringLiteral(": the columns run %1 px past the list")
                                                   .arg(list->header()->length() - list->viewport()->width());
  const int rows = std::min(list->ListCount(), kCheckedRows);
  for (int column = 0; column < list->ColumnCount(); ++column) {
    if (list->isColumnHidden(column) || list->ColumnType(column) == ListRows::kTypeCheckbox)
      continue;
    const int room = list->WidthActual(column);
    if (room <= 0)
      continue;
    for (int row = 0; row < rows; ++row) {
      const QString text =
        StringExtensions::SingleLine(list->model()->index(row, column).data(Qt::DisplayRole).toString());
      if (text.trimmed().isEmpty())
        continue;
      const int needed = list->TextRoomNeeded(row, column);
      if (needed > room)
        faults << cellName(list, row, list->Heading(column), text) +
                    QStringLiteral(": text needs %1 px, has %2").arg(needed).arg(room);
    }
  }
}

// Other item views (the file dialog's) as their delegates measure a cell against its place.
inline void checkItemViewCells(QStringList& faults, const QAbstractItemView* view)
{
  const QAbstractItemModel* model = view->model();
  if (!model)
    return;
  const QModelIndex root = view->rootIndex();
  const auto* header = view->findChild<const QHeaderView*>();
  const int rows = std::min(model->rowCount(root), kCheckedRows);
  for (int column = 0; column < model->columnCount(root); ++column) {
    if (header && header->orientation() == Qt::Horizontal && header->parentWidget() == view &&
        (header->isSectionHidden(column) || header->sectionSize(column) == 0))
      continue;
    const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int row = 0; row < rows; ++row) {
      const QModelIndex index = model->index(row, column, root);
      const QString text = index.data(Qt::DisplayRole).toString();
      const QRect place = view->visualRect(index);
      QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
      if (text.trimmed().isEmpty() || !place.isValid() || !delegate)
        continue;
      QStyleOptionViewItem option;
      option.initFrom(view);
      option.widget = view;
      option.font = view->font();
      option.fontMetrics = QFontMetrics(option.font);
      option.rect = place;
      const int small = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
      option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(small, small);
      const int needed = delegate->sizeHint(option, index).width();
      if (needed > place.width())
        faults << cellName(view, row, heading, text) +
                    QStringLiteral(": text needs %1 px, has %2").arg(needed).arg(place.width());
    }
  }
}

// A tab bar elides a caption whose tab is narrower than the tab wants.
inline void checkTabs(QStringList& faults, const QTabBar* tabs)
{
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i))
      continue;
    const QString text = tabs->tabText(i);
    QStyleOptionTab option;
    option.initFrom(tabs);
    option.text = text;
    option.rect = tabs->tabRect(i);
    option.shape = tabs->shape();
    option.icon = tabs->tabIcon(i);
    option.iconSize = tabs->iconSize();
    const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
    tooNarrow(faults, tabs, text, QFontMetrics(tabs->font()).size(Qt::TextShowMnemonic, shownText(text)).width(),
              room.width());
  }
}

inline void checkActionBar(QStringList& faults, const ActionBar* bar)
{
  if (bar->displayText().isEmpty())
    return;
  const QFontMetrics metrics(bar->displayTextFont());
  tooNarrow(faults, bar, bar->displayText(), metrics.horizontalAdvance(bar->displayText()), bar->displayTextRoom());
  if (metrics.height() > bar->height())
    faults << nameOf(bar, bar->displayText()) +
                QStringLiteral(": text needs %1 px height, has %2").arg(metrics.height()).arg(bar->height());
}

}  // namespace detail

// One line per text that is not shown whole; empty when the window shows every text. The window
// must be shown, so that its layouts have placed the controls.
inline QStringList cutTexts(QWidget* window)
{
  QStringList faults;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window))
      continue;
    // A list's headings sit inside its scroll area; they are checked against their columns.
    if (auto* header = qobject_cast<QHeaderView*>(control)) {
      detail::checkHeadings(faults, header);
      continue;
    }
    if (detail::insideScrollArea(control, window))
      continue;
    if (auto* list = qobject_cast<Listbox*>(control)) {
      detail::checkListboxCells(faults, list);
      continue;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
      detail::checkItemViewCells(faults, view);
      continue;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(control)) {
      detail::checkTabs(faults, tabs);
      continue;
    }
    if (auto* bar = qobject_cast<ActionBar*>(control)) {
      detail::checkActionBar(faults, bar);
      continue;
    }
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text();
      detail::checkLabel(faults, label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      text = button->text();
      detail::checkButton(faults, button);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      text = combo->currentText();
      detail::checkComboBox(faults, combo);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
      text = field->text();
      detail::tooLow(faults, field, text, field->sizeHint().height());
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
      text = box->title();
      detail::tooNarrow(faults, box, text, box->minimumSizeHint().width(), box->width());
    } else {
      continue;
    }
    detail::outside(faults, control, text, window);
  }
  return faults;
}

// Fails the test with every cut text of the shown window but those excused (a popup of texts
// without a bound that shows the whole one in its tooltip). With RELAVO_SCREENSHOT_DIR set it also
// writes what the window shows to <name>-<percent>.png there, to be looked at.
inline void expectUncut(QWidget* window, const QString& name,
                        const std::function<bool(const QString& fault)>& excused = {})
{
  QApplication::processEvents();
  QStringList faults = cutTexts(window);
  if (excused)
    faults.removeIf(excused);
  EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " at " << ScopedFontSize::current() << " %:\n  "
                                << faults.join(QStringLiteral("\n  ")).toStdString();
  const QString folder = qEnvironmentVariable("RELAVO_SCREENSHOT_DIR");
  if (!folder.isEmpty() && QDir().mkpath(folder))
    window->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(ScopedFontSize::current())));
}

// The texts of a list column's cells that the column cuts, as the list's delegate measures them.
inline QStringList cutCells(const QTableView* list, int column)
{
  QStyleOptionViewItem option;
  option.initFrom(list);
  QStringList cut;
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, column);
    if (list->itemDelegateForIndex(index)->sizeHint(option, index).width() > list->columnWidth(column))
      cut << index.data().toString();
  }
  return cut;
}

}  // namespace UncutText
