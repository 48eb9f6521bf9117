#pragma once

#include "db/cModelID.h"
#include "foundation/CiOrderedMap.h"
#include "ui/lists/cListboxCellDrawInstruction.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class cModel;
class cRecordSet;

// What a window keeps with one row of a record list: named values and loaded records, under keys
// compared without regard to case, in one key space, in the order they were first stored.
//
// The row's record id, level, parent and flags: a list keeps those of its rows in the rows (so
// that a refill of 100 000 rows makes no object per row) and answers them itself; row data made
// from a record set holds them here.
class cListboxRowMetaData
{
public:
  cListboxRowMetaData() = default;
  // The record set's current row; the defaults for an empty set. The record id from "model_id",
  // else the set's table and the row's id; the level and active flag; for a level above 1 the
  // parent's record id (the set's table and "parent_id", else "parent_model_id"); has-subs.
  explicit cListboxRowMetaData(cRecordSet& rs);

  const std::optional<cModelID>& ModelID() const { return mModelID; }
  // Also sets ID. None clears the record id and raises std::invalid_argument, ID unchanged.
  void setModelID(const std::optional<cModelID>& id);
  qint64 ID() const { return mID; }
  void setID(qint64 id) { mID = id; }
  const std::optional<cModelID>& ParentModelID() const { return mParentModelID; }
  // Also sets ParentID, as setModelID does ID.
  void setParentModelID(const std::optional<cModelID>& id);
  qint64 ParentID() const { return mParentID; }

  // The row's level in its tree, 1 for a top-level row; 0 when not known.
  qint64 Level = 0;
  bool mHasSubs = false;
  bool mIsActive = true;

  void setFieldvalue(const QString& name, const QVariant& value);
  // Raises std::out_of_range for a name never stored.
  QVariant getFieldvalue(const QString& name) const;
  bool hasFieldvalue(const QString& name) const;
  // Keeps the record under the identifier, or under its record id text when that is empty.
  void storeModel(const std::shared_ptr<cModel>& record, const QString& identifier);
  // The record kept under the identifier; the first kept record for the empty identifier.
  std::shared_ptr<cModel> getModelByCustomIdentifier(const QString& identifier) const;
  std::shared_ptr<cModel> getModelForTableName(const QString& table) const;
  // The record kept under the record id's text (the row's own record id when none is given),
  // else the record loaded afresh from the database, past the cache; a loaded one is not kept.
  // None without a record id.
  std::shared_ptr<cModel> getModel(const std::optional<cModelID>& id) const;

  // How the row's cells are to be drawn, when something asks for more than the list's own look.
  std::optional<cListboxCellDrawInstruction> mDrawInstruction;

  // One entry of the map: a named value, or a kept record.
  struct Entry
  {
    QVariant value;
    std::shared_ptr<cModel> record;
  };

private:
  CiOrderedMap<Entry> mOtherData;
  std::optional<cModelID> mModelID;
  qint64 mID = 0;
  std::optional<cModelID> mParentModelID;
  qint64 mParentID = 0;

public:
  // --- kept with the row data; nothing sets or reads them (a list keeps its rows' flags itself)
  // The named values and kept records, read-only.
  const CiOrderedMap<Entry>& OtherData() const { return mOtherData; }
  bool mIsSummaryRow = false;
  bool mIsFolder = false;
  // An object attached to the row.
  QVariant mObject;
};

using cListboxRowMetaDataPtr = std::shared_ptr<cListboxRowMetaData>;
Q_DECLARE_METATYPE(cListboxRowMetaDataPtr)
