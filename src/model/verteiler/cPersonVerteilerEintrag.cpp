/*
 * Registers the entry class for personen_verteiler and ties it to its member column and 1, the
 * place of persons between jobs and company units; Make builds the entry itself.
 */
#include "model/verteiler/cPersonVerteilerEintrag.h"

#include "model/cModelRegistration.h"
#include "model/persons/cPerson.h"
#include "model/verteiler/cVerteiler.h"

namespace {
const cModelRegistration<cPersonVerteilerEintrag> registration(QStringLiteral("personen_verteiler"),
                                                               ModelMadeBy::IDAndRow);
}

cPersonVerteilerEintrag::cPersonVerteilerEintrag() : cVerteilerEintrag(Kind{"personen_verteiler", "personen_id", 1}) {}

std::shared_ptr<cPersonVerteilerEintrag> cPersonVerteilerEintrag::NewInstance(cPerson& member, cVerteiler& list)
{
  return Make<cPersonVerteilerEintrag>(member, list);
}
