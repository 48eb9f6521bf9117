/*
 * Builds the table of properties that a record class offers by name, and reads, converts and
 * writes single values through it. The chained calls that declare properties all end in add(),
 * which enters the name in two hashes that map it to an index in mProperties. Stored properties
 * also get a slot number, which Value() and SetValue() pass on to the record, while computed ones
 * go through their functions. Declare everything before handing out pointers from Find(), because
 * they point into the vector.
 */
#include "model/cModelProperties.h"

#include "model/cModel.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

QVariant cModelProperty::Value(const cModel& record) const
{
  return IsStored() ? record.storedValue(mSlot) : mGetter(record);
}

bool cModelProperty::SetValue(cModel& record, const QVariant& value) const
{
  // Access is not asked here: a ReadOnlyColumn property is stored, so its value in the record can
  // be set like that of a Column.
  if (IsStored()) {
    QVariant converted = value;
    if (!Convert(converted, mType))
      return false;
    record.setStoredValue(mSlot, converted);
    return true;
  }
  if (!mSetter)
    return false;
  // The setter gets a value already converted to mType, so it need not check for other types
  // itself.
  QVariant converted = value;
  if (!Convert(converted, mType))
    return false;
  mSetter(record, converted);
  return true;
}

bool cModelProperty::Convert(QVariant& value, QMetaType type)
{
  // Blank text counts as no value unless the target is text: "  " becomes a null date for a QDate
  // property but stays "  " for a QString one.
  if (!value.isValid() || (type.id() != QMetaType::QString && value.metaType().id() == QMetaType::QString &&
                           value.toString().trimmed().isEmpty())) {
    value = QVariant(type);
    return true;
  }
  if (value.metaType() == type)
    return true;
  // QVariant::convert() overwrites its variant even when it fails, so the attempt runs on a copy
  // and the caller's value survives a false result.
  QVariant converted = value;
  if (!converted.convert(type))
    return false;
  value = std::move(converted);
  return true;
}

cModelProperties& cModelProperties::Text(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<QString>(), access);
}

cModelProperties& cModelProperties::Integer(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<qint64>(), access);
}

cModelProperties& cModelProperties::Double(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<double>(), access);
}

cModelProperties& cModelProperties::Boolean(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<bool>(), access);
}

cModelProperties& cModelProperties::Date(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<QDate>(), access);
}

cModelProperties& cModelProperties::DateTime(const QString& name, cModelProperty::Access access)
{
  return Stored(name, QMetaType::fromType<QDateTime>(), access);
}

cModelProperties& cModelProperties::Stored(const QString& name, QMetaType type, cModelProperty::Access access)
{
  // A slot together with Access::Computed would contradict itself: Value() would read the store,
  // yet IsReadOnly() would report true for want of a setter.
  if (access == cModelProperty::Access::Computed)
    throw std::logic_error("a stored property cannot be computed");
  cModelProperty property = make(name, type, access);
  cModelProperties& properties = add(std::move(property));
  // The slot is given only after add() has accepted the name, so a duplicate that throws leaves
  // mStoredCount and mStoredTypes in step. Slots count stored properties only: after two stored
  // and one computed property, the next stored one has index 3 but slot 2.
  mProperties.back().mSlot = mStoredCount++;
  mStoredTypes.push_back(type);
  return properties;
}

cModelProperties& cModelProperties::Computed(const QString& name, QMetaType type, cModelProperty::Getter getter,
                                             cModelProperty::Setter setter)
{
  // mSlot stays -1, which is how Value() and SetValue() know to use the functions.
  cModelProperty property = make(name, type, cModelProperty::Access::Computed);
  property.mGetter = std::move(getter);
  property.mSetter = std::move(setter);
  return add(std::move(property));
}

cModelProperty cModelProperties::make(const QString& name, QMetaType type, cModelProperty::Access access)
{
  cModelProperty property;
  property.mName = name;
  property.mType = type;
  property.mAccess = access;
  return property;
}

cModelProperties& cModelProperties::add(cModelProperty property)
{
  const QString folded = property.mName.toCaseFolded();
  // Names are unique within a class and its bases; a second one could never be found.
  if (mByFoldedName.contains(folded))
    throw std::logic_error("property declared twice: " + property.mName.toStdString());
  // Both hashes take the size before the push_back, which is the index the new property is about
  // to get.
  mByName.insert(property.mName, int(mProperties.size()));
  mByFoldedName.insert(folded, int(mProperties.size()));
  mProperties.push_back(std::move(property));
  return *this;
}

const cModelProperty* cModelProperties::Find(const QString& name) const
{
  // The spelling of the declaration is the common case and needs no case folding.
  auto found = mByName.constFind(name);
  if (found == mByName.cend()) {
    found = mByFoldedName.constFind(name.toCaseFolded());
    if (found == mByFoldedName.cend())
      return nullptr;
  }
  return &mProperties[size_t(*found)];
}
