#include "cCompanyUnitAnschrift.h"

#include "AddressLines.h"
#include "AdressenPrefMode.h"
#include "foundation/StringExtensions.h"

#include <QStringList>

namespace {
const QString kHeadOfficeName = QStringLiteral("Zentrale");
}

cCompanyUnitAnschrift::cCompanyUnitAnschrift(IF_CompanyUnitAnschriftSource& unit)
{
  if (unit.AdressenPrefModes_ID() == AdressenPrefMode::kManual) {
    mAsString = unit.AnschriftManuell();
    return;
  }
  mCompanyBezeichnung = unit.CompanyName();
  mCompanyUnitBezeichnung = unit.Bezeichnung(false);
  const std::shared_ptr<const cAdresse> address = unit.Adresse();
  if (!address) {
    // The typed block serves when there is nothing to write to.
    mAsString = unit.AnschriftManuell();
    return;
  }
  InitWithAdresse(address);
  // Each name one line of the block, also when it was stored with a line break.
  QStringList lines{StringExtensions::SingleLine(mCompanyBezeichnung)};
  if (mCompanyUnitBezeichnung.compare(kHeadOfficeName, Qt::CaseInsensitive) != 0)
    lines << StringExtensions::SingleLine(mCompanyUnitBezeichnung);
  lines << address->stringValue();
  mAsString = lines.join(AddressLines::kLineEnd);
}
