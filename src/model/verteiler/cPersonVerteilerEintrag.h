#pragma once

#include "model/verteiler/cVerteilerEintrag.h"

class cPerson;

// The membership of one personen row in one distribution list (table personen_verteiler).
class cPersonVerteilerEintrag : public cVerteilerEintrag
{
public:
  // A new, unsaved entry; cUserPermissionViolationException when the user may not create entries
  // (the user has been told).
  static std::shared_ptr<cPersonVerteilerEintrag> NewInstance(cPerson& member, cVerteiler& list);

  // Records live in shared pointers: make entries with NewInstance or cModel's makers.
  cPersonVerteilerEintrag();
  const cID& PersonID() const { return MemberID(); }
};
