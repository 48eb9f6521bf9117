#include "model/contacts/cContactSelection.h"

#include "db/DB.h"
#include "db/SQLIdentifiers.h"
#include "db/cModelID.h"
#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"
#include "model/cGenericModel.h"

namespace {
const QString kContacts = QStringLiteral("contacts");
}  // namespace

cContactSelection::cContactSelection() : cUniTableModelSelection(kContacts) {}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForContactpartner(const cModelID& partner)
{
  auto selection = std::make_shared<cContactSelection>();
  // The partner's column is named after its table (personen_id, jobs_id, companyunits_id).
  selection->AddRows(QStringLiteral("Select * from vw_contacts_list where ") +
                     SQLIdentifiers::Quoted(partner.TableName().toLower() + QStringLiteral("_id")) + QLatin1Char('=') +
                     partner.getAsSQLFriendlyString());
  return selection;
}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForCompanyUnit(const cID& unitId)
{
  auto selection = std::make_shared<cContactSelection>();
  selection->AddRows(QStringLiteral("Select * from vw_contacts_list_company where companyunits_id=") +
                     unitId.getAsSQLFriendlyString());
  return selection;
}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForCompany(const cID& companyId)
{
  auto selection = std::make_shared<cContactSelection>();
  selection->AddRows(QStringLiteral("Select * from f_company_get_contacts(") + companyId.getAsSQLFriendlyString() +
                     QLatin1Char(')'));
  return selection;
}

void cContactSelection::AddRows(const QString& sql)
{
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, Table(), 0);
  if (!rows)
    return;
  for (; !rows->isEOF(); rows->moveNext()) {
    std::shared_ptr<IF_Model> contact = cModelRegistry::NewInstanceFromRow(kContacts, *rows);
    if (!contact)
      contact = cGenericModel::FromRow(*rows, Table());
    AddModel(contact);
  }
}
