/*
 * Registers the entry class for jobs_verteiler and ties it to its member column and 0, the place
 * of jobs before persons and company units.
 */
#include "model/verteiler/cJobVerteilerEintrag.h"

#include "model/cModelRegistration.h"
#include "model/jobs/cJob.h"
#include "model/verteiler/cVerteiler.h"

namespace {
const cModelRegistration<cJobVerteilerEintrag> registration(QStringLiteral("jobs_verteiler"), ModelMadeBy::IDAndRow);
}

cJobVerteilerEintrag::cJobVerteilerEintrag() : cVerteilerEintrag(Kind{"jobs_verteiler", "jobs_id", 0}) {}

std::shared_ptr<cJobVerteilerEintrag> cJobVerteilerEintrag::NewInstance(cJob& member, cVerteiler& list)
{
  return Make<cJobVerteilerEintrag>(member, list);
}
