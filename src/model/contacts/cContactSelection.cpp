/*
 * Builds sets of contacts from three sources: the history of a record, the delivery records of a
 * sending, and new contacts for a set of partners. A history runs from HistorySQL through a select
 * to NewInstanceForHistoryRows, which stores rows with a valid id in mRows and gives their members
 * a row number; evMakeModels later turns such numbers into records. The other two paths hand
 * finished records to AddModel and leave mRows null. The member methods need not know the
 * difference, since they reach records through the base class.
 */
#include "model/contacts/cContactSelection.h"

#include "db/DB.h"
#include "db/cCompactRows.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "model/cModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/IF_EMailSending.h"
#include "model/contacts/cContact.h"

namespace {
const QString kContacts = QStringLiteral("contacts");

// The history query of a record by its table; empty for a table that has no history.
QString historySQL(const QString& table, const cID& id)
{
  const QString number = id.getAsSQLFriendlyString();
  // Table names match in any letter case. A person with the id 42 gives "... where
  // personen_id=42"; a job reads the same view by another column.
  if (table.compare(QLatin1String("personen"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Select * from vw_contacts_list where personen_id=") + number;
  if (table.compare(QLatin1String("jobs"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Select * from vw_contacts_list where jobs_id=") + number;
  if (table.compare(QLatin1String("companyunits"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Select * from vw_contacts_list_company where companyunits_id=") + number;
  if (table.compare(QLatin1String("companies"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Select * from f_company_get_contacts(") + number + QLatin1Char(')');
  // The empty text is a signal: NewInstanceForContactpartner tests for it and then leaves the
  // database alone.
  return QString();
}
}  // namespace

cContactSelection::cContactSelection() : cUniTableModelSelection(kContacts) {}

// Defaulted here and not in the header, where cCompactRows is only declared: destroying mRows
// needs the complete type.
cContactSelection::~cContactSelection() = default;

// Loading ---------------------------------------------------------------------------------------

QString cContactSelection::HistorySQL(cModel& record)
{
  // A record that was never saved has no contacts; asking would only draw an id for it.
  if (record.IsNew())
    return QString();
  const cModelID id = record.ModelId(true);
  return historySQL(id.TableName(), id.ID());
}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForContactpartner(cModel& record)
{
  const QString sql = HistorySQL(record);
  if (sql.isEmpty())
    return std::make_shared<cContactSelection>();
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, cTable(kContacts), 0);
  // A select that gives no record set ends like a record without a history, in an empty selection
  // and not in a null pointer.
  return rows ? NewInstanceForHistoryRows(*rows) : std::make_shared<cContactSelection>();
}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForHistoryRows(cRecordSet& rows)
{
  auto selection = std::make_shared<cContactSelection>();
  // A result that is not above 0 counts as no id column; every row then takes the branch that
  // makes its record at once.
  const int idColumn = rows.getOneBasedColumnNumberForColumnName(QStringLiteral("id"));
  // Must stand before the loop, because Append below stores into it. The selection owns these rows
  // for as long as members may still have to be made from them.
  selection->mRows = std::make_unique<cCompactRows>(rows);
  for (; !rows.isEOF(); rows.moveNext()) {
    // A row without an id would draw one for its record: that record is made now, as a record
    // set makes it.
    const std::optional<cID> id = idColumn > 0 ? rows.getAsId(idColumn) : std::nullopt;
    if (!id || !id->IsValid()) {
      selection->AddModel(cContact::NewInstance(rows));
      continue;
    }
    // Append's result is the number under which evMakeModels finds the row again. The member is
    // known by its id text alone until somebody asks for the record.
    selection->AddModelMadeOnDemand(cModelID(cTable(kContacts), *id).stringValue(), selection->mRows->Append(rows));
    // No record exists yet that could supply the id, so it is entered here by hand.
    selection->IDList().Append(*id);
  }
  return selection;
}

std::vector<cModelSelection::ModelPtr> cContactSelection::evMakeModels(const std::vector<qint64>& sources) const
{
  // Slot i belongs to sources[i], so the result has the length of the request from the start. A
  // slot that gets no record stays null.
  std::vector<ModelPtr> made(sources.size());
  if (!mRows)
    return made;
  // Shows the stored rows in the order of sources: for {4, 0} the first record comes from row 4
  // and the second from row 0.
  cRecordSet rows(*mRows, sources, cTable(kContacts));
  for (size_t i = 0; i < made.size() && rows.IsOnValidPostion(); ++i, rows.moveNext())
    made[i] = cContact::NewInstance(rows);
  return made;
}

QString cContactSelection::SQLForEmailSending(qint64 sendingId, bool onlySent, bool onlyUnsent)
{
  // The detail view, not the table: it names each partner and its address, and masks the
  // salutation of a person anonymised for the user.
  QString sql =
    QStringLiteral("select c.* from vw_contacts_detail c where c.emailsendings_id=") + QString::number(sendingId);
  // The else makes the two flags exclusive. For sending 7 with only onlyUnsent set, the text ends
  // in "c.emailsendings_id=7 and datetimesentonat is null".
  if (onlySent)
    sql += QStringLiteral(" and datetimesentonat is not null");
  else if (onlyUnsent)
    sql += QStringLiteral(" and datetimesentonat is null");
  return sql;
}

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceForEmailSendingFromDatabase(IF_EMailSending& sending,
                                                                                             bool onlySent,
                                                                                             bool onlyUnsent)
{
  auto selection = std::make_shared<cContactSelection>();
  // AddRows makes the records at once, so this selection has no stored rows and asks nothing of
  // evMakeModels for them.
  selection->AddRows(SQLForEmailSending(sending.EMailSendingModelID().getIDAsInteger(), onlySent, onlyUnsent));
  return selection;
}

void cContactSelection::AddRows(const QString& sql)
{
  // The rows may come from a view, but the records belong to the selection's own table, which is
  // why Table() is passed along.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, Table(), 0);
  if (!rows)
    return;
  for (; !rows->isEOF(); rows->moveNext())
    AddModel(cContact::NewInstance(*rows));
}

// New contacts ----------------------------------------------------------------------------------

std::shared_ptr<cContactSelection> cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(
  const cContactPartnerSelection& recipients, qint64 contactType)
{
  auto selection = std::make_shared<cContactSelection>();
  for (const cContactPartnerSelection::PartnerPtr& recipient : recipients.getAsArray())
    selection->AddModel(cContact::New(nullptr, recipient, contactType));
  return selection;
}

std::shared_ptr<cContactSelection>
cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelectionAndEmailSending(
  const cContactPartnerSelection* recipients, IF_EMailSending& sending)
{
  auto selection = std::make_shared<cContactSelection>();
  // Leaves before prefetch, so a missing set reserves no ids.
  if (!recipients)
    return selection;
  const std::vector<cContactPartnerSelection::PartnerPtr> partners = recipients->getAsArray();
  // Reserved from the size of the array that the loop walks, so each partner has its own index:
  // with three partners the indexes 0, 1 and 2 are used. Taking the count from elsewhere could
  // leave the two out of step.
  const cModelIDSelection ids = cModelIDSelection::prefetch(kContacts, int(partners.size()));
  for (size_t i = 0; i < partners.size(); ++i)
    selection->AddModel(cContact::NewForEMailSending(partners[i], sending, ids.getModelIDForIndex(int(i))));
  return selection;
}

// Members ---------------------------------------------------------------------------------------

cContactSelection::ContactPtr cContactSelection::getContactForIndex(qint64 index) const
{
  // The cast passes a null pointer through and gives null for a model that is no contact, so
  // callers must test the result.
  return std::dynamic_pointer_cast<cContact>(getModelForIndex(index));
}

cContactSelection::ContactPtr cContactSelection::getContactForModelId(const cModelID& id) const
{
  return std::dynamic_pointer_cast<cContact>(getModelForModelId(id));
}

std::vector<cContactSelection::ContactPtr> cContactSelection::getAsArray() const
{
  std::vector<ContactPtr> contacts;
  // Count() is an upper bound, as a model that is no contact is left out. The returned pointers
  // keep all these records alive while the caller holds the array.
  contacts.reserve(size_t(Count()));
  for (const ModelPtr& model : Values())
    if (ContactPtr contact = std::dynamic_pointer_cast<cContact>(model))
      contacts.push_back(std::move(contact));
  return contacts;
}

std::shared_ptr<cContactPartnerSelection> cContactSelection::ContactPartnerSelection() const
{
  auto partners = std::make_shared<cContactPartnerSelection>();
  // Nothing here looks for repeats: two contacts of one partner pass it to AddModel twice, and
  // keeping it once is left to the set.
  for (const ContactPtr& contact : getAsArray())
    if (std::shared_ptr<cContactPartner> partner = contact->ContactPartner())
      partners->AddModel(partner);
  return partners;
}

void cContactSelection::RemoveAlreadySent()
{
  // Downwards, so that the positions still to visit stay where they are.
  for (qint64 index = Count() - 1; index >= 0; --index) {
    // Held by value, so the record lives on until RemoveModel has returned.
    const ModelPtr model = getModelForIndex(index);
    const auto contact = std::dynamic_pointer_cast<cContact>(model);
    if (contact && contact->HasBeenSentAlready())
      RemoveModel(model);
  }
}

cContactSelection::ContactPtr cContactSelection::getContactForContactPartnerModelID(const cModelID& partner) const
{
  for (const ContactPtr& contact : getAsArray()) {
    const std::optional<cModelID> id = contact->ContactPartnerModelID();
    // The ids are compared as text in any letter case. A contact without a partner has no id and
    // is passed over; among several matches the earliest member wins.
    if (id && id->stringValue().compare(partner.stringValue(), Qt::CaseInsensitive) == 0)
      return contact;
  }
  return nullptr;
}
