#pragma once

#include "db/cID.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "foundation/CiOrderedMap.h"

#include <QComboBox>
#include <QVariant>

#include <optional>

class IF_ModelProvider;
class cModel;
class cNotification;
class cRecordSet;
class cTable;

// A pop-up list of records to pick one from: every row carries the record it stands for as its
// tag (a record id, an id, or a text holding an id). The window fills it, selects rows by id
// without its change reaction running (SetLine, SetLineWithID), and reacts to the user's choice
// in evChange. Rows count from 0 and include separators; -1 is no row.
class cPopup : public QComboBox
{
  Q_OBJECT

public:
  explicit cPopup(QWidget* parent = nullptr);

  // Selects the row (-1 for none) without evChange.
  void SetLine(int row);
  // The first row at or after start whose text equals the text, letter case ignored; -1 for none.
  int FindText(const QString& text, int start) const;
  // Replaces the rows: one per field of texts split at the delimiter, tagged with the field of the
  // same number of tags split at commas (the empty text where tags has fewer).
  void InitWithStrings(const QString& texts, const QString& tags, const QString& delimiter);
  void ActivateChangeHandler() { mChangeHandlerIsSuppressed = false; }
  void SuppressChangeHandler() { mChangeHandlerIsSuppressed = true; }
  bool IsChangeHandlerSuppressed() const { return mChangeHandlerIsSuppressed; }
  // Passes the notification on to the window; changes nothing.
  void HandleNotification(const cNotification& notification);
  // Adds a row per entry, in the dictionary's order (after removing the rows, when clear): a
  // record (held as std::shared_ptr<cModel>) through AddRow, tagged with its record id; any other
  // value shows its text (the key when it has none) and is tagged with its key. Nothing happens
  // without a dictionary.
  void InitWithDictionary(const CiOrderedMap<QVariant>* dictionary, bool clear);
  // The selected row's id as a number; 0 without one.
  qint64 getIDAsInteger() const;
  // The selected row's tag when that is a record id.
  std::optional<cModelID> getModelID() const;
  // Replaces the rows by the provider's records, tagged with their record ids (storeModelIDs)
  // or ids; no row is selected afterwards and no evChange is raised.
  void AddModels(IF_ModelProvider* provider, bool storeModelIDs);
  // A row for the record, tagged with its record id (storeModelIDs) or its id.
  virtual void AddRow(const std::shared_ptr<cModel>& record, bool storeModelIDs);
  // A row tagged with the record id's id, which IDList() keeps; no evChange.
  void AddRow(const QString& text, const cModelID& modelID);
  // One row per row of the set from its current row on: the first column's text, tagged with the
  // "model_id" column's id, else with the row's id in table. A set without "model_id" needs a
  // table (the assertion "RSHasModelID or (table isa cTable)").
  void InitWithRecordSet(cRecordSet* recordSet, bool clear, const std::optional<cTable>& table);
  // The ids of AddRow(text, modelID), in call order, each once; none before the first such call.
  const std::optional<cIDList>& IDList() const { return mIDList; }
  // The selected row's id; none without a selected row or tag.
  std::optional<cID> getID() const;
  // The row's id by its tag: a record id's id, an id, the number a text begins with (0 for
  // none); none for a row below 0 or without tag.
  virtual std::optional<cID> getID(int row) const;
  void AddSeparator();
  // Rebuilds the rows with a separator at the position; the selection is found again by its text.
  void InsertSeparator(int position);
  // The first row at or after start whose id has the id's value; -1 for none.
  int FindID(const cID& id, int start) const;
  void SetLineWithID(const cID& id);

  // A row's tag, and the tag as the rows keep it.
  QVariant RowTag(int row) const { return itemData(row); }
  bool IsSeparator(int row) const;

signals:
  void evChange();
  void evHandleNotification(const cNotification& notification);

protected:
  // The selected row changed, by the user or the program; raises evChange unless suppressed.
  virtual void Event_Change();
  // Adds a row without the automatic selection of a first row, which the popup does not have.
  void addRowTagged(const QString& text, const QVariant& tag);

  std::optional<cIDList> mIDList;

private:
  bool mChangeHandlerIsSuppressed = false;
};
