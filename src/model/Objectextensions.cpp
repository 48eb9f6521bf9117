/*
 * Reaches a record's fields by name, through its property table for the property and through its
 * Value for the text.
 */
#include "model/Objectextensions.h"

#include "model/cModel.h"
#include "model/cModelProperties.h"

namespace Objectextensions {

const cModelProperty* getPropertyForName(const cModel& record, const QString& name)
{
  return record.Properties().Find(name);
}

QString stringValueString(const cModel& record, const QString& name) { return record.Value(name).toString(); }

}  // namespace Objectextensions
