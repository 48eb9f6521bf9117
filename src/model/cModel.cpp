/*
 * Carries a database record through its life: made new or filled from a row, cached, edited
 * through its properties, checked, saved, reloaded and deleted. A load by id selects the row,
 * passes it to the row constructor and keeps it, so that a later save can tell the user's edits
 * from those of other clients. An id may be settled late, in modelIdSlot or ModelId. Saving,
 * deleting, showing and caching call shared_from_this, so the record must be owned by a
 * shared_ptr.
 */
#include "model/cModel.h"

#include "db/DB.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/IF_CurrentUser.h"
#include "db/PgValue.h"
#include "db/SQLIdentifiers.h"
#include "db/cModelRegistry.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cUniTableModelSelection.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/IF_DetailWindow.h"
#include "model/IF_RecentItems.h"
#include "model/cModelCache.h"
#include "model/cModelProperties.h"
#include "model/cRecordNotFoundException.h"

#include <QLocale>

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>
#include <typeinfo>

namespace {
std::atomic<qint64> gLiveRecords{0};
// Only counts up, so an identity number is not given out twice while the program runs.
std::atomic<qint64> gLastIdentity{0};

// Held just long enough to copy or replace the factory, not while a factory runs.
std::mutex gWindowFactoryMutex;
cModel::WindowFactory gWindowFactory;
// Main thread only, like the windows it opens.
cModel::InfoShower gInfoShower;

std::shared_ptr<IF_CurrentUser> currentUser() { return IF_CurrentUser::current(); }

// The locale's short forms, the year always with four digits ("05.03.2024 14:07").
QString shortDateTime(const QDateTime& when)
{
  const QLocale locale;
  QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
  // The test comes first because the replacement would also hit a long year: "dd.MM.yy" becomes
  // "dd.MM.yyyy", but "yyyy" would grow to eight letters.
  if (!dateFormat.contains(QStringLiteral("yyyy")))
    dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(when.date(), dateFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), QLocale::ShortFormat);
}

// A user and the time of the stamp, when the row has the user column.
void readStamp(cRecordSet& row, const QString& userColumn, const QString& dateColumn, QString& user,
               std::optional<QDateTime>& date)
{
  // The user column decides for both values. Without it neither is touched; with it, a missing
  // date column empties the date.
  if (!row.hasField(userColumn))
    return;
  user = row.stringValue(userColumn);
  date = row.hasField(dateColumn) ? row.dateValue(dateColumn) : std::nullopt;
}

const QString kNullLiteral = QStringLiteral("NULL");

// What the columns of one record set tell a record class, worked out at its first row and kept
// for the others (the rows of a list are read into records one after the other): the prefix the
// columns carry, the column of every stored property (by slot; 0 when missing), of the id and of
// the creator.
struct RowColumns
{
  // With the class, the table, the asked prefix and the prefix rule this forms the key of an
  // entry; the members after the rule are the answer.
  quint64 columnsId = 0;
  const std::type_info* recordClass = nullptr;
  QString table;
  QString askedPrefix;
  // Whether the rule "a view that carries <table>_id names the record's columns with <table>_"
  // applies to an empty prefix (construction from a row) or not (reading properties).
  bool tablePrefixRule = false;
  QString prefix;
  std::vector<int> properties;
  // The type of each of those columns (by slot; 0 when missing).
  std::vector<unsigned int> types;
  int id = 0;
  int creator = 0;
};

// Texts of the same origin share their data: the common case needs no comparison of characters.
bool sameText(const QString& a, const QString& b)
{
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The answer stays valid until the calling thread asks for the columns of eight other sets.
const RowColumns& rowColumns(const cModel& record, const cRecordSet& row, const QString& table,
                             const QString& askedPrefix, bool tablePrefixRule)
{
  // A few sets at a time: a row may make records of other classes (or with other prefixes) too.
  thread_local std::array<std::shared_ptr<const RowColumns>, 8> kept;
  // Entries are replaced in turn, not by age of use: the ninth different answer overwrites the
  // first.
  thread_local size_t next = 0;
  // The set of a construction and the set its properties are read with alternate row by row.
  thread_local std::array<size_t, 2> lastFoundOf{};
  size_t& lastFound = lastFoundOf[tablePrefixRule ? 1 : 0];
  // On a reference to a polymorphic object typeid gives the actual class. Two classes on one table
  // thus get separate answers, which they need because their property slots can differ.
  const std::type_info* recordClass = &typeid(record);
  const auto fits = [&](const std::shared_ptr<const RowColumns>& c) {
    return c && c->columnsId == row.ColumnsId() && c->recordClass == recordClass &&
           c->tablePrefixRule == tablePrefixRule && sameText(c->askedPrefix, askedPrefix) && sameText(c->table, table);
  };
  // Rows of one set ask in turns for the same few answers.
  if (fits(kept[lastFound]))
    return *kept[lastFound];
  for (size_t i = 0; i < kept.size(); ++i)
    if (fits(kept[i])) {
      lastFound = i;
      return *kept[i];
    }
  auto made = std::make_shared<RowColumns>();
  made->columnsId = row.ColumnsId();
  made->recordClass = recordClass;
  made->table = table;
  made->askedPrefix = askedPrefix;
  made->tablePrefixRule = tablePrefixRule;
  made->prefix = askedPrefix;
  // With a column postfachadressen_id in the row, an empty prefix becomes "postfachadressen_". The
  // id is then read from postfachadressen_id and not from a plain id column, which may belong to
  // another record of the view.
  if (tablePrefixRule && askedPrefix.isEmpty() && row.hasField(table + QStringLiteral("_id")))
    made->prefix = table + QLatin1Char('_');
  const cModelProperties& properties = record.Properties();
  // Column numbers start at 1, so 0 can stand for "missing"; readers test for more than 0 before
  // they use an entry.
  made->properties.assign(size_t(properties.StoredCount()), 0);
  made->types.assign(size_t(properties.StoredCount()), 0);
  for (const cModelProperty& property : properties.All())
    if (property.IsStored()) {
      const int column = row.getOneBasedColumnNumberForColumnName(made->prefix + property.Name());
      made->properties[size_t(property.Slot())] = column;
      if (column > 0)
        made->types[size_t(property.Slot())] = row.columnOid(column);
    }
  made->id = row.getOneBasedColumnNumberForColumnName(made->prefix + QStringLiteral("id"));
  // The creator's column is looked up without the prefix, unlike the id and the properties.
  made->creator = row.getOneBasedColumnNumberForColumnName(QStringLiteral("personen_create_id"));
  // The entry is complete before it replaces an old one, so an exception on the way here leaves
  // the kept entries as they were.
  lastFound = next++ % kept.size();
  kept[lastFound] = std::move(made);
  return *kept[lastFound];
}
}  // namespace

cModel::cModel() { ++gLiveRecords; }

cModel::~cModel()
{
  // The key is empty for a record that was never registered, which then has nothing to take out of
  // the cache.
  if (!mCacheKey.isEmpty())
    cModelCache::Forget(mCacheKey, this);
  --gLiveRecords;
}

qint64 cModel::LiveRecordCount() { return gLiveRecords; }

// Construction ----------------------------------------------------------------------------------

void cModel::Constructor()
{
  // The right is asked before anything is set, so a refused record draws no id. Without a current
  // user, creation is refused as well.
  const std::shared_ptr<IF_CurrentUser> user = currentUser();
  if (!user || !user->MayCreateModel(*this, true))
    throw cUserPermissionViolationException();
  mIsNew = true;
  // An id set beforehand is kept; only a record without one gets a new id.
  if (!modelIdSlot())
    setModelId(cModelID::NewForTable(RequireTable()));
  mCreateUser = user->Bezeichnung(false);
  mCreateDate = QDateTime::currentDateTime();
  // The class's defaults come last and can build on the id, the user and the time.
  evInitDefaultValues();
}

void cModel::Constructor(qint64 id) { Constructor(cID(id, false)); }

void cModel::Constructor(const cID& id) { Constructor(cModelID(RequireTable(), id)); }

void cModel::Constructor(const cModelID& id)
{
  ExceptionHelpers::Assert(id.looksValid(), QStringLiteral("ID.IsValid"));
  // The id is set before the row is read. The row constructor then finds a valid id and does not
  // look for one in the row.
  setModelId(id);
  mTable = id.Table();
  const QString sql = QStringLiteral("Select * from ") + SQLIdentifiers::Quoted(getDetailViewName()) +
                      QStringLiteral(" where ") + SQLIdentifiers::Quoted(getIDFieldNameInDetailView()) +
                      QLatin1Char('=') + id.getAsSQLFriendlyString();
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, id.Table(), 0);
  // On a reload this leaves the record with its former values, as nothing has been read into it
  // yet.
  if (!rows || rows->IsEmpty(false))
    throw cRecordNotFoundException(QStringLiteral("Den Datensatz „%1“ gibt es nicht.").arg(id.stringValue()));
  Constructor(*rows, QString());
  mIsNew = false;
  // The row is kept so that Base can work out the stored state when it is needed. The two notes
  // dropped next describe an earlier row and would make old values look like the server's.
  mLoadedRow = rows;
  mBase.reset();
  mServerSeen.reset();
}

void cModel::Constructor(cRecordSet& row, const QString& prefix)
{
  ExceptionHelpers::Assert(!row.IsEmpty(false), QStringLiteral("Rs.IsEmpty=false"));
  // A set that fills the record by itself ends the work here; the hook, the id and the creator
  // below are then not handled.
  if (row.PopulateModel(*this))
    return;
  // A view that carries <table>_id names the record's own columns with that prefix.
  // Taken from the columns before the hook, which may read rows of other sets.
  const RowColumns& columns = rowColumns(*this, row, RequireTable().Name(), prefix, true);
  const QString ownPrefix = columns.prefix;
  const int idColumn = columns.id, creatorColumn = columns.creator;
  evInitWithRecordSet(row, ownPrefix);
  // The record id itself is made when it is first asked for (a list may never ask).
  const bool hasValidId =
    mHasIdFromRow ? mIdFromRow > 0 && !RequireTable().Name().isEmpty() : mModelID && mModelID->looksValid();
  // An id from the caller or from the hook wins over the row's id column. Only the number is kept
  // for now; modelIdSlot makes the full record id from it.
  if (!hasValidId) {
    if (std::optional<cID> id = idColumn > 0 ? row.getAsId(idColumn) : std::nullopt) {
      mIdFromRow = id->getAsInteger();
      mHasIdFromRow = true;
    }
  }
  // A creator that is already known is kept too, also when the same object is loaded again.
  if (!mPersonenCreateID && creatorColumn > 0)
    mPersonenCreateID = row.getAsId(creatorColumn);
}

void cModel::ReloadFromDatabase()
{
  // Create and modify data are read again on demand: the reload usually follows a change.
  mCreateModDataRead = false;
  // This is a full load by id: unsaved edits of properties that the row carries are overwritten,
  // and a row that is gone raises.
  Constructor(ModelId(true));
}

void cModel::InitDefaultValues()
{
  // Fills user and time only where they are missing and asks no right, unlike Constructor(), which
  // sets both anew.
  InitCreateFields();
  evInitDefaultValues();
}

std::shared_ptr<cModel> cModel::Clone()
{
  const std::shared_ptr<cModel> clone = evGetEmptyClone();
  ExceptionHelpers::Assert(clone != nullptr, QStringLiteral("ModelToCloneTo<>nil"));
  clone->CopyAllPropertiesFromModel(*this);
  clone->mIsNew = true;
  // The copy brought the source's id along. It must go, or the clone would stand for the source's
  // row; the next ModelId(true) draws a new one.
  clone->setModelId(std::nullopt);
  return clone;
}

void cModel::CopyAllPropertiesFromModel(const cModel& other)
{
  mIsNew = other.mIsNew;
  mModelID = other.mModelID;
  mIdFromRow = other.mIdFromRow;
  mHasIdFromRow = other.mHasIdFromRow;
  // Values lie in numbered slots, and a number means something only within one property list. They
  // are copied only when both records share the very same list object; otherwise this record keeps
  // its own values.
  if (&Properties() == &other.Properties())
    mValues = other.mValues;
}

// Factories and cache ---------------------------------------------------------------------------

std::shared_ptr<cModel> cModel::NewInstance(const QString& table, const std::optional<cID>& id, bool useCache)
{
  if (!id || table.isEmpty())
    return nullptr;
  if (useCache)
    if (std::shared_ptr<cModel> cached = NewInstanceFromCache(cModelID(cTable(table), *id)))
      return cached;
  const cModelRegistry::Entry* entry = cModelRegistry::Find(table);
  // An unknown table is told to the user and gives nullptr, as a record that does not exist does;
  // the caller cannot tell the two apart by the result.
  if (!entry || !entry->loadByID) {
    UIStuff::gMessage(QStringLiteral("bad table:") + table, QString(), QStringLiteral("Ok"));
    return nullptr;
  }
  std::shared_ptr<cModel> record;
  try {
    // The registered spelling: a table name from outside only selects a known class.
    record = std::dynamic_pointer_cast<cModel>(entry->loadByID(cModelID(cTable(entry->table), *id)));
  } catch (const cRecordNotFoundException&) {
    return nullptr;
  }
  // Registered even if the caller did not want a cached record, so that later calls can find this
  // one.
  if (record)
    record->RegisterToCache();
  return record;
}

std::shared_ptr<cModel> cModel::NewInstance(const QString& table, qint64 id, bool useCache)
{
  return NewInstance(table, std::optional<cID>(cID(id, false)), useCache);
}

std::shared_ptr<cModel> cModel::NewInstance(const std::optional<cModelID>& id, bool useCache)
{
  if (!id)
    return nullptr;
  return NewInstance(id->TableName(), std::optional<cID>(id->ID()), useCache);
}

std::shared_ptr<cModel> cModel::NewInstance(const QString& table, cRecordSet* row)
{
  if (!row)
    return nullptr;
  // No set at all gives nullptr, but a set without a row raises.
  if (row->IsEmpty(false))
    throw cRecordNotFoundException(QStringLiteral("Die Abfrage hat keine Zeile."));
  return std::dynamic_pointer_cast<cModel>(cModelRegistry::NewInstanceFromRow(table, *row));
}

std::shared_ptr<cModel> cModel::NewInstance(cRecordSet* row)
{
  if (!row)
    return nullptr;
  if (row->IsEmpty(false))
    throw cRecordNotFoundException(QStringLiteral("Die Abfrage hat keine Zeile."));
  // The row names its own table in a column, so one set can yield records of different classes.
  return NewInstance(row->stringValue(cRecordSet::getTableColumnName()), row);
}

std::vector<std::shared_ptr<cModel>> cModel::NewInstances(const QString& table, const std::vector<cID>& ids)
{
  const cModelRegistry::Entry* entry = cModelRegistry::Find(table);
  if (!entry || !entry->loadByIDs) {
    UIStuff::gMessage(QStringLiteral("bad table:") + table, QString(), QStringLiteral("Ok"));
    return {};
  }
  // Each valid id once, in the order given: its cache key, and its place in the answer.
  const QString keyPrefix = cModelCache::KeyOf(entry->table + QLatin1Char(':'));
  // The lists run in step: keys[i], wanted[i] and later records[i] belong to the same id, and
  // places leads from an id back to i. The ids 5, 7, 5 give wanted 5, 7 with the places 0 and 1.
  std::vector<QString> keys;
  keys.reserve(ids.size());
  std::vector<cID> wanted;
  wanted.reserve(ids.size());
  QHash<qint64, size_t> places;
  places.reserve(qsizetype(ids.size()));
  for (const cID& id : ids) {
    if (!id.IsValid() || places.contains(id.getAsInteger()))
      continue;
    places.insert(id.getAsInteger(), wanted.size());
    wanted.push_back(id);
    QString& key = keys.emplace_back();
    // A 64-bit number needs at most 19 digits and a sign, so the buffer is large enough. to_chars
    // writes no closing zero; the length comes from the end pointer.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, id.getAsInteger()).ptr;
    key.reserve(keyPrefix.size() + (end - digits));
    key.append(keyPrefix).append(QLatin1String(digits, end - digits));
  }
  // First the live records; the others are loaded with one statement and take their places.
  std::vector<std::shared_ptr<cModel>> records = cModelCache::FindAll(keys);
  std::vector<cID> missing;
  for (size_t i = 0; i < records.size(); ++i)
    if (!records[i])
      missing.push_back(wanted[i]);
  if (!missing.empty()) {
    std::vector<std::pair<QString, std::shared_ptr<cModel>>> loaded;
    loaded.reserve(missing.size());
    for (const std::shared_ptr<IF_Model>& model : entry->loadByIDs(missing)) {
      auto record = std::dynamic_pointer_cast<cModel>(model);
      const auto place = record ? places.constFind(record->modelIdSlot()->getIDAsInteger()) : places.cend();
      // A view with several rows of one id gives its first, as a load by id does.
      if (place == places.cend() || records[*place])
        continue;
      records[*place] = record;
      // Noted here because RegisterAll gets only keys and records: with the key the destructor can
      // take the record out of the cache again.
      record->mCacheKey = record->modelIdSlot()->stringValue();
      loaded.emplace_back(keys[*place], std::move(record));
    }
    cModelCache::RegisterAll(loaded);
  }
  // Ids without a record leave gaps, which are closed here. The answer can be shorter than the
  // list asked for, so an index into one does not fit the other.
  std::erase(records, nullptr);
  return records;
}

std::vector<std::shared_ptr<cModel>> cModel::LoadManyMadeBy(const cTable& table, const std::vector<cID>& ids,
                                                            const std::function<std::shared_ptr<cModel>()>& make)
{
  if (ids.empty())
    return {};
  // The view and its id column are the class's answers, asked of a record that is never filled.
  const std::shared_ptr<cModel> prototype = make();
  const QString idColumn = prototype->getIDFieldNameInDetailView();
  const QString sql = QStringLiteral("Select * from ") + SQLIdentifiers::Quoted(prototype->getDetailViewName()) +
                      QStringLiteral(" where ") + SQLIdentifiers::Quoted(idColumn) + QStringLiteral("=any($1)");
  // The ids 5 and 7 become the single parameter "{5,7}", so the statement's text is the same for
  // any number of ids. The length test leaves out the comma while only the brace stands there.
  QString array = QStringLiteral("{");
  for (const cID& id : ids) {
    if (array.size() > 1)
      array += QLatin1Char(',');
    array += QString::number(id.getAsInteger());
  }
  array += QLatin1Char('}');
  const std::shared_ptr<cRecordSet> rows = cRecordSet::NewInstanceForRecordSet(
    DB::getUserConnection(true, true)->sqlSelect(sql, QStringList{array}), table, 0);
  std::vector<std::shared_ptr<cModel>> records;
  if (!rows)
    return records;
  records.reserve(size_t(rows->rowCount()));
  const int idAt = rows->requireColumn(idColumn);
  for (; !rows->isEOF(); rows->moveNext()) {
    // As a load by id: the record id first, then the row.
    const std::shared_ptr<cModel> record = make();
    record->setModelId(cModelID(table, cID(rows->getAsInteger(idAt), false)));
    record->mTable = table;
    record->Constructor(*rows, QString());
    // Unlike a load by id, the row is not kept. Base has nothing to work from for such a record,
    // and ReconcileWithStoredRow leaves at once, until RowWritten keeps a row.
    record->mIsNew = false;
    records.push_back(record);
  }
  return records;
}

std::shared_ptr<cModel> cModel::NewInstanceFromCache(const std::optional<cModelID>& id)
{
  return id ? cModelCache::Find(*id) : nullptr;
}

void cModel::RegisterToCache()
{
  const QString key = ModelId(true).stringValue();
  // After a change of id the record leaves its old key first, or it could be found under both.
  // Keys that differ only in letter case count as the same.
  if (!mCacheKey.isEmpty() && mCacheKey.compare(key, Qt::CaseInsensitive) != 0)
    cModelCache::Forget(mCacheKey, this);
  mCacheKey = key;
  cModelCache::Register(key, shared_from_this());
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cModel::evGetProperties() const
{
  static const cModelProperties none;
  return none;
}

int cModel::StoredCountOf(const cModel& record) { return record.Properties().StoredCount(); }

QVariant cModel::storedValue(int slot) const
{
  // The store is set up at the first access, so reading a value that was never set works on a new
  // record too.
  if (mValues.IsEmpty())
    mValues.Init(Properties());
  return mValues.Get(slot);
}

void cModel::setStoredValue(int slot, const QVariant& value)
{
  if (mValues.IsEmpty())
    mValues.Init(Properties());
  mValues.Set(slot, value);
}

QVariant cModel::Value(const QString& name) const
{
  const cModelProperty* property = Properties().Find(name);
  // An unknown name raises instead of giving an empty value, which would look like a real one.
  if (!property)
    throw NilObjectException(QStringLiteral("Der Datensatz hat keine Eigenschaft „%1“.").arg(name));
  return property->Value(*this);
}

void cModel::ChangeProperty(const QString& name, const QVariant& value)
{
  const cModelProperty* property = Properties().Find(name);
  if (!property)
    throw NilObjectException(QStringLiteral("Der Datensatz hat keine Eigenschaft „%1“.").arg(name));
  ChangeProperty(*property, value);
}

bool cModel::ChangeProperty(const cModelProperty& property, const QVariant& value)
{
  return property.SetValue(*this, value);
}

bool cModel::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  ReadPropertiesFromRow(row, prefix);
  return true;
}

void cModel::ReadPropertiesFromRow(cRecordSet& row, const QString& prefix)
{
  // The prefix rule is off here, so an empty prefix stays empty. The row constructor has already
  // resolved the prefix before it calls the hook.
  const RowColumns& columns = rowColumns(*this, row, RequireTable().Name(), prefix, false);
  // A record made from the row gets its value store made here; a filled one keeps the values of
  // the properties the row lacks.
  if (mValues.IsEmpty())
    mValues.Init(Properties());
  for (size_t slot = 0; slot < columns.properties.size(); ++slot)
    if (const int column = columns.properties[slot]; column > 0)
      mValues.Read(int(slot), row, column, columns.types[slot]);
}

std::vector<cField> cModel::getDBFields() const { return evGetDBFields(); }

std::vector<cField> cModel::evGetDBFields() const
{
  QStringList names;
  for (const cModelProperty& property : Properties().All())
    if (property.IsWritten())
      names << property.Name();
  // Leaves before IdField, which would draw an id for a record that has no columns to write.
  if (names.isEmpty())
    return {};
  std::vector<cField> fields{IdField()};
  for (cField& field : FieldsOfProperties(names))
    fields.push_back(std::move(field));
  return fields;
}

cField cModel::IdField() const
{
  // Drawing a missing id does not change what the record holds.
  return cField::Integer(QStringLiteral("id"), const_cast<cModel*>(this)->ModelId(true).getIDAsInteger());
}

std::vector<cField> cModel::FieldsOfProperties(const QStringList& names) const
{
  std::vector<cField> fields;
  fields.reserve(size_t(names.size()));
  for (const QString& name : names) {
    const cModelProperty* property = Properties().Find(name);
    if (!property)
      throw NilObjectException(QStringLiteral("Der Datensatz hat keine Eigenschaft „%1“.").arg(name));
    fields.push_back(FieldOf(*property));
  }
  return fields;
}

cField cModel::FieldOf(const cModelProperty& property) const
{
  const QVariant value = property.Value(*this);
  const QString& name = property.Name();
  // Texts and dates go to their own makers before the null test below, so how an empty one is
  // written is decided there.
  switch (property.Type().id()) {
  case QMetaType::QString:
    return cField::Text(name, value.toString());
  case QMetaType::QDate:
    return cField::Date(name, value.toDate());
  case QMetaType::QDateTime:
    return cField::DateTime(name, value.toDateTime());
  default:
    break;
  }
  // Must come before the number types: a null integer would otherwise turn into 0 and a null flag
  // into false.
  if (value.isNull())
    return cField(name, kNullLiteral);
  switch (property.Type().id()) {
  case QMetaType::LongLong:
  case QMetaType::Int:
    return cField::Integer(name, value.toLongLong());
  case QMetaType::Double:
    return cField::Double(name, value.toDouble());
  case QMetaType::Bool:
    return cField::Boolean(name, value.toBool());
  default:
    return cField::Text(name, value.toString());
  }
}

// Identity --------------------------------------------------------------------------------------

std::optional<cModelID>& cModel::modelIdSlot()
{
  // Turns the bare number from the row into the full record id at the first question. Code that
  // needs the id goes through here, since mModelID alone may still be empty or out of date.
  if (mHasIdFromRow) {
    mModelID = cModelID(RequireTable(), cID::NewInstance(mIdFromRow));
    mHasIdFromRow = false;
  }
  return mModelID;
}

void cModel::setModelId(std::optional<cModelID> id)
{
  // Drops a number still waiting from the row; modelIdSlot would otherwise overwrite the id set
  // here.
  mHasIdFromRow = false;
  mModelID = std::move(id);
}

cModelID cModel::ModelId(bool prefetch)
{
  // With prefetch the caller gets an id fit for the database, drawn now if the present one is not
  // valid. Without it the id is returned as it stands, valid or not.
  if (modelIdSlot()) {
    if (prefetch && !mModelID->HasValidID())
      mModelID->prefetch();
    return *mModelID;
  }
  // A record without any id first gets a provisional one from its negative identity number;
  // prefetch then replaces it by a drawn one.
  mModelID = cModelID(RequireTable(), cID(getHashValue(), !prefetch));
  if (prefetch)
    mModelID->prefetch();
  return *mModelID;
}

void cModel::setId(const cID& id) { setModelId(cModelID(RequireTable(), id)); }

qint64 cModel::getHashValue() const
{
  // Drawn at the first question and then fixed for this object; 0 means not drawn yet. The first
  // two records asked get -1 and -2, which cannot meet a positive database id.
  if (mHashValue == 0)
    mHashValue = -++gLastIdentity;
  return mHashValue;
}

int cModel::Operator_Compare(cModel* other)
{
  if (!other)
    return 1;
  // Asking with prefetch gives both records an id if they lack one, so two new records compare as
  // different. The result is 0 or 1 and does not say which of them comes first.
  const cModelID theirs = other->ModelId(true);
  return ModelId(true) == theirs ? 0 : 1;
}

QString cModel::getHandle()
{
  const cModelID id = ModelId(true);
  return id.HasValidID() ? id.stringValue() : QString::number(getHashValue());
}

// Table and names -------------------------------------------------------------------------------

std::optional<cTable> cModel::Table() const
{
  // The class is asked until it names a table, and the answer is kept. Without one the user sees
  // an alert and the caller gets nothing, while RequireTable raises.
  if (!mTable)
    mTable = evGetTable();
  if (!mTable)
    UIStuff::gBugAlert(QStringLiteral("cModel.Table"), QStringLiteral("evTable nicht versorgt"));
  return mTable;
}

const cTable& cModel::RequireTable() const
{
  // Table() fills mTable as a side effect, which is what makes the access below valid.
  if (!mTable && !Table())
    throw NilObjectException(QStringLiteral("evTable nicht versorgt"));
  return *mTable;
}

QString cModel::TableName() const { return RequireTable().Name(); }

QString cModel::getDetailViewName() const
{
  const QString view = evGetDetailViewName();
  return view.isEmpty() ? TableName() : view;
}

QString cModel::getIDFieldNameInDetailView() const
{
  const QString column = evGetIDFieldNameInDetailView();
  return column.isEmpty() ? QStringLiteral("id") : column;
}

QString cModel::getListViewName_OLD() const
{
  const QString view = evGetListViewName();
  return view.isEmpty() ? TableName() : view;
}

QString cModel::Bezeichnung(bool singleLine) const
{
  const QString answered = evBezeichnung(singleLine);
  // The class's own answer wins; the stored name stands in only when that answer is empty.
  const QString& name = answered.isEmpty() ? mBezeichnung : answered;
  // Whatever the class answers, shown on one line the one way.
  return singleLine ? StringExtensions::SingleLine(name) : name;
}

QString cModel::BezeichnungWithTable() const
{
  return StringExtensions::TitleCase(TableName()) + QStringLiteral("-Datensatz ") + Bezeichnung(true);
}

QString cModel::getUserFriendlyTableName() const
{
  const QString name = evGetUserFriendlyTableName();
  return name.isEmpty() ? TableName() : name;
}

// Edits against the stored row ------------------------------------------------------------------

namespace {

QString valueOf(const std::vector<cField>& fields, const QString& name)
{
  // Column names are compared without regard to letter case. A column that is not in the list
  // gives an empty text.
  for (const cField& field : fields)
    if (field.NameInDB().compare(name, Qt::CaseInsensitive) == 0)
      return field.SQLFriendlyValue();
  return QString();
}

// A property's name as a user reads it ("mAnredeAdresse" -> "AnredeAdresse").
QString readableName(const QString& name)
{
  // The second letter must be a capital, so "mName" becomes "Name" while "menge" stays whole.
  if (name.size() > 1 && name.at(0) == QLatin1Char('m') && name.at(1).isUpper())
    return name.mid(1);
  return name;
}

}  // namespace

std::unique_ptr<cModel::StoredState> cModel::NoteStoredState() const
{
  auto state = std::make_unique<StoredState>();
  // Marks the time in which fields and properties are read for the note rather than for a write.
  // It has to be reset on every way out, also after an exception.
  mNotingStoredState = true;
  try {
    state->fields = getDBFields();
  } catch (...) {
    // A record that cannot write its fields now cannot tell what changed: it writes them all.
    mNotingStoredState = false;
    return nullptr;
  }
  for (const cModelProperty& property : Properties().All()) {
    // Only properties that can be set again are noted, because ReconcileWithStoredRow may write
    // another client's value into this record.
    const bool writable = property.access() == cModelProperty::Access::Column ||
                          (property.access() == cModelProperty::Access::Computed && !property.IsReadOnly());
    if (!writable)
      continue;
    try {
      state->properties.insert(property.Name(), property.Value(*this));
    } catch (...) {
      // A property that cannot be read now is not taken over from another client's change.
    }
  }
  mNotingStoredState = false;
  return state;
}

const cModel::StoredState* cModel::Base() const
{
  // The stored state is worked out only when first asked for. It needs the row kept by the load
  // and a way to make an empty twin; without either the answer is whatever is there, possibly
  // nullptr.
  if (mBase || !mLoadedRow || !mMakeTwin)
    return mBase.get();
  // The kept row is read into a second record, because this one may already carry the user's edits
  // and can no longer tell what was loaded.
  const std::shared_ptr<cModel> twin = mMakeTwin();
  try {
    twin->Constructor(*mLoadedRow, QString());
  } catch (...) {
    // Nothing is kept after a failure, so the next call tries again.
    return nullptr;
  }
  twin->mIsNew = false;
  mBase = twin->NoteStoredState();
  return mBase.get();
}

std::optional<std::vector<cField>> cModel::getStoredDBFields() const
{
  if (const StoredState* base = Base())
    return base->fields;
  return std::nullopt;
}

void cModel::RowWritten()
{
  // After a write the notes about the former row no longer hold. Without a newly read row Base
  // gives nullptr and getStoredDBFields gives nothing.
  mBase.reset();
  mServerSeen.reset();
  mLoadedRow.reset();
  // The row as it is now is the base of the next save from the open window; other records write
  // all their fields next time.
  if (!mMakeTwin || !IsDisplayedInInputWindow())
    return;
  const cModelID id = ModelId(false);
  if (!id.looksValid() || getDetailViewName().isEmpty())
    return;
  const QString sql = QStringLiteral("Select * from ") + SQLIdentifiers::Quoted(getDetailViewName()) +
                      QStringLiteral(" where ") + SQLIdentifiers::Quoted(getIDFieldNameInDetailView()) +
                      QLatin1Char('=') + id.getAsSQLFriendlyString();
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, id.Table(), 0);
  if (rows && !rows->IsEmpty(false))
    mLoadedRow = rows;
}

void cModel::ReconcileWithStoredRow()
{
  // A new record has no stored row that another client could have changed.
  if (IsNew())
    return;
  const StoredState* base = Base();
  if (!base)
    return;
  const cModelRegistry::Entry* entry = cModelRegistry::Find(TableName());
  if (!entry || !entry->loadByID)
    return;
  std::shared_ptr<cModel> fresh;
  try {
    // The loader is called directly. NewInstance could hand back this very record from the cache,
    // or register the fresh copy in its place.
    fresh = std::dynamic_pointer_cast<cModel>(entry->loadByID(ModelId(true)));
  } catch (const cRecordNotFoundException&) {
    // Deleted meanwhile (or hidden now): the UPDATE tells the user that nothing was saved.
    return;
  }
  if (!fresh)
    return;
  std::unique_ptr<StoredState> row = fresh->NoteStoredState();
  if (!row)
    return;
  // A column the row holds as this record does is no news, however it came there (a move or merge
  // of this client's own on the server).
  const StoredState& seen = mServerSeen ? *mServerSeen : *base;
  const std::vector<cField> current = getDBFields();
  // News is a value that differs both from what was last seen and from what this record holds. If
  // "A" was seen and the row now has "B", a record with "B" raises no question, while one with "A"
  // or "C" does.
  const bool news = std::any_of(row->fields.begin(), row->fields.end(), [&](const cField& field) {
    const QString value = field.SQLFriendlyValue();
    return value != valueOf(seen.fields, field.NameInDB()) && value != valueOf(current, field.NameInDB());
  });
  if (!news)
    return;

  // The properties the other client changed, and whether this record changed them too.
  struct Theirs
  {
    const cModelProperty* property;
    QVariant value;
    bool ownEdit;
  };
  std::vector<Theirs> theirs;
  QStringList both;
  for (auto it = row->properties.cbegin(); it != row->properties.cend(); ++it) {
    // Measured against the state last seen, so a change the user has already answered for is not
    // brought up again.
    if (seen.properties.value(it.key()) == it.value())
      continue;
    const cModelProperty* property = Properties().Find(it.key());
    if (!property)
      continue;
    const QVariant own = property->Value(*this);
    // An own edit is measured against the loaded state, not against the state last seen, since it
    // asks what was changed in this record since its load.
    const bool ownEdit = own != base->properties.value(it.key());
    theirs.push_back({property, it.value(), ownEdit});
    // If both sides arrived at the same value there is no conflict to name.
    if (ownEdit && own != it.value())
      both << readableName(it.key());
  }

  // Reads from the server who changed the row and when, for the question below; a plain load need
  // not bring this along.
  fresh->InitCreateModData();
  const QString who = fresh->ModUser().isEmpty() ? QStringLiteral("einem anderen Benutzer") : fresh->ModUser();
  QString when;
  if (const std::optional<QDateTime> at = fresh->ModDate())
    when = QStringLiteral(" am %1 um %2")
             .arg(at->date().toString(QStringLiteral("dd.MM.yyyy")), at->time().toString(QStringLiteral("HH:mm")));
  QString explanation;
  if (!both.isEmpty())
    explanation = QStringLiteral("Beide Fassungen ändern: %1. ").arg(both.join(QStringLiteral(", ")));
  explanation += QStringLiteral(
    "„Übernehmen“ lädt die andere Änderung, Ihre Änderungen anderer Felder bleiben erhalten; „Überschreiben“ "
    "speichert Ihre Fassung der Felder, die Sie geändert haben.");
  const bool takeTheirs = UIStuff::gConfirm(
    QStringLiteral("„%1“ wurde von %2%3 geändert, nachdem Sie den Datensatz geladen haben.")
      .arg(Bezeichnung(true), who, when),
    explanation, true, QStringLiteral("Übernehmen"), QStringLiteral("Überschreiben"), QuestionParent());

  // Loaded were name "A" and city "X", the other client saved "B" and "Y", and the user typed the
  // name "C". Taking over gives "B" and "Y"; overwriting gives "C" and "Y". The untouched city
  // follows the server either way, so its old value does not linger in the record.
  for (const Theirs& change : theirs)
    if (takeTheirs || !change.ownEdit)
      ChangeProperty(*change.property, change.value);
  // Remembered whichever answer was given, so that the next save asks only about changes made
  // after this one.
  mServerSeen = std::move(row);
}

// Create and modify data ------------------------------------------------------------------------

void cModel::InitCreateData(cRecordSet& row, const QString& prefix)
{
  readStamp(row, prefix + QStringLiteral("create_user"), prefix + QStringLiteral("created_on_at"), mCreateUser,
            mCreateDate);
}

void cModel::InitModData(cRecordSet& row, const QString& prefix)
{
  readStamp(row, prefix + QStringLiteral("mod_user"), prefix + QStringLiteral("modified_on_at"), mModUser, mModDate);
}

void cModel::InitCreateModData()
{
  // A new record has no recorded data yet; the current user and the present time stand in, without
  // a query.
  if (IsNew()) {
    InitCreateFields();
    return;
  }
  const QString sql = QStringLiteral("Select * from f_modelcreatemoddata(") +
                      StringExtensions::getAsSQLFriendlyString(TableName()) + QStringLiteral("::regclass,") +
                      ModelId(true).getAsSQLFriendlyString() + QLatin1Char(')');
  // If the query raises, the flag below stays unset and the next look asks again.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql);
  // Asked once per record: a record without recorded data does not ask again on every look.
  mCreateModDataRead = true;
  if (!rows || !rows->IsOnValidPostion())
    return;
  InitCreateData(*rows, QString());
  InitModData(*rows, QString());
}

void cModel::InitCreateFields()
{
  // Only missing values are filled in, so data already set stays as it is.
  if (mCreateUser.isEmpty())
    if (const std::shared_ptr<IF_CurrentUser> user = currentUser())
      mCreateUser = user->Bezeichnung(false);
  if (!mCreateDate)
    mCreateDate = QDateTime::currentDateTime();
}

// The date must be asked first: it may trigger the query that also fills the user's name, which is
// then tested directly.
bool cModel::IsCreateModDataPopulated() { return CreateDate().has_value() && !mCreateUser.isEmpty(); }

QString cModel::CreateUser(bool load)
{
  if (mCreateUser.isEmpty() && load && !mCreateModDataRead)
    InitCreateModData();
  return mCreateUser;
}

std::optional<QDateTime> cModel::CreateDate()
{
  // One query brings the create and the modify data together, and the flag keeps a record without
  // a date from asking again and again.
  if (!mCreateDate && !mCreateModDataRead)
    InitCreateModData();
  return mCreateDate;
}

QString cModel::getCreateStamp()
{
  // CreateDate runs before the name is read, as it may load the name too. Without a date, the
  // stamp shows zeros and question marks after the user.
  if (const std::optional<QDateTime> created = CreateDate())
    return mCreateUser + QLatin1Char(' ') + shortDateTime(*created);
  return mCreateUser + QStringLiteral(" 00.00.0000") + QLatin1Char(' ') + QStringLiteral("??:??");
}

std::optional<cID> cModel::PersonenCreateID()
{
  if (mPersonenCreateID)
    return mPersonenCreateID;
  const cModelID id = ModelId(true);
  if (!id.looksValid())
    return std::nullopt;
  const QString sql = QStringLiteral("Select personen_create_id from ") + SQLIdentifiers::Quoted(id.TableName()) +
                      QStringLiteral(" where id=") + id.ID().getAsSQLFriendlyString();
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql);
  // Only a creator that was found is kept; without one, the next call queries again.
  if (rows && rows->IsOnValidPostion())
    mPersonenCreateID = rows->getAsId(1);
  return mPersonenCreateID;
}

bool cModel::isCreatedByCurrentUser()
{
  if (IsNew())
    return true;
  const std::optional<cID> creator = PersonenCreateID();
  const std::shared_ptr<IF_CurrentUser> user = currentUser();
  const std::optional<cID> person = user ? user->PersonID() : std::nullopt;
  // A null id and 0 both count as no creator, and likewise as no person for the user.
  const bool hasCreator = creator && !creator->IsNullId() && creator->getAsInteger() != 0;
  const bool hasPerson = person && !person->IsNullId() && person->getAsInteger() != 0;
  // A record without a creator belongs to a user without a person, so two missing values match.
  // With a creator, the user needs a person with the same id.
  if (!hasCreator)
    return !hasPerson;
  return hasPerson && *person == *creator;
}

// Saving, deleting, rights ----------------------------------------------------------------------

bool cModel::IsSaveable(bool tellUser)
{
  // The mandatory fields come first: an incomplete record is refused without the query for
  // duplicates and without a second message.
  if (!AreMandatoryFieldsSupplied(tellUser))
    return false;
  return !DuplicatesExist(tellUser);
}

bool cModel::PermissionToDeleteGranted(bool tellUser)
{
  // The class's own veto goes before the user's right and is not explained here, even with
  // tellUser set.
  if (evDeletePermissionDenied())
    return false;
  const std::shared_ptr<IF_CurrentUser> user = currentUser();
  return user && user->MayDeleteModel(*this, tellUser);
}

bool cModel::DeletionConfirmedByUser()
{
  QString question = evGetConfirmDeletionString();
  // The class may supply its own question. The standard one leaves out the name when it is empty,
  // so that no empty quotation marks appear.
  if (question.isEmpty()) {
    const QString kind = getUserFriendlyTableName();
    const QString name = Bezeichnung(true);
    question = name.isEmpty()
                 ? QStringLiteral("Soll der ") + kind + QStringLiteral("-Datensatz wirklich gelöscht werden?")
                 : QStringLiteral("Soll der ") + kind + QStringLiteral("-Datensatz \"") + name +
                     QStringLiteral("\" wirklich gelöscht werden?");
  }
  return UIStuff::gConfirmDestruction(question, evGetDeleteExplanation(), false, QStringLiteral("löschen"),
                                      QStringLiteral("nicht löschen"), QuestionParent());
}

bool cModel::Delete(bool askUser, const std::shared_ptr<cUnitOfWork>& unitOfWork)
{
  if (evDeletePermissionDenied()) {
    UIStuff::gMessage(QStringLiteral("Zum Löschen dieses Datensatzes fehlen Ihnen die nötigen Rechte"), QString(),
                      QStringLiteral("Ok"));
    return false;
  }
  if (askUser && !DeletionConfirmedByUser())
    return false;
  // Holds the record alive until the method ends, even if the cache or a unit of work lets go of
  // it.
  const std::shared_ptr<cModel> self = shared_from_this();
  // Noted before the registration, because a new record may leave the unit empty without that
  // being a refusal.
  const bool wasNew = IsNew();
  // The unit of work asks the delete right itself and, when it is refused, registers nothing
  // (the user has been told); that is a refusal here, not a deletion.
  if (unitOfWork) {
    unitOfWork->registerAsDeleted(self);
    // With the caller's unit nothing is deleted yet: true only means that the deletion stands
    // registered, or that the record was never stored.
    return wasNew || unitOfWork->DeletedModels().IsModelInMe(self);
  }
  const std::shared_ptr<cUnitOfWork> own = cUnitOfWork::New();
  own->registerAsDeleted(self);
  if (!wasNew && own->IsEmpty())
    return false;
  // A delete the server refuses is told as the server put it, then as a failed deletion, and
  // answers false; a lost connection or an unknown outcome goes on to the caller.
  bool deleted = false;
  try {
    deleted = own->commit(false);
  } catch (const DatabaseConnectionNotAvailableException&) {
    throw;
  } catch (const DatabaseOutcomeUnknownException&) {
    throw;
  } catch (const DatabaseException& e) {
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
  }
  if (!deleted) {
    UIStuff::gMessage(QStringLiteral("Das Löschen schlug fehl."), QString(), QStringLiteral("Ok"));
    return false;
  }
  return true;
}

bool cModel::Save()
{
  const std::shared_ptr<cUnitOfWork> unit = cUnitOfWork::New();
  // The record is handed to a unit of its own, so this save commits nothing else that may be
  // waiting in other units.
  unit->register_(shared_from_this());
  // Nothing registered: the right to change the record was refused (the user has been told).
  if (unit->IsEmpty())
    return false;
  return unit->commit(false);
}

std::optional<cSQLCommand> cModel::getDeleteCommand()
{
  // The class's own command comes first; otherwise the row is deleted by its record id.
  if (std::optional<cSQLCommand> own = evGetDeleteCommand())
    return own;
  return ModelId(true).getDeleteCommand();
}

bool cModel::IsInsertable(bool tellUser)
{
  // Only checks the insert command and keeps the outcome as a value; the message reaches the user
  // just when tellUser is set.
  const cError outcome = DBFieldListProviderExtensions::InsertCommand(*this).Check();
  if (outcome.IsNoError())
    return true;
  if (tellUser)
    UIStuff::gMessage(outcome.mErrorMessage, QString(), QStringLiteral("Ok"));
  return false;
}

// Duplicates ------------------------------------------------------------------------------------

cIDList cModel::getDuplicateIDs()
{
  cIDList ids(RequireTable());
  const QString sql = evGetSQLToCheckForDuplicates();
  // A class without such a statement has no duplicate check, and its records pass as unique.
  if (sql.isEmpty())
    return ids;
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, RequireTable(), 2);
  ids.InitWithRS(rows.get(), 1);
  return ids;
}

bool cModel::DuplicatesExist(bool tellUser)
{
  // The answer steers the save: true stops it, false lets it go on. Without tellUser a find alone
  // decides; otherwise the user's choice does, and "Ignorieren" always means false.
  const cIDList ids = getDuplicateIDs();
  if (ids.IsEmpty())
    return false;
  if (!tellUser)
    return true;
  const std::optional<QStringList> fields = evGetFieldsToCheckForDuplicatesWith();
  // The name stands inside a sentence: on one line, as in the deletion question.
  QString message = QStringLiteral("Der ") + TableName() + QStringLiteral("-Datensatz ") + Bezeichnung(true);
  if (fields) {
    message += QStringLiteral(" ist evtl. bereits erfasst, ");
    message += ids.Count() == 1 ? QStringLiteral("da es bereits einen anderen Datensatz mit ")
                                : QStringLiteral("da es bereits ") + QString::number(ids.Count()) +
                                    QStringLiteral(" andere Datensätze mit ");
    message += fields->size() > 1 ? QStringLiteral(" denselben Werten für die Felder ")
                                  : QStringLiteral(" demselben Wert für das Feld ");
    message += fields->join(QLatin1Char(',')) + QStringLiteral(" gibt.");
  } else {
    message += QStringLiteral("  ist evtl. bereits erfasst. ");
  }
  // With several finds there is no single record to show, so the user can only ignore them or give
  // up the save. The first button means ignore, hence the negation.
  if (ids.Count() > 1)
    return !UIStuff::gConfirm(message, QString(), false, QStringLiteral("Ignorieren"),
                              QStringLiteral("nicht speichern"), QuestionParent());
  if (!UIStuff::gConfirm(
        message,
        QStringLiteral(
          "Der andere Datensatz kann angezeigt werden. Bitte überzeuge Dich davon, dass es nicht derselbe ist."),
        false, QStringLiteral("anzeigen"), QStringLiteral("Ignorieren"), QuestionParent()))
    return false;
  const cID other = ids.FirstID();
  if (!other.IsValid())
    return false;
  // Loaded past the cache, so that the user compares with the row as it is stored now.
  const std::shared_ptr<cModel> record = NewInstance(TableName(), std::optional<cID>(other), false);
  // Gone meanwhile: nothing to look at, so the save goes on.
  if (!record)
    return false;
  // The user now looks at the other record, so the save in progress is stopped and can be started
  // again after the comparison.
  record->Show();
  return true;
}

QString cModel::SQLToFindOtherRecordsWithSameValues(const QStringList& names) const
{
  // Builds one condition per property and leaves out this record itself. For the name "Einkauf" in
  // record 12 the conditions amount to lower(name)=lower('Einkauf') and id<>12. The list must name
  // at least one property, as the id condition is attached with "and".
  QStringList conditions;
  for (const QString& name : names) {
    const cModelProperty* property = Properties().Find(name);
    if (!property)
      throw NilObjectException(QStringLiteral("Der Datensatz hat keine Eigenschaft „%1“.").arg(name));
    const QString column = SQLIdentifiers::Quoted(property->Name());
    const QVariant value = property->Value(*this);
    if (property->Type().id() == QMetaType::QString) {
      // Compared with "=", so "%" and "_" in a name are plain characters.
      const QString text = value.toString();
      // An empty text matches NULL as well as '', since a column may hold either for "nothing
      // entered". Filled texts are compared without regard to letter case.
      conditions << (text.isEmpty() ? QStringLiteral("coalesce(") + column + QStringLiteral(",'')=''")
                                    : QStringLiteral("lower(") + column + QStringLiteral(")=lower(") +
                                        StringExtensions::getAsSQLFriendlyString(text) + QLatin1Char(')'));
    } else if (value.isNull()) {
      // In SQL a comparison with NULL by "=" is never true, so a missing value needs its own form.
      conditions << column + QStringLiteral(" is null");
    } else {
      conditions << column + QLatin1Char('=') + FieldOf(*property).SQLFriendlyValue();
    }
  }
  return QStringLiteral("Select id from ") + SQLIdentifiers::Quoted(TableName()) + QStringLiteral(" where ") +
         conditions.join(QStringLiteral(" and ")) + QStringLiteral(" and id<>") +
         const_cast<cModel*>(this)->ModelId(true).getAsSQLFriendlyString();
}

// Windows and providers -------------------------------------------------------------------------

IF_DetailWindow* cModel::getInputWindow(bool create)
{
  auto* held = dynamic_cast<IF_DetailWindow*>(mInputWindowRef.data());
  // Without create the held window is returned as it is, perhaps closed or absent, so callers
  // check IsOpen themselves. With create only an open window is reused; a closed one is replaced.
  if (!create || (held && held->IsOpen()))
    return held;
  IF_DetailWindow* made = evGetMyWindow();
  if (!made)
    return nullptr;
  if (made->IsClosing()) {
    // Nobody else holds a window the factory made: it goes, instead of staying behind unseen.
    made->WindowObject()->deleteLater();
    return nullptr;
  }
  // Stored only for a window that can be used, so a discarded one is not found by the next call.
  mInputWindowRef = made->WindowObject();
  return made;
}

void cModel::Show(IF_DetailWindow* window, bool modal, const QList<cModelID>& navigation)
{
  if (!window)
    window = getInputWindow(true);
  if (!window)
    return;
  // The window gets its record and the list to navigate in before it appears. ShowWindow comes
  // last because a modal window may not return until it is closed.
  window->InitModelData(shared_from_this());
  window->InitModelIDsOfModelsToNavigateIn(navigation);
  window->ShowWindow(modal);
}

IF_DetailWindow* cModel::evGetMyWindow()
{
  // Copied under the lock and called outside it, since a factory that came back to
  // setWindowFactory would otherwise lock the same mutex twice.
  WindowFactory factory;
  {
    std::lock_guard lock(gWindowFactoryMutex);
    factory = gWindowFactory;
  }
  return factory ? factory(*this) : nullptr;
}

void cModel::setWindowFactory(WindowFactory factory)
{
  std::lock_guard lock(gWindowFactoryMutex);
  gWindowFactory = std::move(factory);
}

void cModel::ShowInfo(QWidget* parent)
{
  if (gInfoShower)
    gInfoShower(*this, parent);
}

void cModel::setInfoShower(InfoShower shower) { gInfoShower = std::move(shower); }

QWidget* cModel::QuestionParent()
{
  // Looks for the window without making one, as a question must not open a window. Without an open
  // one the question has no parent.
  IF_DetailWindow* window = getInputWindow(false);
  return window && window->IsOpen() ? window->DialogParent() : nullptr;
}

void cModel::RegisterToRecentItemsMenuItem()
{
  // The menu entry is a convenience: a failure here is reported but does not disturb the action
  // that led to it.
  try {
    const std::shared_ptr<IF_RecentItems> recent = IF_RecentItems::current();
    if (!recent)
      return;
    recent->Register(BezeichnungWithTable(), ModelId(true));
  } catch (...) {
    ExceptionHelpers::ReportException(std::current_exception());
  }
}

std::shared_ptr<cModelSelection> cModel::getAsModelSelection()
{
  // A selection with this record alone, for code that works on selections.
  auto selection = std::make_shared<cUniTableModelSelection>(TableName());
  selection->AddModel(shared_from_this());
  return selection;
}
