#pragma once

#include "foundation/CiOrderedMap.h"
#include "ui/lists/cListboxCellDrawInstruction.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class cModel;

// What a window keeps with one row of a record list beyond its record id and flags (which the
// rows hold themselves): named values and loaded records, under keys compared without regard to
// case, in one key space, in the order they were first stored.
class cListboxRowMetaData
{
public:
  void setFieldvalue(const QString& name, const QVariant& value);
  // Raises std::out_of_range for a name never stored.
  QVariant getFieldvalue(const QString& name) const;
  bool hasFieldvalue(const QString& name) const;
  // Keeps the record under the identifier, or under its record id text when that is empty.
  void storeModel(const std::shared_ptr<cModel>& record, const QString& identifier);
  // The record kept under the identifier; the first kept record for the empty identifier.
  std::shared_ptr<cModel> getModelByCustomIdentifier(const QString& identifier) const;
  std::shared_ptr<cModel> getModelForTableName(const QString& table) const;

  // How the row's cells are to be drawn, when something asks for more than the list's own look.
  std::optional<cListboxCellDrawInstruction> mDrawInstruction;

private:
  struct Entry
  {
    QVariant value;
    std::shared_ptr<cModel> record;
  };
  CiOrderedMap<Entry> mOtherData;
};

using cListboxRowMetaDataPtr = std::shared_ptr<cListboxRowMetaData>;
Q_DECLARE_METATYPE(cListboxRowMetaDataPtr)
