#pragma once

#include "cPOBoxAddressVirtual.h"

// A real P.O. box: stored (read from a row) or new (not yet stored).
class cPOBoxAddress : public cPOBoxAddressVirtual
{
public:
  // An empty object that a row fills (cModel::FromRow). cModel::CreateNew makes a new box: it
  // asks the right to create one and draws its id.
  cPOBoxAddress() = default;
  // A new box of the four texts (cModel::CreateNew, then Init).
  static std::shared_ptr<cPOBoxAddress> NewInstance(const QString& postfach, const QString& plz, const QString& city,
                                                    const QString& country);

  // A box made by the record base's new-record step, unlike a house address.
  using cPOBoxAddressVirtual::Constructor;
  void Constructor() { cModel::Constructor(); }

  // Stores the four texts unchanged.
  void Init(const QString& postfach, const QString& plz, const QString& city, const QString& country);

  // The placeholder postcode that the box rules treat as missing.
  static constexpr QStringView kUnknownPLZ = u"?????";

protected:
  // The id from <prefix>id, the country when the row has it, box line, postcode and city (which
  // must be there).
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  // id, plz, postfach, city: the country is never written.
  std::vector<cField> evGetDBFields() const override;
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
