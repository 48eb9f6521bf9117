#pragma once

#include "cPOBoxAddressVirtual.h"

// A real P.O. box: stored (read from a row) or new (not yet stored).
class cPOBoxAddress : public cPOBoxAddressVirtual
{
public:
  cPOBoxAddress() = default;
  cPOBoxAddress(const QString& postfach, const QString& plz, const QString& city, const QString& country);

  // Stores the four texts unchanged.
  void Init(const QString& postfach, const QString& plz, const QString& city, const QString& country);

  // The placeholder postcode that the box rules treat as missing.
  static constexpr QStringView kUnknownPLZ = u"?????";

protected:
  // Complete with a box line alone; without one, postcode and city are needed and the postcode
  // must not be the placeholder.
  bool evIsIncomplete() const override;
  // The box line (with "Postfach " in front unless it begins with a box word), an empty line,
  // postcode and city (the city alone without a postcode) and, abroad, the country as stored.
  QString evStringvalue() const override;
  // 0 for another real box with equal box line, postcode and city (letter case aside; the
  // country takes no part), -1 for anything else.
  int evOperatorCompare(const cAdresse* other) const override;
  QString evGetOrt() const override { return mPOBoxCity; }
};
