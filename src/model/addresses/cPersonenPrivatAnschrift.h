#pragma once

#include "cAnschrift.h"

class cHouseAddressVirtual;

// What the block of a person's private address reads of the person.
class IF_PersonAnschriftSource
{
public:
  virtual ~IF_PersonAnschriftSource() = default;
  virtual qint64 AdressenPrefModes_ID() = 0;
  virtual QString AnschriftManuell() const = 0;
  virtual QString getAnredeAdresse() = 0;
  virtual QString Bezeichnung(bool singleLine) const = 0;
  virtual QString Vorname() const = 0;
  virtual QString Nachname() const = 0;
  // Never no object: the null house address when the person has none.
  virtual std::shared_ptr<cHouseAddressVirtual> HouseAddress() = 0;
};

// A person's private address: in the automatic and the house-address mode the salutation and
// the name on one line, then the house address; in the manual mode the typed block; otherwise
// empty.
class cPersonenPrivatAnschrift : public cAnschrift
{
public:
  explicit cPersonenPrivatAnschrift(IF_PersonAnschriftSource& person);

protected:
  // Incomplete without salutation or name. The house address itself is not asked: only the
  // null address, through its text, makes the block incomplete.
  bool evIsInComplete() const override { return mPersonenAdressAnrede.isEmpty() || mPersonenBezeichnung.isEmpty(); }
  QString evStringvalue() const override { return mAsString; }

private:
  QString mPersonenAdressAnrede;
  QString mPersonenBezeichnung;
  QString mAsString;
};
