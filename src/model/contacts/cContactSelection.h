#pragma once

#include "db/cUniTableModelSelection.h"

#include <memory>

class cModelID;

// Entries of the contact history (table contacts), in the order of the query: newest first,
// contacts not yet sent last. An entry is the record the class of table contacts makes from its
// row, or a plain record of the row while no class is registered for it.
class cContactSelection : public cUniTableModelSelection
{
public:
  cContactSelection();

  // The contacts of a person, job or company unit (vw_contacts_list by the partner's column).
  static std::shared_ptr<cContactSelection> NewInstanceForContactpartner(const cModelID& partner);
  // The contacts of a company unit and of the jobs in it.
  static std::shared_ptr<cContactSelection> NewInstanceForCompanyUnit(const cID& unitId);
  // The contacts of every unit of a company and of the jobs in them.
  static std::shared_ptr<cContactSelection> NewInstanceForCompany(const cID& companyId);

private:
  void AddRows(const QString& sql);
};
