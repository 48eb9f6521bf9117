#pragma once

#include "db/cModelID.h"
#include "db/cTable.h"
#include "foundation/cBoolean.h"

#include <QStringList>

#include <memory>
#include <optional>

class cFlatRecordSet;
class cHierarchicalRecordSet;
class cListbox;
class cModelIDListbox;
class cRecordSet;

// One row of a record list apart from any list: its cell texts, record id, parent, folder and
// open state, level and active flag. Built from values or from a record set's current row, then
// created in a list and written into a row of it. The displayers build whole lists in one pass
// (RowsBuilder); a row object serves windows that add or refresh single rows.
class cListboxRow
{
public:
  static constexpr int kModeAppend = -1;
  static constexpr int kModeBelow = -3;

  // A row that is no folder is never open, whatever isOpened says.
  cListboxRow(QStringList cellValues, std::optional<cModelID> modelID, std::optional<cModelID> parentID, bool isFolder,
              std::shared_ptr<cBoolean> isOpened, int indentLevel, bool isActive);
  // The record set's current row: every column but "id" as a cell; table names the record when
  // the row does not.
  cListboxRow(cRecordSet& rs, const std::optional<cTable>& table);

  // Inserts an empty row (a folder for a folder): mode -1 at the end, -3 below the row, any
  // other mode at the top; answers its number.
  int createRowToDisplayIn(cListbox& list, int mode, int row) const;
  // Appends the row and writes it; answers its number.
  int displayInLB(cModelIDListbox& list) const;
  // Writes cells, folder and open state, record id and active flag into an existing row.
  void displayInLBRow(cModelIDListbox& list, int row) const;
  bool isOpenedFolder() const { return mIsFolder && mIsOpened && mIsOpened->mValue; }

  const QStringList& cellValues() const { return mCellValues; }
  const std::optional<cModelID>& modelID() const { return mModelID; }
  const std::optional<cModelID>& parentID() const { return mParentID; }
  bool isFolder() const { return mIsFolder; }
  int indentLevel() const { return mIndentLevel; }
  bool isActive() const { return mIsActive; }

private:
  QStringList mCellValues;
  std::optional<cModelID> mModelID;
  bool mIsFolder = false;
  int mIndentLevel = 0;
  std::shared_ptr<cBoolean> mIsOpened;
  std::optional<cModelID> mParentID;
  bool mIsActive = false;

public:
  // --- kept with the operations of their kind; nothing calls them
  // The earlier form of the record-set constructor: the row of the tree set's current row.
  void constructor_OLD(cHierarchicalRecordSet& rs, const std::optional<cTable>& table);
  // Takes nothing.
  void constructor_OLD(cFlatRecordSet&, const std::optional<cTable>&) {}
  // Inserts nothing and answers 0.
  int createRowToDisplayIn1(cListbox&, int) const { return 0; }
};
