#include "mail/cEMailSending.h"

#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"
#include "model/MemberProperties.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"

namespace {
const cModelRegistration<cEMailSending> registration(cEMailSending::kTableName(), ModelMadeBy::IDAndRow);

const QString kEmailTemplates = QStringLiteral("emailtemplates");

std::optional<cID> idOrNone(const std::optional<cID>& id) { return id && id->getAsInteger() != 0 ? id : std::nullopt; }

cField idField(const QString& column, const std::optional<cID>& id)
{
  return cField(column, idOrNone(id) ? id->getAsSQLFriendlyString() : QStringLiteral("NULL"));
}
}  // namespace

const QString& cEMailSending::kTableName()
{
  static const QString name = QStringLiteral("emailsendings");
  return name;
}

std::optional<cTable> cEMailSending::evGetTable() const { return cTable(kTableName()); }

std::shared_ptr<cEMailSending> cEMailSending::New(const std::shared_ptr<cModel>& emailTemplate)
{
  const std::shared_ptr<cEMailSending> sending = cModel::CreateNew<cEMailSending>();
  // The id is drawn now: the delivery records name the sending before its row is written.
  sending->ModelId(true);
  sending->mEmailTemplate = emailTemplate;
  if (emailTemplate)
    sending->mEmailTemplateId = emailTemplate->ModelId(true).ID();
  return sending;
}

std::shared_ptr<cEMailSending> cEMailSending::NewInstance(const cID& id) { return cModel::Load<cEMailSending>(id); }

const cModelProperties& cEMailSending::evGetProperties() const
{
  using namespace MemberProperties;
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddMemberProperty<cEMailSending>(p, QStringLiteral("mTracked"), &cEMailSending::mTracked);
    AddAccessorProperty<cEMailSending, qint64>(
      p, QStringLiteral("mCustomers_id"),
      [](cEMailSending& s) { return s.mCustomers_id ? s.mCustomers_id->getAsInteger() : 0; },
      [](cEMailSending& s, qint64 v) { s.setCustomersID(cID(v, false)); });
    return p;
  }();
  return properties;
}

std::shared_ptr<cModel> cEMailSending::EmailTemplate()
{
  if (!mEmailTemplate && idOrNone(mEmailTemplateId) && cModelRegistry::Find(kEmailTemplates))
    mEmailTemplate = cModel::NewInstance(kEmailTemplates, mEmailTemplateId, false);
  return mEmailTemplate;
}

std::optional<cID> cEMailSending::CustomersID() const { return idOrNone(mCustomers_id); }

void cEMailSending::setCustomersID(const std::optional<cID>& customer) { mCustomers_id = idOrNone(customer); }

QString cEMailSending::evBezeichnung(bool singleLine) const
{
  return mEmailTemplate ? mEmailTemplate->Bezeichnung(singleLine) : mEmailTemplateSubject;
}

bool cEMailSending::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  mEmailTemplateId = idOrNone(row.getAsId(QStringLiteral("emailtemplate_id")));
  mEmailTemplate.reset();
  mCustomers_id = idOrNone(row.getAsId(QStringLiteral("customers_id")));
  mTracked = row.getAsBoolean(QStringLiteral("tracked"));
  if (row.hasField(QStringLiteral("sentonat")))
    mSentOnAt = row.dateValue(QStringLiteral("sentonat"));
  if (row.hasField(QStringLiteral("emailtemplate_subject")))
    mEmailTemplateSubject = row.stringValue(QStringLiteral("emailtemplate_subject"));
  return true;
}

std::vector<cField> cEMailSending::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  fields.push_back(idField(QStringLiteral("emailtemplate_id"), mEmailTemplateId));
  fields.push_back(cField::Boolean(QStringLiteral("tracked"), mTracked));
  fields.push_back(idField(QStringLiteral("customers_id"), mCustomers_id));
  // Left out while not sent, so that a change leaves the stored time alone. With its time of
  // day: two sends on one day stay apart.
  if (mSentOnAt)
    fields.push_back(cField::DateTime(QStringLiteral("sentonat"), *mSentOnAt));
  return fields;
}

std::shared_ptr<cContactSelection> cEMailSending::getContacts(bool onlyUnsent, bool useLoaded)
{
  if (mContacts && useLoaded) {
    auto selection = std::make_shared<cContactSelection>();
    for (const cContactSelection::ContactPtr& contact : mContacts->getAsArray())
      if (!onlyUnsent || !contact->HasBeenSentAlready())
        selection->AddModel(contact);
    return selection;
  }
  mContacts = cContactSelection::NewInstanceForEmailSendingFromDatabase(*this, false, onlyUnsent);
  return mContacts;
}

void cEMailSending::removeContact(const std::shared_ptr<cContact>& contact)
{
  if (mContacts && contact)
    mContacts->RemoveModel(contact);
}
