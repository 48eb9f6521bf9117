#pragma once

#include "db/cUniTableModelSelection.h"

#include <memory>

class cCompanyType;

// Loaded company types, in the order they were added: what the company-type pickers hand back.
class cCompanyTypesSelection : public cUniTableModelSelection
{
public:
  cCompanyTypesSelection();

  // The type at the zero-based position; none outside the selection.
  std::shared_ptr<cCompanyType> getCompanyTypeForIndex(qint64 index) const;
  std::shared_ptr<cCompanyType> getCompanyTypeForModelId(const cModelID& id) const;
  // A company-type selection has no sub-selections.
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) const { return nullptr; }
};
