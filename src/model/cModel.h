#pragma once

#include "db/IF_Model.h"
#include "db/IF_ModelIDProvider.h"
#include "db/IF_ModelProvider.h"
#include "db/IF_Observer.h"
#include "db/cField.h"
#include "db/cID.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cSQLCommand.h"
#include "db/cTable.h"
#include "model/IF_Cloneable.h"
#include "model/cStoredValues.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

class IF_DetailWindow;
class QPainter;
class QWidget;
class cModelProperty;
class cModelProperties;
class cNotification;
class cRecordSet;
class cSQLScript;
class cUnitOfWork;

namespace cModelAllocation {
// The room asked for behind an object, and where it came to lie.
struct Room
{
  std::size_t bytes = 0;
  void* at = nullptr;
};

// Allocates what std::allocate_shared places (control block and object) with room of a fixed size
// behind it, in one block, and tells where the room begins. Any copy frees what any other made.
template <class U>
struct RoomAllocator
{
  using value_type = U;
  explicit RoomAllocator(Room* asked) : room(asked) {}
  template <class V>
  RoomAllocator(const RoomAllocator<V>& other) : room(other.room)
  {}
  U* allocate(std::size_t n)
  {
    static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    constexpr std::size_t align = alignof(std::max_align_t);
    const std::size_t head = (sizeof(U) * n + align - 1) / align * align;
    char* block = static_cast<char*>(::operator new(head + room->bytes));
    room->at = block + head;
    return reinterpret_cast<U*>(block);
  }
  void deallocate(U* p, std::size_t) { ::operator delete(static_cast<void*>(p)); }
  template <class V>
  bool operator==(const RoomAllocator<V>&) const
  {
    return true;
  }

  // The maker's; used by allocate only (the copy the control block keeps never reads it).
  Room* room;
};
}  // namespace cModelAllocation

// The base of every database record: one row of one table, named by its record id, loaded by id
// or from a row of any query, edited, and saved or deleted through a unit of work.
//
// A record keeps its fields in a typed value store described by its class's property table
// (evGetProperties): model-bound controls, selections and exports find a property by name,
// letter case ignored, and a value of the wrong type changes nothing. A subclass declares its
// table and properties and answers only the hooks (ev...) where it differs from the neutral
// answer; by default it reads its declared columns from a row and writes them with its id.
//
// Records always live in a shared pointer (the model cache and the unit of work hold them so);
// make them with the factories below. A record is used by one thread at a time.
class cModel : public IF_Model,
               public IF_Observer,
               public IF_Cloneable,
               public IF_ModelIDProvider,
               public IF_ModelProvider,
               public std::enable_shared_from_this<cModel>
{
public:
  ~cModel() override;
  cModel(const cModel&) = delete;
  cModel& operator=(const cModel&) = delete;

  // --- making records of a known class
  // A new record: asks the create right (cUserPermissionViolationException when refused; the
  // user has been told), draws its id, stamps creator and time, raises evInitDefaultValues.
  template <class T>
  static std::shared_ptr<T> CreateNew()
  {
    std::shared_ptr<T> record = std::make_shared<T>();
    record->Constructor();
    record->mMakeTwin = &MakeTwin<T>;
    return record;
  }
  // The stored record; cRecordNotFoundException when it has no row.
  template <class T>
  static std::shared_ptr<T> Load(const cModelID& id)
  {
    std::shared_ptr<T> record = MakeForRow<T>();
    record->mMakeTwin = &MakeTwin<T>;
    record->Constructor(id);
    return record;
  }
  template <class T>
  static std::shared_ptr<T> Load(const cID& id)
  {
    std::shared_ptr<T> record = MakeForRow<T>();
    record->mMakeTwin = &MakeTwin<T>;
    record->Constructor(id);
    return record;
  }
  // A record filled from the row set's current row, without a query.
  template <class T>
  static std::shared_ptr<T> FromRow(cRecordSet& row, const QString& prefix = QString())
  {
    std::shared_ptr<T> record = MakeForRow<T>();
    record->Constructor(row, prefix);
    return record;
  }
  // An empty record of the class that is about to be filled from a row: it carries the room for
  // its stored values behind itself, so that record and values take one allocation (lists make
  // thousands). The class's first record tells how many values it keeps.
  template <class T>
  static std::shared_ptr<T> MakeForRow()
  {
    static std::atomic<int> storedCount{-1};
    const int count = storedCount.load(std::memory_order_relaxed);
    if (count <= 0) {
      std::shared_ptr<T> record = std::make_shared<T>();
      if (count < 0)
        storedCount.store(StoredCountOf(*record), std::memory_order_relaxed);
      return record;
    }
    cModelAllocation::Room room{cStoredValues::RoomBytes(count)};
    std::shared_ptr<T> record = std::allocate_shared<T>(cModelAllocation::RoomAllocator<T>(&room));
    static_cast<cModel&>(*record).mValues.UseRoom(room.at, count);
    return record;
  }

  // --- the construction steps the makers above run on a fresh object
  void Constructor();
  void Constructor(qint64 id);
  void Constructor(const cID& id);
  // Asserts a valid id ("ID.IsValid"), reads the detail view by it.
  void Constructor(const cModelID& id);
  // Asserts a row ("Rs.IsEmpty=false"). With an empty prefix and a column <table>_id the
  // columns are read under the prefix <table>_. Keeps a valid record id the record has.
  void Constructor(cRecordSet& row, const QString& prefix);

  // --- factories by table name (table names ignore letter case)
  // The record of that table and id, loaded by id. None without an id or table, for an id
  // without a row (silently) and for a table no class is made of by id ("bad table:" shown).
  // With useCache a live record of that id is answered instead of a new load; every new load
  // becomes the cached one.
  static std::shared_ptr<cModel> NewInstance(const QString& table, const std::optional<cID>& id, bool useCache);
  static std::shared_ptr<cModel> NewInstance(const QString& table, qint64 id, bool useCache);
  static std::shared_ptr<cModel> NewInstance(const std::optional<cModelID>& id, bool useCache);
  // The record of that table made from the current row (not cached); none for a table no class
  // is made of from rows. cRecordNotFoundException for an empty result.
  static std::shared_ptr<cModel> NewInstance(const QString& table, cRecordSet* row);
  // The same with the table named by the row's column "table".
  static std::shared_ptr<cModel> NewInstance(cRecordSet* row);
  // The records of the table with these ids, in the order of the ids and each once: the live
  // ones from the cache, the others loaded with one statement (their detail view "where id =
  // any($1)") and registered in the cache. Ids that are not valid or have no row give no record;
  // a table no class is made of by id gives none ("bad table:" shown, as NewInstance does).
  static std::vector<std::shared_ptr<cModel>> NewInstances(const QString& table, const std::vector<cID>& ids);
  // Loads the records of a class by their ids with one statement, in the order of the rows; the
  // cache is neither asked nor filled. The registration's batch loader.
  template <class T>
  static std::vector<std::shared_ptr<cModel>> LoadMany(const cTable& table, const std::vector<cID>& ids)
  {
    return LoadManyMadeBy(table, ids, [] { return std::static_pointer_cast<cModel>(MakeForRow<T>()); });
  }
  // The live record registered under the record id, or none.
  static std::shared_ptr<cModel> NewInstanceFromCache(const std::optional<cModelID>& id);
  void RegisterToCache();
  bool IsCacheable() const { return evIsCacheable(); }
  std::weak_ptr<cModel> getWeakRef() { return weak_from_this(); }
  // Records alive in the process (leak checks).
  static qint64 LiveRecordCount();

  // --- state
  bool IsNew() const override { return mIsNew; }
  bool IsNotNew() const { return !mIsNew; }
  void SetClean() override { mIsNew = false; }
  // Loads the record again by its record id into this object.
  void ReloadFromDatabase();
  void InitDefaultValues();
  // A new record of the same class (evGetEmptyClone) with this record's values, without id.
  std::shared_ptr<cModel> Clone() override;
  std::shared_ptr<cModel> getEmptyClone() override { return evGetEmptyClone(); }
  // Takes over the other record's new-state, record id and, for the same class, its values.
  virtual void CopyAllPropertiesFromModel(const cModel& other);
  void HandleNotification(const cNotification& notification) override { evHandleNotification(notification); }
  QString SerializeToText() { return evSerializeToText(); }

  // --- properties by name
  const cModelProperties& Properties() const { return evGetProperties(); }
  // NilObjectException when the class has no property of that name.
  QVariant Value(const QString& name) const;
  void ChangeProperty(const QString& name, const QVariant& value) override;
  // False, and nothing changed, when the value does not convert to the property's type.
  bool ChangeProperty(const cModelProperty& property, const QVariant& value);
  bool IsFieldChangeable(const QString& fieldName) { return !evIsFieldNotChangeable(fieldName); }
  std::vector<cField> getDBFields() const override;

  // --- identity
  // The record id, made on first use: with prefetch a record without a valid id draws one
  // from the database (the text keeps what it was made with); without, a record that has none
  // gets a provisional one from its identity number.
  cModelID ModelId(bool prefetch) override;
  cID Id() { return ModelId(true).ID(); }
  void setId(const cID& id);
  // The same for an id as a row gives it (cID::NewInstance of the number), the record id made
  // when it is first asked for: records made by the thousand are mostly never asked.
  void setIdOfRow(qint64 id)
  {
    mModelID.reset();
    mIdFromRow = id;
    mHasIdFromRow = true;
  }
  // A number that tells this object from every other record alive in the process; negative, so
  // that a provisional record id never equals a stored record's.
  qint64 getHashValue() const;
  // 0 when both have equal record ids, else 1 (never ordered).
  int Operator_Compare(cModel* other);
  QString getHandle();

  // --- table and names
  // None (with a developer alert) when the class answers no table.
  std::optional<cTable> Table() const;
  // NilObjectException when the class answers no table.
  QString TableName() const override;
  QString getDetailViewName() const;
  QString getIDFieldNameInDetailView() const;
  QString Bezeichnung(bool singleLine) const override;
  void setBezeichnung(const QString& bezeichnung) { mBezeichnung = bezeichnung; }
  QString Operator_Convert() const { return Bezeichnung(false); }
  // "Companies-Datensatz Beispiel GmbH".
  QString BezeichnungWithTable() const;
  QString getUserFriendlyTableName() const;
  QString getSingularForm() const { return evGetSingularForm(); }
  int getGender() const { return evGetGender(); }

  // --- create and modify data
  void InitCreateData(cRecordSet& row, const QString& prefix);
  void InitModData(cRecordSet& row, const QString& prefix);
  // A new record: the current user, now. A stored one: read once from the server.
  void InitCreateModData();
  void InitCreateFields();
  bool IsCreateModDataPopulated();
  QString CreateUser(bool load);
  std::optional<QDateTime> CreateDate();
  std::optional<QDateTime> ModDate() const { return mModDate; }
  QString ModUser() const { return mModUser; }
  // "<user> <short date> <short time>", or "<user> 00.00.0000 ??:??" without a date.
  QString getCreateStamp();
  std::optional<cID> PersonenCreateID();
  bool isCreatedByCurrentUser();

  // --- saving, deleting, rights
  bool IsSaveable(bool tellUser);
  bool AreMandatoryFieldsSupplied(bool tellUser) { return !evMandatoryFieldsAreMissing(tellUser); }
  // PermissionToWriteGranted (IF_Model): the current user's right to change the record.
  bool PermissionToDeleteGranted(bool tellUser) override;
  bool DeletionConfirmedByUser();
  // With a unit of work the record is only registered there; without, it is deleted at once.
  // False when refused (by the record, the user's right or the user) or when the commit failed.
  bool Delete(bool askUser, const std::shared_ptr<cUnitOfWork>& unitOfWork = nullptr);
  // Writes the record at once through its own unit of work. False when nothing was written (the
  // right to change it refused, or the commit failed); the record keeps its values either way.
  bool Save();
  std::optional<cSQLCommand> getInsertCommand() override { return evGetInsertCommand(); }
  std::optional<cSQLCommand> getDeleteCommand() override;
  // Whether the record's INSERT would succeed (tried and rolled back).
  bool IsInsertable(bool tellUser);

  // --- edits against the stored row
  // What the record held when it was loaded by id or written from its window; none for a
  // record made from a list's row (its UPDATE then writes every field).
  std::optional<std::vector<cField>> getStoredDBFields() const override;
  // Whether another client changed the row since this record read it: the user is asked what the
  // save keeps ("Übernehmen": the other change, own edits of other fields kept; "Überschreiben":
  // own edits); taken-over values are set in this record.

  void ReconcileWithStoredRow() override;
  void RowWritten() override;

  // --- duplicates
  cIDList getDuplicateIDs();
  bool DuplicatesExist(bool tellUser);

  // --- detail window and recent items
  // The record's detail window while it is open. The record holds it only weakly, so a window
  // that went is not kept alive. With create, a window that is no longer open is replaced by a
  // new one of the record's kind (evGetMyWindow); none when the kind has no window or the new
  // one is already closing. Each record object has a window of its own.
  IF_DetailWindow* getInputWindow(bool create);
  // Whether the record's detail window is open; never opens one.
  bool IsDisplayedInInputWindow() { return getInputWindow(false) != nullptr; }
  // Binds the window (the record's own when none is given) to the record, hands it the record
  // ids its previous and next buttons walk through and shows it. Nothing for a kind without a
  // window.
  void Show(IF_DetailWindow* window, bool modal, const QList<cModelID>& navigation);
  void Show() { Show(nullptr, false, {}); }
  // Makes the detail window of a record, or none for a kind without one; the application
  // installs it (the window classes live above the records).
  using WindowFactory = std::function<IF_DetailWindow*(cModel& record)>;
  static void setWindowFactory(WindowFactory factory);
  // Shows the record's information sheet on the parent's window; returns when it has closed.
  // Nothing while no sheet is installed (the application installs the record information window).
  void ShowInfo(QWidget* parent);
  using InfoShower = std::function<void(cModel& record, QWidget* parent)>;
  static void setInfoShower(InfoShower shower);
  // The window the record's questions are asked on: its open detail window, else none.
  QWidget* QuestionParent();
  // Work units and the like are not offered again in the recent-items menu.
  bool IsNotAccessibleInRecentItemsMenu() const { return evIsNotAccessibleInRecentItemsMenu(); }
  // Puts the record first in the recent-items menu (IF_RecentItems) under its name with its
  // table on one line. A failure is shown to the user and goes no further.
  void RegisterToRecentItemsMenuItem();

  std::shared_ptr<cModelSelection> getAsModelSelection() override;

protected:
  cModel();
  // For kinds whose new records skip the new-record step (addresses: no right asked, no id drawn).
  void setIsNew(bool isNew) { mIsNew = isNew; }
  // For kinds whose creator and time stand in columns of their own names.
  void setCreateData(const QString& user, const std::optional<QDateTime>& date)
  {
    mCreateUser = user;
    mCreateDate = date;
  }

  // --- hooks with their neutral answers
  virtual std::optional<cTable> evGetTable() const { return std::nullopt; }
  virtual const cModelProperties& evGetProperties() const;
  // Default: reads every declared column present in the row (prefix + name).
  virtual bool evInitWithRecordSet(cRecordSet& row, const QString& prefix);
  // Default: the id and every written property, in declaration order; none when the class
  // declares no written property.
  virtual std::vector<cField> evGetDBFields() const;
  virtual void evInitDefaultValues() {}
  virtual QString evBezeichnung(bool /*singleLine*/) const { return QString(); }
  virtual QString evGetDetailViewName() const { return QString(); }
  virtual QString evGetIDFieldNameInDetailView() const { return QString(); }
  virtual QString evGetUserFriendlyTableName() const { return QString(); }
  virtual QString evGetSingularForm() const { return QString(); }
  virtual int evGetGender() const { return 0; }
  virtual bool evMandatoryFieldsAreMissing(bool /*tellUser*/) { return false; }
  virtual bool evDeletePermissionDenied() { return false; }
  virtual QString evGetConfirmDeletionString() { return QString(); }
  virtual QString evGetDeleteExplanation() { return QString(); }
  virtual std::optional<cSQLCommand> evGetDeleteCommand() { return std::nullopt; }
  virtual std::optional<cSQLCommand> evGetInsertCommand() { return std::nullopt; }
  // A complete SELECT whose first column holds the ids of possible duplicates.
  virtual QString evGetSQLToCheckForDuplicates() { return QString(); }
  // The compared fields as the user reads them; none gives the short message.
  virtual std::optional<QStringList> evGetFieldsToCheckForDuplicatesWith() { return std::nullopt; }
  virtual std::shared_ptr<cModel> evGetEmptyClone() { return nullptr; }
  virtual bool evIsFieldNotChangeable(const QString& /*fieldName*/) { return false; }
  virtual QString evSerializeToText() { return QString(); }
  virtual bool evIsCacheable() const { return false; }
  virtual void evHandleNotification(const cNotification&) {}
  // A new detail window for the record: by default the installed factory's.
  virtual IF_DetailWindow* evGetMyWindow();
  virtual bool evIsNotAccessibleInRecentItemsMenu() const { return false; }

  // --- helpers for subclasses
  // True while the record notes what it holds (its fields are read without telling the user).
  bool IsNotingStoredState() const { return mNotingStoredState; }
  void ReadPropertiesFromRow(cRecordSet& row, const QString& prefix);
  // "id" with the record's id (drawn first when it has none).
  cField IdField() const;
  // The named properties as fields, their values written as SQL literals by their types.
  std::vector<cField> FieldsOfProperties(const QStringList& names) const;
  // A SELECT of the ids of other records of the table whose named properties hold the same
  // values (texts compared literally, ignoring letter case); for evGetSQLToCheckForDuplicates.
  QString SQLToFindOtherRecordsWithSameValues(const QStringList& names) const;

private:
  friend class cModelProperty;
  // The written fields and the values of the writable properties at one moment.
  struct StoredState
  {
    std::vector<cField> fields;
    QVariantHash properties;
  };
  std::unique_ptr<StoredState> NoteStoredState() const;
  // What the record held when it read its row: a twin made from the kept row is asked, so that
  // nothing in this record is touched.
  const StoredState* Base() const;
  template <class T>
  static std::shared_ptr<cModel> MakeTwin()
  {
    return MakeForRow<T>();
  }
  static std::vector<std::shared_ptr<cModel>> LoadManyMadeBy(const cTable& table, const std::vector<cID>& ids,
                                                             const std::function<std::shared_ptr<cModel>()>& make);
  QVariant storedValue(int slot) const;
  void setStoredValue(int slot, const QVariant& value);
  cField FieldOf(const cModelProperty& property) const;
  const cTable& RequireTable() const;
  static int StoredCountOf(const cModel& record);
  // The record id, made first from the id a row gave when it has not been made yet.
  std::optional<cModelID>& modelIdSlot();
  void setModelId(std::optional<cModelID> id);

  bool mIsNew = false;
  // Read it through modelIdSlot: a record made from a row keeps the row's id (mIdFromRow, as
  // cID::NewInstance reads it) and makes its record id (with its text) when it is first asked for.
  bool mHasIdFromRow = false;
  std::optional<cModelID> mModelID;
  qint64 mIdFromRow = 0;
  mutable std::optional<cTable> mTable;
  mutable qint64 mHashValue = 0;
  QString mCreateUser;
  QString mModUser;
  std::optional<QDateTime> mCreateDate;
  std::optional<QDateTime> mModDate;
  QString mBezeichnung;
  std::optional<cID> mPersonenCreateID;
  mutable cStoredValues mValues;
  // The key under which the cache holds this record, so that it can forget it when it goes.
  QString mCacheKey;
  bool mCreateModDataRead = false;
  QPointer<QObject> mInputWindowRef;
  // The row this record was loaded from, and the maker of an empty record of its class.
  std::shared_ptr<cRecordSet> mLoadedRow;
  std::shared_ptr<cModel> (*mMakeTwin)() = nullptr;
  mutable std::unique_ptr<StoredState> mBase;
  // The row as the server last showed it, when that was after the load (another client had
  // changed it): the next save compares the row with this.
  std::unique_ptr<StoredState> mServerSeen;
  mutable bool mNotingStoredState = false;

public:
  // --- kept with the operations of their kind; nothing calls them
  // False: the unit of work, not the record, knows what was changed.
  bool IsModified_OLD() const { return false; }
  bool NeedsToBeSaved_OLD() const { return false; }
  // None: the unit of work writes the statements.
  std::shared_ptr<cSQLScript> getUpdateScript_OLD() const { return nullptr; }
  // Takes over nothing.
  void CopyDataFromModel(const cModel&) {}
  // Draws nothing.
  void RenderInGraphics(QPainter&) const {}
  // The record's list view: the kind's answer, else the table.
  QString getListViewName_OLD() const;

protected:
  // Hooks of the base that no operation raises; a kind may answer them.
  virtual void evBreakMyRefs() {}
  virtual void evOpenPermissionDenied() {}
  virtual void evWritePermissionDenied() {}
  virtual void evAfterInsert() {}
  virtual void evCreatePermissionDenied() {}
  virtual void evGetHandle() {}
  // Raised by getListViewName_OLD; the empty text gives the table.
  virtual QString evGetListViewName() const { return QString(); }
};
