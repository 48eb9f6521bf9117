#pragma once

#include "model/verteiler/cVerteilerEintrag.h"

class cJob;

// The membership of one jobs row in one distribution list (table jobs_verteiler).
class cJobVerteilerEintrag : public cVerteilerEintrag
{
public:
  // A new, unsaved entry; cUserPermissionViolationException when the user may not create entries
  // (the user has been told).
  static std::shared_ptr<cJobVerteilerEintrag> NewInstance(cJob& member, cVerteiler& list);

  // Records live in shared pointers: make entries with NewInstance or cModel's makers.
  cJobVerteilerEintrag();
  const cID& JobsId() const { return MemberID(); }
};
