/*
 * Decides from the country text alone whether an address is German, by comparing the trimmed text
 * with a fixed list of forms.
 */
#include "cAdresse.h"

#include "foundation/StringExtensions.h"

#include <QStringList>

bool cAdresse::IsGermanCountry(const QString& country)
{
  static const QStringList kGermanForms{QStringLiteral("D"), QStringLiteral("BRD"), QStringLiteral("D-"),
                                        QStringLiteral("Deutschland")};
  return StringExtensions::IsAnyOf(country.trimmed(), kGermanForms);
}

bool cAdresse::IsNonGermanAddress() const
{
  const QString country = mCountry.trimmed();
  // The empty country is tested apart because IsGermanCountry answers false for it.
  return !country.isEmpty() && !IsGermanCountry(country);
}
