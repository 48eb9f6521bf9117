/*
 * Writes the select for one company's units and wraps it in a tree record set. The short and the
 * detailed form both carry parent_id, the column the class names as its tree's parent field.
 */
#include "cCompanyUnitRecordSet.h"

#include "cModelID.h"

QString cCompanyUnitRecordSet::SQLForCompanyID(const cModelID& companyId, bool detail)
{
  const QString columns =
    detail ? QStringLiteral("*")
           : QStringLiteral("name,HausAdressen_city,hassubs,parent_id,parent_model_id,opensubs,level,id");
  const QString view = detail ? QStringLiteral("vw_companyunits_detail") : QStringLiteral("vw_companyunits_list");
  // Ordering by parent_id puts siblings together, and PostgreSQL sorts units with a NULL parent
  // last; the order among siblings is left open.
  const QString sql = QStringLiteral("Select ") + columns + QStringLiteral(" from ") + view +
                      QStringLiteral(" where companies_id=") + companyId.ID().getAsSQLConditionString() +
                      QStringLiteral(" order by parent_id");
  return sql;
}

std::shared_ptr<cCompanyUnitRecordSet> cCompanyUnitRecordSet::NewInstanceForCompanyID(const cModelID& companyId,
                                                                                      bool detail)
{
  return std::shared_ptr<cCompanyUnitRecordSet>(new cCompanyUnitRecordSet(SQLForCompanyID(companyId, detail)));
}
