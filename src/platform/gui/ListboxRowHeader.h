#pragma once

#include <QHeaderView>

class QAbstractItemModel;

// The list box's row header: hidden, every row one height, none hidden. Qt's header keeps an
// entry per row and, told of the rows by the list's own model, walks all of them at every
// removal and every new order, so that expanding and collapsing a folder of a long list, or
// sorting it, cost a pass over every row. This one reads only the number of rows, from a model
// of its own that forwards the count, and follows the list's changes by growing or truncating
// its entries at the end, which, all entries being alike, comes to the same.
class ListboxRowHeader : public QHeaderView
{
  Q_OBJECT

public:
  // Install it (setVerticalHeader) before the list's model is set, so that it follows the rows
  // before the list's own handling of a change runs, as Qt's header does.
  ListboxRowHeader(QAbstractItemModel& rows, QWidget* parent);
  ~ListboxRowHeader() override;

  // The header keeps the model of its own and its own selection, whatever the list hands it.
  void setModel(QAbstractItemModel* model) override;
  void setSelectionModel(QItemSelectionModel* selectionModel) override;

private:
  class RowCount;
  void follow();

  RowCount* mCount;
};
