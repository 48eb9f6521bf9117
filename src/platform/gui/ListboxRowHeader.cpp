#include "platform/gui/ListboxRowHeader.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

// Answers the list's number of rows and nothing else; it announces no change, so the header
// learns of the rows only through follow().
class ListboxRowHeader::RowCount : public QAbstractItemModel
{
public:
  RowCount(QAbstractItemModel& rows, QObject* parent) : QAbstractItemModel(parent), mRows(rows) {}
  QModelIndex index(int, int, const QModelIndex& = QModelIndex()) const override { return {}; }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override
  {
    return parent.isValid() ? 0 : mRows.rowCount();
  }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 0; }
  QVariant data(const QModelIndex&, int) const override { return {}; }

private:
  QAbstractItemModel& mRows;
};

ListboxRowHeader::ListboxRowHeader(QAbstractItemModel& rows, QWidget* parent)
  : QHeaderView(Qt::Vertical, parent), mCount(new RowCount(rows, this))
{
  QHeaderView::setModel(mCount);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&rows, signal, this, [this] { follow(); });
  connect(&rows, &QAbstractItemModel::modelReset, this, [this] { follow(); });
}

ListboxRowHeader::~ListboxRowHeader() = default;

void ListboxRowHeader::setModel(QAbstractItemModel*) { QHeaderView::setModel(mCount); }

void ListboxRowHeader::setSelectionModel(QItemSelectionModel* selectionModel)
{
  if (selectionModel && selectionModel->model() == mCount)
    QHeaderView::setSelectionModel(selectionModel);
}

void ListboxRowHeader::follow()
{
  const int rows = mCount->rowCount();
  const int entries = count();
  if (rows == entries)
    return;
  // Growing appends entries; truncating drops the last ones without visiting the others, as the
  // header's own shrinking would.
  if (rows == 0 || rows > entries)
    initializeSections();
  else
    initializeSections(0, rows - 1);
}
