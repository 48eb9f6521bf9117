#pragma once

#include "db/cUniTableModelSelection.h"

#include <functional>
#include <memory>
#include <vector>

class cID;
class cRessort;

// Departments of one person, company or company unit, read from the link tables at one moment
// (a snapshot: later changes are not followed), or the departments a user picked. Each department
// stands once, in name order; a department reached through several links carries the link read
// last: its link table (for persons), its creator's name and its time. Links whose creator no
// longer exists are listed too, without a creator's name.
class cRessortSelection : public cUniTableModelSelection
{
public:
  cRessortSelection();

  // The person's own departments, those of its jobs and those of the units of its jobs.
  static std::shared_ptr<cRessortSelection> NewInstanceForPerson(const cID& personId);
  // The company's own departments and those of all its units.
  static std::shared_ptr<cRessortSelection> NewInstanceForCompanyID(const cID& companyId);
  // The unit's own departments and those of its company, not those of other units.
  static std::shared_ptr<cRessortSelection> NewInstanceForCompanyUnitID(const cID& unitId);

  // The departments the user ticks in the department tree window: never null, empty when none
  // was ticked or the user cancelled (or no window is installed).
  static std::shared_ptr<cRessortSelection> NewInstancePickedByUser();
  using Picker = std::function<std::shared_ptr<cRessortSelection>()>;
  // The application installs the window; the records live below it.
  static void setPicker(Picker picker);

  // The department at the zero-based position; none outside the selection.
  std::shared_ptr<cRessort> getRessortForIndex(qint64 index) const;
  std::shared_ptr<cRessort> getRessortForModelId(const cModelID& id) const;
  // The departments in order.
  std::vector<std::shared_ptr<cRessort>> getAsArray() const;
  // A department selection has no sub-selections.
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) const { return nullptr; }

private:
  static std::shared_ptr<cRessortSelection> OfRows(const QString& sql);
};
