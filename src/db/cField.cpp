/*
 * Turns typed values into fields by pairing a column name with finished SQL text. Each factory
 * leaves the text to the formatter of its type; only the two date factories decide on NULL
 * themselves.
 */
#include "cField.h"

#include "cModelID.h"
#include "foundation/BooleanExtensions.h"
#include "foundation/DateExtensions.h"
#include "foundation/DoubleExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"

cField cField::Text(const QString& name, const QString& value)
{
  return cField(name, StringExtensions::getAsSQLFriendlyString(value));
}

cField cField::Integer(const QString& name, qint64 value, bool zeroIsNull)
{
  return cField(name, IntegerExtensions::getAsSQLFriendlyString(value, zeroIsNull));
}

cField cField::Double(const QString& name, double value)
{
  return cField(name, DoubleExtensions::getAsSQLFriendlyString(value));
}

cField cField::Boolean(const QString& name, bool value)
{
  return cField(name, BooleanExtensions::getAsSQLfriendlyString(value));
}

cField cField::Date(const QString& name, const QDate& value)
{
  // An invalid date, such as a default-constructed QDate, becomes the keyword NULL and never
  // reaches the formatter. DateTime does the same but passes false as the flag.
  return cField(name, value.isValid() ? DateExtensions::getAsSQLFriendlyString(value, true) : QStringLiteral("NULL"));
}

cField cField::DateTime(const QString& name, const QDateTime& value)
{
  return cField(name, value.isValid() ? DateExtensions::getAsSQLFriendlyString(value, false) : QStringLiteral("NULL"));
}

cField cField::Reference(const QString& name, const cModelID& value)
{
  return cField(name, value.getAsSQLFriendlyString());
}
