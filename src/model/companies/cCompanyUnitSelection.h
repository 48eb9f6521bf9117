#pragma once

#include "db/cUniTableModelSelection.h"

#include <memory>
#include <vector>

class cCompanyUnit;

// Loaded company units, in the order they were added.
class cCompanyUnitSelection : public cUniTableModelSelection
{
public:
  cCompanyUnitSelection();
  // The units of the ids, read in one statement from vw_companyunits_detail.
  explicit cCompanyUnitSelection(cIDList ids);

  // The unit at the zero-based position; none outside the selection.
  std::shared_ptr<cCompanyUnit> getUnitForIndex(qint64 index) const;
  std::vector<std::shared_ptr<cCompanyUnit>> Units() const;
  // Units have no sub-selections.
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) const { return nullptr; }
};
