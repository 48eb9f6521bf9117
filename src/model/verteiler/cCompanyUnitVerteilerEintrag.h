#pragma once

#include "model/verteiler/cVerteilerEintrag.h"

class cCompanyUnit;

// The membership of one companyunits row in one distribution list (table companyunits_verteiler).
class cCompanyUnitVerteilerEintrag : public cVerteilerEintrag
{
public:
  // A new, unsaved entry; cUserPermissionViolationException when the user may not create entries
  // (the user has been told).
  static std::shared_ptr<cCompanyUnitVerteilerEintrag> NewInstance(cCompanyUnit& member, cVerteiler& list);

  // Records live in shared pointers: make entries with NewInstance or cModel's makers.
  cCompanyUnitVerteilerEintrag();
};
