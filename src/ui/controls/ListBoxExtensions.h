#pragma once

#include <QString>

#include <vector>

class Listbox;

// Questions and small changes that work on any list box: which column lies under a position,
// which rows are selected, whether a row or column exists, a column by its heading, a named
// sub-row for a tree, removing selected or empty rows, and one column's values as an SQL array
// literal (one element per row, in row order, so that several arrays of one list line up).
namespace ListBoxExtensions {

// The column under x of a point relative to the list's window; y does not matter.
int getColFromXYRelToWindow(const Listbox& list, int x, int y);
// The first column whose right edge is at or right of x (content coordinates); the column count
// when x lies right of the last column.
int getColumnFromX(const Listbox& list, int x);
// The selected rows, ascending; with allRowsWhenNoneSelected and nothing selected, every row.
std::vector<int> getSelectedRows(const Listbox& list, bool allRowsWhenNoneSelected);
// -2 stands for the selected row.
bool IsPopulatedRow(const Listbox& list, int row = -2);
bool IsPopulatedCol(const Listbox& list, int column);
// The first column with the heading (any letter case); -1 when none.
int getColumnIndexFromHeader(const Listbox& list, const QString& heading);
// In a tree, inserts below the row (-2: the selected one) a row one level deeper named after it
// with "-Sub" and opens its first cell for editing.
void addSubRow(Listbox& list, int row = -2);
void removeHighlightedRows(Listbox& list);
// Makes the column as wide as the widest text of its cells and never narrower than least (pixels),
// for a column of fixed width that some rows fill with more than it was drawn for.
void fitColumnToCells(Listbox& list, int column, int least);
// A cell holding a blank is not empty.
void removeEmptyRows(Listbox& list);
bool isRowEmpty(const Listbox& list, int row);

// Array[E'..',NULL,...]::text[]: an empty cell is NULL.
QString getColValuesAsSQLFriendlyTextArray(const Listbox& list, int column);
// Array[12,NULL,...]::integer[]: each cell's leading number in the user's locale (so "1.234"
// is 1234 under a German one), cut toward zero; an empty cell, 0 and a text that begins with no
// number are NULL.
QString getColValuesAsSQLFriendlyIntegerArrayString(const Listbox& list, int column);
// Array['2024-03-05'::date,NULL::date,...]::date[]: a cell that is no date is NULL.
QString getColValuesAsSQLFriendlyDateArrayString(const Listbox& list, int column);

}  // namespace ListBoxExtensions
