#pragma once

#include <QString>

// SQL form of Booleans.
namespace BooleanExtensions {

QString getAsSQLfriendlyString(bool value);

}  // namespace BooleanExtensions
