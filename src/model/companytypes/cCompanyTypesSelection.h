#pragma once

#include "db/cUniTableModelSelection.h"

#include <functional>
#include <memory>

class cCompanyType;

// Loaded company types, in the order they were added: what the company-type pickers hand back.
class cCompanyTypesSelection : public cUniTableModelSelection
{
public:
  cCompanyTypesSelection();

  // The one company type the user picks in the editable company-type picker at the mouse
  // pointer; none when the user cancelled (or no picker is installed).
  static std::shared_ptr<cCompanyType> NewInstancePickedByUser();
  using Picker = std::function<std::shared_ptr<cCompanyType>()>;
  // The application installs the window; the records live below it.
  static void setPicker(Picker picker);

  // The type at the zero-based position; none outside the selection.
  std::shared_ptr<cCompanyType> getCompanyTypeForIndex(qint64 index) const;
  std::shared_ptr<cCompanyType> getCompanyTypeForModelId(const cModelID& id) const;
  // A company-type selection has no sub-selections.
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) const { return nullptr; }
};
