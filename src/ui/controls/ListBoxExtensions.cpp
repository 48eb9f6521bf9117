/*
 * Answers questions about a list's columns, rows and selection, changes its rows, and turns a
 * column into array text for SQL. The functions keep no state; each works on the list it is given.
 * Row and column checks go through IsPopulatedRow and IsPopulatedCol, and the three SQL functions
 * share columnTexts, which gives one text per row so that array positions match row numbers.
 */
#include "ui/controls/ListBoxExtensions.h"

#include "foundation/DateExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/LocaleReading.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "platform/gui/Listbox.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ListBoxExtensions {

int getColFromXYRelToWindow(const Listbox& list, int x, int)
{
  // Converts the window position to one in the scrolled content: for a list at 100 scrolled by 30,
  // x = 150 becomes 80. The height plays no part in finding a column.
  const int left = list.mapTo(list.window(), QPoint(0, 0)).x();
  return getColumnFromX(list, x - left + list.ScrollPositionX());
}

int getColumnFromX(const Listbox& list, int x)
{
  // Adds up widths until the right edge reaches x, the edge itself included. With widths 50 and
  // 70, x = 50 is column 0, 51 is column 1, and 121 gives 2, one past the last column, so callers
  // must check the result before using it.
  int right = 0;
  for (int column = 0; column < list.ColumnCount(); ++column) {
    right += list.WidthActual(column);
    if (right >= x)
      return column;
  }
  return list.ColumnCount();
}

std::vector<int> getSelectedRows(const Listbox& list, bool allRowsWhenNoneSelected)
{
  const bool none = list.SelCount() == 0;
  // An empty selection stands for the whole list only on request; otherwise it gives an empty
  // result.
  if (allRowsWhenNoneSelected && none) {
    std::vector<int> all(static_cast<std::size_t>(list.ListCount()));
    for (int row = 0; row < list.ListCount(); ++row)
      all[std::size_t(row)] = row;
    return all;
  }
  if (list.SelectionType() == Listbox::kSelectionSingle) {
    const int row = list.ListIndex();
    return row < 0 ? std::vector<int>() : std::vector<int>{row};
  }
  return list.SelectedRows();
}

bool IsPopulatedRow(const Listbox& list, int row)
{
  // The value -2 stands for the current row; with no current row the range check below answers
  // false.
  if (row == -2)
    row = list.ListIndex();
  return row >= 0 && row < list.ListCount();
}

bool IsPopulatedCol(const Listbox& list, int column) { return column >= 0 && column < list.ColumnCount(); }

int getColumnIndexFromHeader(const Listbox& list, const QString& heading)
{
  // The headings come as one tab-separated text. Case is ignored and the first match wins.
  const QStringList headings = list.Heading(-1).split(u'\t');
  for (qsizetype i = 0; i < headings.size(); ++i) {
    if (headings[i].compare(heading, Qt::CaseInsensitive) == 0)
      return int(i);
  }
  return -1;
}

void addSubRow(Listbox& list, int row)
{
  if (!list.Hierarchical())
    return;
  // Resolved to a real index before inserting, since the same number is needed for the parent's
  // name, its depth and the place of the new row.
  if (row == -2)
    row = list.ListIndex();
  if (!IsPopulatedRow(list, row))
    return;
  const QString name = list.Cell(row, 0);
  list.InsertRow(row + 1, name + QStringLiteral("-Sub"), list.RowDepth(row) + 1);
  list.EditCell(row + 1, 0);
}

void fitColumnToCells(Listbox& list, int column, int least)
{
  if (!IsPopulatedCol(list, column))
    return;
  const QFontMetrics metrics = list.fontMetrics();
  // A long history repeats its days and states; shaping a text is what costs, so each distinct
  // text is measured once.
  QHash<QString, int> advances;
  int widest = least;
  for (int row = 0; row < list.ListCount(); ++row) {
    const QString text = list.Cell(row, column);
    auto advance = advances.constFind(text);
    if (advance == advances.cend())
      advance = advances.insert(text, metrics.horizontalAdvance(text));
    // The text's width is shared between rows, but the room around it is asked for per cell, as it
    // may depend on the row.
    widest = std::max(widest, list.TextRoomFor(row, column, *advance));
  }
  // The width is left alone when its expression is already this number.
  if (list.WidthExpression(column) != QString::number(widest))
    list.setWidthActual(column, widest);
}

void removeHighlightedRows(Listbox& list)
{
  const std::vector<int> selected = list.SelectedRows();
  // Goes from the last row up, because a removal shifts the rows below it: with 2 and 5 selected,
  // removing 2 first would make 5 point at the former row 6. The range check covers a removal that
  // shortens the list by more than one row.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < list.ListCount())
      list.RemoveRow(*it);
  }
}

void removeEmptyRows(Listbox& list)
{
  // Backwards for the same reason, so that rows still to be tested keep their numbers.
  for (int row = list.ListCount() - 1; row >= 0; --row) {
    if (row < list.ListCount() && isRowEmpty(list, row))
      list.RemoveRow(row);
  }
}

bool isRowEmpty(const Listbox& list, int row)
{
  // A cell of blanks counts as filled. In a list without columns each row counts as empty.
  for (int column = 0; column < list.ColumnCount(); ++column) {
    if (!list.Cell(row, column).isEmpty())
      return false;
  }
  return true;
}

namespace {
// The column's cell texts, one per row; empty texts for a column the list does not have.
QStringList columnTexts(const Listbox& list, int column)
{
  QStringList texts;
  texts.reserve(list.ListCount());
  const bool valid = IsPopulatedCol(list, column);
  for (int row = 0; row < list.ListCount(); ++row)
    texts.append(valid ? list.Cell(row, column) : QString());
  return texts;
}
}  // namespace

QString getColValuesAsSQLFriendlyTextArray(const Listbox& list, int column)
{
  return StringExtensions::getAsSQLfriendlyString(columnTexts(list, column));
}

QString getColValuesAsSQLFriendlyIntegerArrayString(const Listbox& list, int column)
{
  QList<qint64> values;
  int row = 0;
  for (const QString& text : columnTexts(list, column)) {
    // An empty cell becomes 0 and decimals are cut toward zero, 3.9 to 3 and -3.9 to -3, before
    // the range is checked. The limit is the same on both sides, so -2147483648 is refused too.
    const double value = text.isEmpty() ? 0 : std::trunc(LocaleReading::CDbl(text));
    // The server's integer holds 32 bits; a longer number is refused here, never cut.
    if (std::abs(value) > double(std::numeric_limits<qint32>::max()))
      throw RuntimeException(
        QStringLiteral("Die Zahl „%1“ in Zeile %2 ist für eine ganze Zahl zu groß.").arg(text).arg(row + 1));
    values.append(qint64(value));
    ++row;
  }
  return IntegerExtensions::getAsSQLfriendlyString(values, true);
}

QString getColValuesAsSQLFriendlyDateArrayString(const Listbox& list, int column)
{
  QList<QDate> dates;
  for (const QString& text : columnTexts(list, column)) {
    QDate date;
    // A text that is no date adds a null date instead of being skipped, which keeps the later
    // dates at their rows' positions.
    dates.append(LocaleReading::ParseDate(text, date) ? date : QDate());
  }
  return DateExtensions::getAsSQLfriendlyArrayString(dates);
}

}  // namespace ListBoxExtensions
