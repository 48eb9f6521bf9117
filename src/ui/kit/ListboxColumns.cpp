/*
 * Passes the list header's column calls on to the list box, narrowing 64-bit numbers to int on the
 * way, and throws NilObjectException once the list box has been deleted.
 */
#include "ui/kit/ListboxColumns.h"

#include "foundation/NilObjectException.h"
#include "platform/gui/Listbox.h"

namespace {

// Clamps before the cast: 4294967296 would otherwise be cut down to 0 and name the first column,
// while here it becomes 2147483647. Widths and sort directions go through it too.
int column32(qint64 column)
{
  return static_cast<int>(std::clamp<qint64>(column, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

ListboxColumns::ListboxColumns(Listbox& list) : mList(&list) {}

Listbox& ListboxColumns::list() const
{
  if (!mList)
    throw NilObjectException(QStringLiteral("The list box is gone."));
  return *mList;
}

qint64 ListboxColumns::ColumnCount() const { return list().ColumnCount(); }
qint64 ListboxColumns::WidthActual(qint64 column) const { return list().WidthActual(column32(column)); }
void ListboxColumns::setWidthActual(qint64 column, qint64 width)
{
  list().setWidthActual(column32(column), column32(width));
}
QString ListboxColumns::Heading(qint64 column) const { return list().Heading(column32(column)); }
void ListboxColumns::setHasHeading(bool on) { list().setHasHeading(on); }
qint64 ListboxColumns::SortedColumn() const { return list().SortedColumn(); }
void ListboxColumns::setSortedColumn(qint64 column) { list().setSortedColumn(column32(column)); }
qint64 ListboxColumns::ColumnSortDirection(qint64 column) const { return list().ColumnSortDirection(column32(column)); }
void ListboxColumns::setColumnSortDirection(qint64 column, qint64 direction)
{
  list().setColumnSortDirection(column32(column), column32(direction));
}
void ListboxColumns::Sort() { list().Sort(); }

// One fixed column is enough for false; a list box without columns gives true, as the loop finds
// nothing against it.
bool ListboxColumns::ColumnsResizable() const
{
  const Listbox& l = list();
  for (int c = 0; c < l.ColumnCount(); ++c)
    if (!l.UserResizable(c))
      return false;
  return true;
}

QWidget* ListboxColumns::control() const { return &list(); }
