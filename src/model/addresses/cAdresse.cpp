#include "cAdresse.h"

#include "foundation/StringExtensions.h"

#include <QStringList>

bool cAdresse::IsNonGermanAddress() const
{
  const QString country = mCountry.trimmed();
  if (country.isEmpty())
    return false;
  static const QStringList kGermanForms{QStringLiteral("D"), QStringLiteral("BRD"), QStringLiteral("D-"),
                                        QStringLiteral("Deutschland")};
  return !StringExtensions::IsAnyOf(country, kGermanForms);
}
