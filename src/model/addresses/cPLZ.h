#pragma once

#include <QString>
#include <QStringList>

// One postcode lookup: the city and the region of a postcode in a country, as the address
// windows fill their fields from it.
class cPLZ
{
public:
  // Both texts as typed; the country is a name such as "Deutschland" (or "D", "BRD").
  cPLZ(const QString& plz, const QString& country) : mPlz(plz), mCountry(country) {}

  // Empty, or the city and the region of the first place the server knows for the postcode.
  // An empty country asks nothing. Database failures pass to the caller.
  QStringList getOrtAndRegion() const;

  // Why the postcode cannot be stored, as a German sentence; empty when it can. A German postcode
  // (the country "Deutschland" or one of its short forms) has five digits; other countries' forms
  // are taken as they are, and so is no postcode.
  static QString Problem(const QString& plz, const QString& country);

private:
  QString mPlz;
  QString mCountry;
};
