#pragma once

#include "model/cModelProperties.h"

#include <QVariant>

// Properties over a record's member fields and accessors, so that edit controls reach them by
// name:   AddMemberProperty<cCompany>(properties, QStringLiteral("mVerlag"), &cCompany::mVerlag);
namespace MemberProperties {

template <class Record>
Record& As(const cModel& record)
{
  return const_cast<Record&>(static_cast<const Record&>(record));
}

template <class Record, class Value>
void AddMemberProperty(cModelProperties& properties, const QString& name, Value Record::*member)
{
  properties.Computed(
    name, QMetaType::fromType<Value>(),
    [member](const cModel& r) { return QVariant::fromValue(As<Record>(r).*member); },
    [member](cModel& r, const QVariant& v) { As<Record>(r).*member = v.value<Value>(); });
}

// get: a callable on the record answering the value; set: a callable taking the record and the
// value, or nullptr for a read-only property.
template <class Record, class Value, class Get, class Set>
void AddAccessorProperty(cModelProperties& properties, const QString& name, Get get, Set set)
{
  cModelProperty::Setter setter;
  if constexpr (!std::is_same_v<Set, std::nullptr_t>)
    setter = [set](cModel& r, const QVariant& v) { set(As<Record>(r), v.value<Value>()); };
  properties.Computed(
    name, QMetaType::fromType<Value>(),
    [get](const cModel& r) { return QVariant::fromValue(Value(get(As<Record>(r)))); }, setter);
}

}  // namespace MemberProperties
