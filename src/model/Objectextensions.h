#pragma once

#include <QString>

class cModel;
class cModelProperty;

// Finding a record's property by name at run time: model-bound controls, selections and exports
// reach the fields this way.
namespace Objectextensions {
// The first property whose name matches without regard to letter case; none when no property
// matches.
const cModelProperty* getPropertyForName(const cModel& record, const QString& name);
// The named property's value as text; NilObjectException when no property matches.
QString stringValueString(const cModel& record, const QString& name);
}  // namespace Objectextensions
