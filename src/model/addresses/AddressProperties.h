#pragma once

#include "model/cModelProperties.h"

#include <QString>
#include <QVariant>

// The text parts of an address as properties that edit controls reach by name.
template <class Address>
void AddTextPart(cModelProperties& properties, const QString& name, const QString& (Address::*get)() const,
                 void (Address::*set)(const QString&))
{
  properties.Computed(
    name, QMetaType::fromType<QString>(),
    [get](const cModel& record) { return QVariant((static_cast<const Address&>(record).*get)()); },
    [set](cModel& record, const QVariant& value) { (static_cast<Address&>(record).*set)(value.toString()); });
}
