#pragma once

#include "platform/ListRows.h"

#include <QAbstractTableModel>

// One flat table model over the rows of a list box. Cells are converted to text only when a
// view asks for them, so only the painted cells of a long list are ever converted. Every change
// of structure is one batch for the views: a reset for a new set of rows, one insertion, one
// removal, one layout change for a new order (persistent indexes, the selection among them,
// follow their rows).
//
// A view changes cells only through setData (an edited text or a toggled check mark), which
// also raises cellEditedByUser; the program changes them through the setters below.
class ListboxModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  enum Role {
    CellTypeRole = Qt::UserRole + 1,  // the cell's effective type
    BoldRole,
    BorderTopRole,
    DepthRole,
    FolderRole,
    ExpandedRole,
    SummaryRole,
    ActiveRole,
    RowTagRole,
    CellTagRole,
    PictureRole,
  };

  explicit ListboxModel(QObject* parent = nullptr);

  const ListRows& rows() const { return mRows; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Dragged rows carry their record id texts ("companytypes:7"), one line per row that has one.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  // ---- batches ----

  // The new rows and columns replace the old ones in one reset.
  void replaceAll(ListRows rows);
  void setColumnCount(int count);
  void insertLocalRows(int at, int count, int depth, bool folder);
  int addResult(ListRows::Result result, std::vector<int> listColumns);
  void insertResultRows(int at, int block, int firstSourceRow, int count, int depth);
  void removeRowsAt(int first, int count);
  void permute(const std::vector<int>& order);

  // ---- single rows and cells ----

  void setCellText(int row, int column, const QString& text);
  void setCellType(int row, int column, int type);
  void setCellCheck(int row, int column, Qt::CheckState state);
  void setCellBold(int row, int column, bool bold);
  void setCellBorderTop(int row, int column, int style);
  void setCellTag(int row, int column, const QVariant& tag);
  void setCellToolTip(int row, int column, const QString& text);
  void setRowTag(int row, const QVariant& tag);
  void setRowPicture(int row, const QVariant& picture);
  void setTablePicture(const QString& table, const QVariant& picture);
  void setRecord(int row, const QString& table, qint64 id);
  void setFolder(int row, bool on);
  void setExpandedFlag(int row, bool on);
  void setSummary(int row, bool on);
  void setActive(int row, bool on);

  void setHeading(int column, const QString& heading);
  void setColumnType(int column, int type);
  void setColumnAlignment(int column, int alignment);
  // Width settings belong to the view; they are kept with the columns so that rows built
  // elsewhere carry them.
  ListRows::Column& columnSettings(int column) { return mRows.column(column); }

  // The one cell that may be edited whatever its type, while an editor opened by the program is
  // open on it; an invalid row clears it.
  void setForcedEditableCell(int row, int column);

Q_SIGNALS:
  void cellEditedByUser(int row, int column);

private:
  static constexpr int kReleaseElsewhereFrom = 10000;

  // checkIndex() without its virtual calls: the tree view asks every row's flags at each layout.
  bool isOwnCell(const QModelIndex& index) const
  {
    return index.isValid() && index.model() == this && index.row() < mRows.rowCount() &&
           index.column() < mRows.columnCount();
  }
  void rowChanged(int row);
  void cellChanged(int row, int column);

  ListRows mRows;
  int mForcedRow = -1;
  int mForcedColumn = -1;
};
