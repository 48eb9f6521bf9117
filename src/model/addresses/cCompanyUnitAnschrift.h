#pragma once

#include "cAnschrift.h"

// What the block of a company unit reads of the unit.
class IF_CompanyUnitAnschriftSource
{
public:
  virtual ~IF_CompanyUnitAnschriftSource() = default;
  virtual qint64 AdressenPrefModes_ID() = 0;
  virtual QString AnschriftManuell() const = 0;
  // The display name of the unit's company; NilObjectException for a unit without company.
  virtual QString CompanyName() = 0;
  virtual QString Bezeichnung(bool singleLine) const = 0;
  // The address to write to by the unit's mode (its complete stored P.O. box or house address),
  // or no object.
  virtual std::shared_ptr<const cAdresse> Adresse() = 0;
};

// A company unit's block: in the manual mode the typed block; otherwise the company name, the
// unit name (left out for the head office "Zentrale") and the address to write to, or, without
// such an address, the typed block.
class cCompanyUnitAnschrift : public cAnschrift
{
public:
  explicit cCompanyUnitAnschrift(IF_CompanyUnitAnschriftSource& unit);

protected:
  bool evIsInComplete() const override { return mAsString.isEmpty(); }
  QString evStringvalue() const override { return mAsString; }

private:
  QString mCompanyBezeichnung;
  QString mCompanyUnitBezeichnung;
  QString mAsString;
};
