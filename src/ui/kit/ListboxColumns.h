#pragma once

#include "ui/kit/IListBox.h"

#include <QPointer>

class Listbox;

// The program's list box as the list header sees it.
class ListboxColumns : public IListBox
{
public:
  explicit ListboxColumns(Listbox& list);

  qint64 ColumnCount() const override;
  qint64 WidthActual(qint64 column) const override;
  void setWidthActual(qint64 column, qint64 width) override;
  QString Heading(qint64 column) const override;
  void setHasHeading(bool on) override;
  qint64 SortedColumn() const override;
  void setSortedColumn(qint64 column) override;
  qint64 ColumnSortDirection(qint64 column) const override;
  void setColumnSortDirection(qint64 column, qint64 direction) override;
  void Sort() override;
  // Resizable when every column may be resized by the user.
  bool ColumnsResizable() const override;
  QWidget* control() const override;

private:
  Listbox& list() const;

  QPointer<Listbox> mList;
};
