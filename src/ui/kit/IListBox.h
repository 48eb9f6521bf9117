#pragma once

#include <QString>

class QWidget;

// What the list header needs of the list box it pairs with: column geometry, headings and the
// sort state, all of which live in the list box.
class IListBox
{
public:
  virtual ~IListBox() = default;

  virtual qint64 ColumnCount() const = 0;
  virtual qint64 WidthActual(qint64 column) const = 0;
  virtual void setWidthActual(qint64 column, qint64 width) = 0;
  virtual QString Heading(qint64 column) const = 0;
  virtual void setHasHeading(bool on) = 0;
  virtual qint64 SortedColumn() const = 0;
  virtual void setSortedColumn(qint64 column) = 0;
  virtual qint64 ColumnSortDirection(qint64 column) const = 0;
  virtual void setColumnSortDirection(qint64 column, qint64 direction) = 0;
  virtual void Sort() = 0;
  virtual bool ColumnsResizable() const = 0;
  // The list box control, for its position.
  virtual QWidget* control() const = 0;
};
