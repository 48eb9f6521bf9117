#pragma once

#include "db/cUniTableModelSelection.h"

#include <memory>
#include <optional>
#include <vector>

class cJob;
class cRecordSet;

// Loaded jobs, in the order they were added: the jobs of a company or of a company unit.
class cJobSelection : public cUniTableModelSelection
{
public:
  cJobSelection();

  // Every job of the company, from one query, without loading persons or units.
  static std::shared_ptr<cJobSelection> NewInstanceForCompanyID(const cID& companyId);
  // The jobs of rows of that query (cJobsRecordSet::SQLForCompanyID) read elsewhere.
  static std::shared_ptr<cJobSelection> NewInstanceForRows(cRecordSet& rows);
  // Every job of the company unit.
  static std::shared_ptr<cJobSelection> NewInstanceForCompanyUnitID(const cID& unitId);
  // Every job of the person, oldest first.
  static std::shared_ptr<cJobSelection> NewInstanceForPersonID(const cID& personId);

  // The job at the zero-based position; none outside the selection.
  std::shared_ptr<cJob> getJobForIndex(qint64 index) const;
  std::shared_ptr<cJob> getJobForModelId(const cModelID& id) const;
  std::vector<std::shared_ptr<cJob>> Jobs() const;
  // The first full-time job, or none.
  std::optional<cID> getFullTimeJobID() const;
  // Jobs have no sub-selections.
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) const { return nullptr; }

private:
  // The jobs of the detail view's rows that meet the condition (which may end in an order).
  static std::shared_ptr<cJobSelection> OfDetailRows(const QString& condition);
  void AddRows(cRecordSet& rows);
};
