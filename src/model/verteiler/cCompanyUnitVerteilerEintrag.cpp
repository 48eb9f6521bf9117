/*
 * Registers the entry class for companyunits_verteiler during static initialisation and ties it to
 * its table, its member column and 2, the place of company units after jobs and persons; Make
 * builds an entry from unit and list.
 */
#include "model/verteiler/cCompanyUnitVerteilerEintrag.h"

#include "model/cModelRegistration.h"
#include "model/companies/cCompanyUnit.h"
#include "model/verteiler/cVerteiler.h"

namespace {
const cModelRegistration<cCompanyUnitVerteilerEintrag> registration(QStringLiteral("companyunits_verteiler"),
                                                                    ModelMadeBy::IDAndRow);
}

cCompanyUnitVerteilerEintrag::cCompanyUnitVerteilerEintrag()
  : cVerteilerEintrag(Kind{"companyunits_verteiler", "companyunits_id", 2})
{}

std::shared_ptr<cCompanyUnitVerteilerEintrag> cCompanyUnitVerteilerEintrag::NewInstance(cCompanyUnit& member,
                                                                                        cVerteiler& list)
{
  return Make<cCompanyUnitVerteilerEintrag>(member, list);
}
