#pragma once

#include "cAdresse.h"

#include <memory>

class cRecordSet;

// A post-office-box address (a row of the table postfachadressen): the box line as typed,
// postcode, city and country. The parts are read and written unchanged. Every box is a stored
// or new cPOBoxAddress or the null P.O. box cPOBoxAddressNULL.
class cPOBoxAddressVirtual : public cAdresse
{
public:
  const QString& POBox() const { return mPOBox; }
  void setPOBox(const QString& value) { mPOBox = value; }
  const QString& POBoxPLZ() const { return mPOBoxPLZ; }
  void setPOBoxPLZ(const QString& value) { mPOBoxPLZ = value; }
  const QString& POBoxCity() const { return mPOBoxCity; }
  void setPOBoxCity(const QString& value) { mPOBoxCity = value; }
  const QString& Country() const { return mCountry; }
  void setCountry(const QString& value) { mCountry = value; }

  static const QString& kTableName();
  // Whether this is the null P.O. box, which stands for a missing one.
  virtual bool IsNullPOBoxAddress() const { return false; }

  // The box of an owner's row: the null P.O. box when the column <prefix>postfachadressen_id is
  // missing or holds 0 or 1, otherwise the stored box read from the row (under the prefix
  // postfachadressen_ when the prefix is empty).
  static std::shared_ptr<cPOBoxAddressVirtual> NewInstanceForRecordSet(cRecordSet& row, const QString& prefix);
  // The null P.O. box when the box line and the postcode are both empty (city and country alone
  // make no box), otherwise a new box of the four texts, which asks the right to create one
  // (cUserPermissionViolationException).
  static std::shared_ptr<cPOBoxAddressVirtual> NewInstanceForData(const QString& postfach, const QString& plz,
                                                                  const QString& city, const QString& country);

protected:
  cPOBoxAddressVirtual() = default;

  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;

  QString mPOBox;
  QString mPOBoxPLZ;
  QString mPOBoxCity;
};
