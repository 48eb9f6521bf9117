/*
 * Keeps labelled values in one vector and finds them by position or by label, where the position
 * written as text is also the identifier addValue answers. A whole list can travel inside a
 * QVariant as a property value, and From unpacks it again after Holds has checked the type.
 */
#include "platform/AddressBookMultiValue.h"

#include "foundation/IllegalCastException.h"

QVariant AddressBookMultiValue::valueAtIndex(quint32 index) const
{
  // The index is unsigned, so one comparison covers the range; a position past the end answers a
  // null value.
  return index < mEntries.size() ? mEntries[index].value : QVariant();
}

QString AddressBookMultiValue::labelAtIndex(quint32 index) const
{
  return index < mEntries.size() ? mEntries[index].label : QString();
}

QVariant AddressBookMultiValue::valueForLabel(const QString& label) const
{
  for (const Entry& entry : mEntries)
    if (entry.label.compare(label, Qt::CaseInsensitive) == 0)
      return entry.value;
  return {};
}

QString AddressBookMultiValue::addValue(const QVariant& value, const QString& label)
{
  mEntries.push_back({label, value});
  // The size is taken after the append, so the third value added answers "2".
  return QString::number(mEntries.size() - 1);
}

bool AddressBookMultiValue::operator==(const AddressBookMultiValue& other) const
{
  if (mEntries.size() != other.mEntries.size())
    return false;
  for (std::size_t i = 0; i < mEntries.size(); ++i)
    if (mEntries[i].label != other.mEntries[i].label || mEntries[i].value != other.mEntries[i].value)
      return false;
  return true;
}

bool AddressBookMultiValue::Holds(const QVariant& value)
{
  // Asks for the exact type, not for convertibility, so a null QVariant fails too.
  return value.metaType() == QMetaType::fromType<AddressBookMultiValue>();
}

AddressBookMultiValue AddressBookMultiValue::From(const QVariant& value)
{
  if (!Holds(value))
    throw IllegalCastException(QStringLiteral("Der Wert ist keine Liste mit Etiketten."));
  return value.value<AddressBookMultiValue>();
}
