/*
 * Keeps the stored values of one record in an array of tagged unions, one slot per stored
 * property. Init() lays the array out from the property table, after which Set() and Read() fill
 * slots and Get() makes variants from them. The array lies either in the room given by the owner
 * or on the heap, and take() and release() are the two places that tell these apart. mCount is the
 * number of slots constructed so far, and at() checks each access against it.
 */
#include "model/cStoredValues.h"

#include "db/PgValue.h"
#include "db/cRecordSet.h"
#include "model/cModelProperties.h"

#include <new>
#include <stdexcept>

// One value with its type tag. The union does not know which member is alive, so construction,
// copying, clearing and destruction each switch on kind; a new Kind needs a case in all of them.
struct cStoredValues::Slot
{
  // The text, date and variant members need a real constructor call in the raw union memory before
  // anything may be assigned to them. The slot starts as NULL through the initializer of null.
  explicit Slot(QMetaType type) : kind(kindOf(type))
  {
    switch (kind) {
    case Kind::Text:
      new (&text) QString();
      break;
    case Kind::Date:
      new (&date) QDate();
      break;
    case Kind::DateTime:
      new (&when) QDateTime();
      break;
    case Kind::Other:
      other = new QVariant(type);
      break;
    default:
      integer = 0;
      break;
    }
  }
  // Builds the same member that is alive in the source. For Kind::Other the variant itself is
  // duplicated, so each slot owns and deletes its own.
  Slot(const Slot& from) : kind(from.kind), null(from.null)
  {
    switch (kind) {
    case Kind::Text:
      new (&text) QString(from.text);
      break;
    case Kind::Date:
      new (&date) QDate(from.date);
      break;
    case Kind::DateTime:
      new (&when) QDateTime(from.when);
      break;
    case Kind::Other:
      other = new QVariant(*from.other);
      break;
    case Kind::Integer:
      integer = from.integer;
      break;
    case Kind::Double:
      number = from.number;
      break;
    case Kind::Boolean:
      boolean = from.boolean;
      break;
    }
  }
  // kind is fixed for the life of a slot, so the store replaces slots by destroying them and
  // building new ones.
  Slot& operator=(const Slot&) = delete;
  ~Slot()
  {
    switch (kind) {
    case Kind::Text:
      text.~QString();
      break;
    case Kind::DateTime:
      when.~QDateTime();
      break;
    case Kind::Other:
      delete other;
      break;
    // Numbers, booleans and QDate hold no resources and need no destructor call.
    default:
      break;
    }
  }

  // Back to the type's NULL.
  void clear()
  {
    null = true;
    switch (kind) {
    case Kind::Text:
      text = QString();
      break;
    case Kind::Date:
      date = QDate();
      break;
    case Kind::DateTime:
      when = QDateTime();
      break;
    case Kind::Other:
      *other = QVariant(other->metaType());
      break;
    default:
      integer = 0;
      boolean = false;
      number = 0;
      break;
    }
  }

  const Kind kind;
  bool null = true;
  union
  {
    QString text;
    qint64 integer;
    double number;
    bool boolean;
    QDate date;
    QDateTime when;
    // Types without a slot form of their own are rare: their variant lives apart, so that the
    // common slots stay small.
    QVariant* other;
  };
};

// The match is on the exact type: qint64 is Kind::Integer, while a plain int property falls to
// Kind::Other and lives in a separate variant.
cStoredValues::Kind cStoredValues::kindOf(QMetaType type)
{
  switch (type.id()) {
  case QMetaType::QString:
    return Kind::Text;
  case QMetaType::LongLong:
    return Kind::Integer;
  case QMetaType::Double:
    return Kind::Double;
  case QMetaType::Bool:
    return Kind::Boolean;
  case QMetaType::QDate:
    return Kind::Date;
  case QMetaType::QDateTime:
    return Kind::DateTime;
  default:
    return Kind::Other;
  }
}

cStoredValues::~cStoredValues() { release(); }

// The room is not copied, since it belongs to the other store's owner; a new copy has none and
// puts its slots on the heap.
cStoredValues::cStoredValues(const cStoredValues& other) { copyFrom(other); }

cStoredValues& cStoredValues::operator=(const cStoredValues& other)
{
  // Without this test, assigning a store to itself would destroy the values before copying them.
  if (this != &other) {
    release();
    copyFrom(other);
  }
  return *this;
}

size_t cStoredValues::RoomBytes(int count) { return count > 0 ? sizeof(Slot) * size_t(count) : 0; }

// The memory must be aligned for Slot, hold RoomBytes(capacity) bytes and outlive the store, whose
// destructor still destroys the slots lying in it.
void cStoredValues::UseRoom(void* room, int capacity)
{
  // Given once; values kept already stay where they are, the room serves the next layout.
  if (mRoom || !room || capacity <= 0)
    return;
  mRoom = static_cast<Slot*>(room);
  mRoomCapacity = capacity;
}

// Returns raw memory without constructed slots. The old slots must have been released first,
// because the room is handed out again each time: with capacity 8, a layout of 5 goes into the
// room and one of 9 onto the heap.
cStoredValues::Slot* cStoredValues::take(int count)
{
  if (mRoom && count <= mRoomCapacity)
    return mRoom;
  return static_cast<Slot*>(::operator new(sizeof(Slot) * size_t(count)));
}

void cStoredValues::release()
{
  for (int i = mCount - 1; i >= 0; --i)
    mSlots[i].~Slot();
  // Only heap memory is freed. The room stays known for the next take(), and deleting a null
  // mSlots does nothing.
  if (mSlots != mRoom)
    ::operator delete(mSlots);
  mSlots = nullptr;
  mCount = 0;
}

void cStoredValues::copyFrom(const cStoredValues& other)
{
  if (other.mCount == 0)
    return;
  mSlots = take(other.mCount);
  // mCount grows with each finished slot, so release() never destroys one that was not built.
  for (; mCount < other.mCount; ++mCount)
    new (&mSlots[mCount]) Slot(other.mSlots[mCount]);
}

void cStoredValues::Init(const cModelProperties& properties)
{
  release();
  // A class's stored properties take the slots 0, 1, ... in the order of the table.
  const std::vector<QMetaType>& types = properties.StoredTypes();
  const int count = int(types.size());
  if (count == 0)
    return;
  mSlots = take(count);
  for (; mCount < count; ++mCount)
    new (&mSlots[mCount]) Slot(types[size_t(mCount)]);
}

// Const methods get a changeable slot too, because constness does not reach through the mSlots
// pointer. On an empty store every slot number throws.
cStoredValues::Slot& cStoredValues::at(int slot) const
{
  if (slot < 0 || slot >= mCount)
    throw std::out_of_range("cStoredValues: no such slot");
  return mSlots[slot];
}

// A NULL comes back as a null variant that still carries the property's type, so callers can ask
// for the type without looking at the value.
QVariant cStoredValues::Get(int slot) const
{
  const Slot& s = at(slot);
  switch (s.kind) {
  case Kind::Text:
    return s.null ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.text);
  case Kind::Integer:
    return s.null ? QVariant(QMetaType::fromType<qint64>()) : QVariant::fromValue(s.integer);
  case Kind::Double:
    return s.null ? QVariant(QMetaType::fromType<double>()) : QVariant(s.number);
  case Kind::Boolean:
    return s.null ? QVariant(QMetaType::fromType<bool>()) : QVariant(s.boolean);
  case Kind::Date:
    return s.null ? QVariant(QMetaType::fromType<QDate>()) : QVariant(s.date);
  case Kind::DateTime:
    return s.null ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(s.when);
  case Kind::Other:
    return *s.other;
  }
  return *s.other;
}

void cStoredValues::Set(int slot, const QVariant& value)
{
  Slot& s = at(slot);
  if (s.kind == Kind::Other) {
    *s.other = value;
    return;
  }
  // Clearing first drops the old value, so a null value needs nothing more than the mark.
  s.clear();
  s.null = value.isNull();
  if (s.null)
    return;
  switch (s.kind) {
  case Kind::Text:
    s.text = value.toString();
    break;
  case Kind::Integer:
    s.integer = value.toLongLong();
    break;
  case Kind::Double:
    s.number = value.toDouble();
    break;
  case Kind::Boolean:
    s.boolean = value.toBool();
    break;
  case Kind::Date:
    s.date = value.toDate();
    break;
  case Kind::DateTime:
    s.when = value.toDateTime();
    break;
  case Kind::Other:
    break;
  }
}

void cStoredValues::Read(int slot, const cRecordSet& row, int column, unsigned int oid)
{
  Slot& s = at(slot);
  if (!s.null)
    s.clear();
  int length = 0;
  // The column's bytes are decoded straight into the slot's own type, without a variant in
  // between, except for Kind::Other.
  const char* value = row.rawValue(column, length);
  if (!value)
    return;
  switch (s.kind) {
  case Kind::Text:
    s.text = QString::fromUtf8(value, length);
    s.null = false;
    return;
  case Kind::Integer:
    s.integer = PgValue::toInteger(value, oid);
    s.null = false;
    return;
  case Kind::Double:
    s.number = PgValue::toDouble(value, length, oid);
    s.null = false;
    return;
  case Kind::Boolean:
    try {
      s.boolean = PgValue::toBoolean(value, length, oid);
    } catch (const std::exception&) {
      s.boolean = false;
    }
    s.null = false;
    return;
  case Kind::Date:
    // When no date comes out, the null mark is left alone and the slot stays NULL.
    if (const std::optional<QDate> date = PgValue::toDate(value, length, oid)) {
      s.date = *date;
      s.null = false;
    }
    return;
  case Kind::DateTime:
    if (const std::optional<QDateTime> when = PgValue::toDateTime(value, length, oid)) {
      s.when = *when;
      s.null = false;
    }
    return;
  case Kind::Other: {
    const QMetaType type = s.other->metaType();
    // These types have no decoder here, so the value is taken as text and converted. For an int
    // property "42" gives 42, while "abc" or a blank text gives the type's null variant.
    QVariant text(QString::fromUtf8(value, length));
    *s.other = cModelProperty::Convert(text, type) ? text : QVariant(type);
    return;
  }
  }
}
