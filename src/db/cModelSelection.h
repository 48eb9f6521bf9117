#pragma once

#include "db/IF_ModelProvider.h"
#include "foundation/CiOrderedMap.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IF_Model;
class QVariant;
class cIDList;
class cModelID;
class cModelIDSelection;

// The base of every set of loaded records: records kept under the text of their record id
// (letter case ignored), each text at most once, in the order they were first added. Subclasses
// learn of every record added or removed through evRegisterAddedModel/evUnregisterRemovedModel
// and answer id lists through evGetIDList; they keep the id lists themselves.
//
// Holds its records alive. Records are asked for their record id with a real id (which draws
// one for a record that has none yet), so a record is found under the same key before and
// after it is saved. Used by one thread at a time.
//
// A subclass may store members whose records it makes only when they are asked for
// (AddModelMadeOnDemand, evMakeModels): such a record lives as long as somebody holds it and is
// made anew from the subclass's data after that, so that a large set costs its data, not a
// record per member.
class cModelSelection : public IF_ModelProvider, public std::enable_shared_from_this<cModelSelection>
{
public:
  using ModelPtr = std::shared_ptr<IF_Model>;

  cModelSelection() = default;
  virtual ~cModelSelection() = default;
  cModelSelection(const cModelSelection&) = delete;
  cModelSelection& operator=(const cModelSelection&) = delete;
  // Moving hands the records over; it raises no event.
  cModelSelection(cModelSelection&&) = default;
  cModelSelection& operator=(cModelSelection&&) = default;

  // Stores the record under its record id text, replacing a record stored under that text (the
  // first one keeps its place), and raises evRegisterAddedModel. No record: nothing.
  void AddModel(const ModelPtr& model);
  // Removes the entry of the record's record id text and raises evUnregisterRemovedModel with
  // the given object; nothing when the text is not there.
  void RemoveModel(const ModelPtr& model);
  void RemoveModel(const cModelID& id);
  void RemoveModelIDs(const cModelIDSelection* ids);
  // Every record whose table has that name (letter case ignored).
  void RemoveAllModelsOfTable(const QString& tableName);
  // Forgets all records; raises no event, so the subclasses' id lists stay as they were.
  virtual void Reset();

  qint64 Count() const { return mModels.Count(); }
  virtual bool IsEmpty() const { return Count() == 0; }
  bool IsNotEmpty() const { return !IsEmpty(); }
  bool HasIndex(qint64 index) const { return index >= 0 && index < Count(); }

  // The records in order (a new array).
  virtual std::vector<ModelPtr> Values() const;
  // Hands every record to take, in order. Records still to be made are made some at a time, and
  // each batch is let go before the next is made: a walk over a large set holds a batch of
  // records, not one per member. take must not add or remove members.
  void ForEachModel(const std::function<void(const ModelPtr&)>& take) const;
  // The same, with prepare given each batch before take gets its records: the place to read what
  // the walk will need of them as one set rather than record by record.
  using BatchPreparer = std::function<void(const std::vector<ModelPtr>&)>;
  void ForEachModel(const std::function<void(const ModelPtr&)>& take, const BatchPreparer& prepare) const;
  // The records at the positions from .. to - 1 within the selection, in order, those still to be
  // made made together; none for a member that cannot be made.
  std::vector<ModelPtr> ModelsAt(qint64 from, qint64 to) const;
  // Positions: OneBased asserts position >= 1 and gives none above Count; the zero-based form
  // gives none for any position outside.
  ModelPtr getModelForOneBasedIndex(qint64 position) const;
  virtual ModelPtr getModelForIndex(qint64 index) const;
  virtual ModelPtr getModelForModelId(const cModelID& id) const;
  // The record under the key; NilObjectException when the key is not there.
  ModelPtr Value(const QString& key) const;
  // OutOfBoundsException outside the selection.
  QString getKeyForZeroBasedIndex(qint64 index) const;
  // Zero-based position of the record's record id text, -1 when it is not there.
  qint64 getIndexForModel(IF_Model& model) const;
  // Whether a record with the same record id text is stored; never draws an id.
  bool IsModelInMe(IF_Model& model) const;
  bool IsModelInMe(const ModelPtr& model) const { return model && IsModelInMe(*model); }
  // The first record whose display name equals the text (letter case ignored), or none.
  ModelPtr getModelForModelBezeichnung(const QString& bezeichnung) const;
  // The display names in order, joined with the separator.
  QString getModelBezeichnungen(const QString& separator) const;

  // Sets the property on every record the user may change; records refused are skipped (the
  // user is told). A name a writable record has no property of raises NilObjectException and
  // stops the walk there.
  void SetValueToProperty(const QVariant& value, const QString& propertyName);

  // The id list of the table as the subclass answers it; none when it keeps none.
  cIDList* getIdList(const QString& tableName) { return evGetIDList(tableName); }

  // The selection itself. Owned by a shared pointer it shares that ownership; otherwise the
  // pointer does not own it and is valid only while the selection lives.
  std::shared_ptr<cModelSelection> getAsModelSelection() override;

  void registerAddedModel(IF_Model& model) { evRegisterAddedModel(model); }
  void UnregisterRemovedModel(IF_Model& model) { evUnregisterRemovedModel(model); }

protected:
  // Stores a member under the key (as AddModel stores a record) whose record evMakeModels makes
  // from the source number when it is asked for; raises no event.
  void AddModelMadeOnDemand(const QString& key, qint64 source);
  // The records of the members stored with these source numbers, in their order (none for a
  // source the subclass cannot make a record of).
  virtual std::vector<ModelPtr> evMakeModels(const std::vector<qint64>& sources) const
  {
    return std::vector<ModelPtr>(sources.size());
  }

  virtual void evRegisterAddedModel(IF_Model&) {}
  virtual cIDList* evGetIDList(const QString& /*tableName*/) { return nullptr; }
  virtual void evUnregisterRemovedModel(IF_Model&) {}

private:
  // A record held by the set, or the source of one made on demand and, while somebody holds it,
  // that record.
  struct Member
  {
    ModelPtr held;
    mutable std::weak_ptr<IF_Model> made;
    qint64 source = -1;
  };
  static QString KeyOf(IF_Model& model);
  static ModelPtr live(const Member& member) { return member.held ? member.held : member.made.lock(); }
  ModelPtr resolved(const Member& member) const;
  // The records of the members at positions from to to - 1 (none for one that cannot be made),
  // those still to be made made together.
  std::vector<ModelPtr> recordsOf(qsizetype from, qsizetype to) const;
  // A made record and its reference count are one allocation, which a weak reference keeps after
  // the record's last holder let it go: a walk over a large set would keep every record it made.
  // The references of records gone are dropped every so many makes.
  void forgetReleased() const;

  CiOrderedMap<Member> mModels;
  mutable int mMadeSinceSweep = 0;

public:
  // --- kept with the factories of their kind; nothing calls them
  // Make nothing.
  static void NewInstance_New(const cIDList&) {}
  static void NewInstance_New(const cModelIDSelection&) {}
};
