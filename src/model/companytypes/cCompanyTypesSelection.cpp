/*
 * Narrows the generic records of the base selection to company types, and keeps one process-wide
 * picker that the application installs before a pick can return anything.
 */
#include "model/companytypes/cCompanyTypesSelection.h"

#include "model/companytypes/cCompanyType.h"

cCompanyTypesSelection::cCompanyTypesSelection() : cUniTableModelSelection(cCompanyType::kTableName()) {}

std::shared_ptr<cCompanyType> cCompanyTypesSelection::getCompanyTypeForIndex(qint64 index) const
{
  return std::dynamic_pointer_cast<cCompanyType>(getModelForIndex(index));
}

std::shared_ptr<cCompanyType> cCompanyTypesSelection::getCompanyTypeForModelId(const cModelID& id) const
{
  return std::dynamic_pointer_cast<cCompanyType>(getModelForModelId(id));
}

namespace {
cCompanyTypesSelection::Picker& picker()
{
  // Built on first use, so installing a picker works even during static initialization.
  static cCompanyTypesSelection::Picker installed;
  return installed;
}
}  // namespace

std::shared_ptr<cCompanyType> cCompanyTypesSelection::NewInstancePickedByUser()
{
  // Calling an empty std::function would throw std::bad_function_call.
  return picker() ? picker()() : nullptr;
}

void cCompanyTypesSelection::setPicker(Picker installed) { picker() = std::move(installed); }
