/*
 * Collects departments from SQL rows or from a picker window the application has installed. The
 * three lookups by person, company and unit differ only in their statement; OfRows runs it and
 * turns the rows into cRessort records. Their columns keep the names cRessort reads from a row,
 * and the statements end in "order by 1", which is the name, so rows arrive sorted. The picker is
 * one function shared by the whole process, set through setPicker and called by
 * NewInstancePickedByUser.
 */
#include "model/ressorts/cRessortSelection.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/ressorts/cRessort.h"

cRessortSelection::cRessortSelection() : cUniTableModelSelection(cRessort::kTableName()) {}

std::shared_ptr<cRessortSelection> cRessortSelection::OfRows(const QString& sql)
{
  auto selection = std::make_shared<cRessortSelection>();
  // A null result is treated like one without rows, so callers get an empty selection and not a
  // null pointer.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, cRessort::kTableName(), 0);
  for (; rows && !rows->isEOF(); rows->moveNext())
    selection->AddModel(cRessort::NewInstance(*rows));
  return selection;
}

// In the three statements the creator of a link is joined from the left, as the caller may see
// persons, so that a link whose creator was deleted (or was nobody) still shows and can be removed.

std::shared_ptr<cRessortSelection> cRessortSelection::NewInstanceForPerson(const cID& personId)
{
  const QString p = personId.getAsSQLConditionString();
  // A UNION matches columns by position, so the three parts must list the same columns in the same
  // order. It drops rows that are equal in every column: two jobs of the person in one unit give
  // that unit's link once. A department linked through two tables still gives two rows, as
  // via_tablename differs.
  return OfRows(
    QStringLiteral("Select r.name,r.parent_id,'personen_ressorts' as via_tablename,f_personen_getfullname(p) as "
                   "create_user,pr.created_on_at, r.id from personen_ressorts pr join ressorts r on pr.personen_id=") +
    p +
    QStringLiteral(" and r.id=pr.ressorts_id left join vw_personen_masked p on p.id=pr.personen_create_id UNION "
                   "Select r.name,r.parent_id,'companyunits_ressorts' as via_tablename,f_personen_getfullname(p) as "
                   "create_user,cr.created_on_at, r.id from ressorts r join companyunits_ressorts cr on "
                   "cr.ressorts_id=r.id join jobs j on j.companyunits_id=cr.companyunits_id and j.personen_id=") +
    p +
    QStringLiteral(" left join vw_personen_masked p on p.id=cr.personen_create_id UNION "
                   "Select r.name,r.parent_id,'jobs_ressorts' as via_tablename,f_personen_getfullname(p) as "
                   "create_user,jr.created_on_at, r.id from ressorts r join jobs_ressorts jr on "
                   "jr.ressorts_id=r.id join jobs j on j.id=jr.jobs_id and  j.personen_id=") +
    p + QStringLiteral(" left join vw_personen_masked p on p.id=jr.personen_create_id order by 1"));
}

std::shared_ptr<cRessortSelection> cRessortSelection::NewInstanceForCompanyID(const cID& companyId)
{
  const QString c = companyId.getAsSQLConditionString();
  // There is no via_tablename here, so ViaTableName() of these departments stays empty.
  return OfRows(
    QStringLiteral("Select r.name,r.parent_id,f_personen_getfullname(p) as create_user,cr.created_on_at,r.id from "
                   "ressorts r join companyunits_ressorts cr on r.id=cr.ressorts_id join companyunits cu on "
                   "cr.companyunits_id=cu.id and cu.companies_id=") +
    c +
    QStringLiteral(" left join vw_personen_masked p on p.id=cr.personen_create_id UNION "
                   "Select r.name,r.parent_id,f_personen_getfullname(p) as create_user,cr.created_on_at,r.id from "
                   "ressorts r join companies_ressorts cr on r.id=cr.ressorts_id and cr.companies_id=") +
    c + QStringLiteral(" left join vw_personen_masked p on p.id=cr.personen_create_id order by 1"));
}

std::shared_ptr<cRessortSelection> cRessortSelection::NewInstanceForCompanyUnitID(const cID& unitId)
{
  const QString u = unitId.getAsSQLConditionString();
  // The second part goes from the unit to its company through companyunits, which brings in the
  // company's own links but not those of its other units.
  return OfRows(
    QStringLiteral("Select r.name,r.parent_id,f_personen_getfullname(p) as create_user,cur.created_on_at "
                   ",r.id from ressorts r join companyunits_ressorts cur on cur.companyunits_id=") +
    u +
    QStringLiteral(" and r.id=cur.ressorts_id  left join vw_personen_masked p on p.id=cur.personen_create_id "
                   "UNION "
                   "Select r.name,r.parent_id,f_personen_getfullname(p) as create_user,cpr.created_on_at "
                   ",r.id from ressorts r join companies_ressorts cpr on r.id=cpr.ressorts_id join "
                   "companyunits cu on cu.companies_id=cpr.companies_id and cu.id=") +
    u + QStringLiteral(" left join vw_personen_masked p on p.id=cpr.personen_create_id order by 1"));
}

std::shared_ptr<cRessort> cRessortSelection::getRessortForIndex(qint64 index) const
{
  // The cast gives null both for a missing model and for one that is no cRessort.
  return std::dynamic_pointer_cast<cRessort>(getModelForIndex(index));
}

std::shared_ptr<cRessort> cRessortSelection::getRessortForModelId(const cModelID& id) const
{
  return std::dynamic_pointer_cast<cRessort>(getModelForModelId(id));
}

std::vector<std::shared_ptr<cRessort>> cRessortSelection::getAsArray() const
{
  std::vector<std::shared_ptr<cRessort>> ressorts;
  ressorts.reserve(size_t(Count()));
  for (qint64 i = 0; i < Count(); ++i)
    ressorts.push_back(getRessortForIndex(i));
  return ressorts;
}

namespace {
cRessortSelection::Picker& picker()
{
  // A static inside the function is built at the first call, so setPicker works even when it runs
  // during the start-up of another source file.
  static cRessortSelection::Picker installed;
  return installed;
}
}  // namespace

std::shared_ptr<cRessortSelection> cRessortSelection::NewInstancePickedByUser()
{
  // Two cases end in the empty selection below: no picker is installed, or the picker returned
  // null.
  std::shared_ptr<cRessortSelection> picked = picker() ? picker()() : nullptr;
  return picked ? picked : std::make_shared<cRessortSelection>();
}

void cRessortSelection::setPicker(Picker installed) { picker() = std::move(installed); }
