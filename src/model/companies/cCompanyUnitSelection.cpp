#include "model/companies/cCompanyUnitSelection.h"

#include "model/companies/cCompanyUnit.h"

cCompanyUnitSelection::cCompanyUnitSelection() : cUniTableModelSelection(cCompanyUnit::kTableName()) {}

cCompanyUnitSelection::cCompanyUnitSelection(cIDList ids) : cUniTableModelSelection(std::move(ids), QString()) {}

std::shared_ptr<cCompanyUnit> cCompanyUnitSelection::getUnitForIndex(qint64 index) const
{
  return std::dynamic_pointer_cast<cCompanyUnit>(getModelForIndex(index));
}

std::vector<std::shared_ptr<cCompanyUnit>> cCompanyUnitSelection::Units() const
{
  std::vector<std::shared_ptr<cCompanyUnit>> units;
  for (const ModelPtr& model : Values())
    if (auto unit = std::dynamic_pointer_cast<cCompanyUnit>(model))
      units.push_back(std::move(unit));
  return units;
}
