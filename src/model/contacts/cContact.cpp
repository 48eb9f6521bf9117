/*
 * Maps one contact-history entry between its database row, its in-memory record and the fields a
 * save writes. A row passes through ListedOf first, so history lists and full records read the
 * shared columns by the same code. The direction flag mInbound decides which of the two sides is
 * the partner, and reading, saving and swapping all depend on it being set before the partner's
 * id. Ids of the sides are held at once, while their records are looked up on first use. Saving
 * starts in evGetDBFields, which refuses a contact without a usable partner before it builds any
 * field.
 */
#include "model/contacts/cContact.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "db/cUniTableModelSelection.h"
#include "foundation/IllegalCastException.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/Cacheable.h"
#include "model/MemberProperties.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/cRecordNotFoundException.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/IF_EMailSending.h"

namespace {
// An object at namespace scope, so its constructor registers the class with its table during
// static initialisation and no code has to call it.
const cModelRegistration<cContact> registration(cContact::kTableName(), ModelMadeBy::IDAndRow);

const QString kPersonen = QStringLiteral("personen");

// None while no user is logged in; callers have to cope with that.
std::optional<cModelID> currentUserModelID()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user ? user->UserModelID() : std::nullopt;
}

std::optional<cID> currentUserPersonID()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user ? user->PersonID() : std::nullopt;
}

// NULL and 0 both stand for no id.
std::optional<cID> idOrNone(const std::optional<cID>& id) { return id && id->getAsInteger() != 0 ? id : std::nullopt; }

// None and 0 become the SQL word NULL instead of leaving the column out, so that clearing a
// reference in the record also clears it in a stored row.
cField idField(const QString& column, const std::optional<cID>& id)
{
  return cField(column, idOrNone(id) ? id->getAsSQLFriendlyString() : QStringLiteral("NULL"));
}

// The partner column a table name chooses; empty for a table that is no partner's.
QString partnerColumnOf(const QString& table)
{
  // The comparison ignores case but the answer is built from the literal: "Jobs" and "JOBS" both
  // give "jobs_id". A table outside these three falls through to the empty string, which
  // evMandatoryFieldsAreMissing takes as having no partner.
  for (const char* partnerTable : {"jobs", "personen", "companyunits"})
    if (table.compare(QLatin1String(partnerTable), Qt::CaseInsensitive) == 0)
      return QLatin1String(partnerTable) + QStringLiteral("_id");
  return QString();
}
}  // namespace

const QString& cContact::kTableName()
{
  // A local static is built on first use, so the name is ready even when the registration above
  // asks for it during static initialisation.
  static const QString name = QStringLiteral("contacts");
  return name;
}

std::optional<cTable> cContact::evGetTable() const { return cTable(kTableName()); }

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cContact> cContact::NewInstance(cRecordSet& row) { return cModel::FromRow<cContact>(row); }

std::shared_ptr<cContact> cContact::NewInstance(const cModelID& id)
{
  // Only the number of the given id counts. Its table is replaced by contacts, so an id that names
  // another table still loads the contact with that number.
  return cModel::Load<cContact>(cModelID(cTable(kTableName()), id.ID()));
}

std::shared_ptr<cContact> cContact::New(const std::shared_ptr<cContactPartner>& sender,
                                        const std::shared_ptr<cContactPartner>& receiver, qint64 type)
{
  const std::shared_ptr<cContact> contact = cModel::CreateNew<cContact>();
  // Id and record are set together, since Sender() returns a record it holds without comparing it
  // with the id. Without a sender the user's id from evInitDefaultValues stands.
  if (sender) {
    contact->mSender = sender;
    contact->mSenderModelID = sender->ModelId(true);
  }
  if (receiver) {
    contact->mReceiver = receiver;
    contact->mReceiverModelID = receiver->ModelId(true);
    contact->mContactPartnerName = receiver->Bezeichnung(false);
  }
  contact->mContactTypeId = type;
  // A delivery record of type 6 must start without a sent time, because HasBeenSentAlready() looks
  // at nothing else: a time set here would make a message still waiting count as sent.
  if (type != kRelavoEMail)
    contact->mDateTimeSentOnAt = QDateTime::currentDateTime();
  return contact;
}

std::shared_ptr<cContact> cContact::NewForEMailSending(const std::shared_ptr<cContactPartner>& partner,
                                                       IF_EMailSending& sending, const std::optional<cModelID>& id)
{
  // Made by hand and not through CreateNew, because the reserved id has to be in place before
  // Constructor() runs.
  auto contact = std::make_shared<cContact>();
  // A reserved id is taken before the new-record step, which then draws none.
  if (id && id->looksValid())
    contact->setId(id->ID());
  contact->Constructor();
  if (partner) {
    contact->mReceiver = partner;
    contact->mReceiverModelID = partner->ModelId(true);
    contact->mContactPartnerName = partner->Bezeichnung(true);
    // Address and salutation are taken from the partner as they are now. The salutation is saved
    // with the contact as anrede_brief; the address is not among the fields evGetDBFields writes
    // and lives in this record only.
    contact->mEmailAddresse = partner->getEmailAddress();
    contact->mBriefanrede = partner->Briefanrede();
  }
  contact->mInbound = false;
  // Asking for the sending's id may draw it when the sending is new, so the contact can refer to a
  // sending that has not been saved yet.
  contact->mEmailSendingsID = sending.EMailSendingModelID().ID();
  contact->mCustomers_id = idOrNone(sending.EMailSendingCustomersID());
  contact->mContactTypeId = kRelavoEMail;
  contact->setBezeichnung(sending.EMailSendingBezeichnung(false));
  return contact;
}

std::shared_ptr<cModel> cContact::evGetEmptyClone() { return cModel::CreateNew<cContact>(); }

void cContact::evInitDefaultValues()
{
  mDateTimeSentOnAt.reset();
  mContactTypeId = kContact;
  mCustomers_id.reset();
  // Outgoing by default, which makes the user's side the sender and leaves the receiver as the
  // partner. Until a receiver is set, evMandatoryFieldsAreMissing refuses the save.
  mInbound = false;
  // The sender is the logged-in user's person or job; its record is made when first asked for.
  mSenderModelID = currentUserModelID();
  // A record resolved for an earlier sender is dropped; otherwise Sender() would go on returning
  // it beside the new id.
  mSender.reset();
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cContact::evGetProperties() const
{
  using namespace MemberProperties;
  // Built once on the first call and shared by all contacts. The accessors therefore capture
  // nothing and get the record they work on as an argument.
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddAccessorProperty<cContact, QString>(
      p, QStringLiteral("mBezeichnung"), [](cContact& c) { return c.Bezeichnung(false); },
      [](cContact& c, const QString& v) { c.setBezeichnung(v); });
    AddMemberProperty<cContact>(p, QStringLiteral("mNotiz"), &cContact::mNotiz);
    AddMemberProperty<cContact>(p, QStringLiteral("mBriefanrede"), &cContact::mBriefanrede);
    AddMemberProperty<cContact>(p, QStringLiteral("mContactTypeId"), &cContact::mContactTypeId);
    AddMemberProperty<cContact>(p, QStringLiteral("mInbound"), &cContact::mInbound);
    AddMemberProperty<cContact>(p, QStringLiteral("mVisibleOnlyToCurUser"), &cContact::mVisibleOnlyToCurUser);
    // Bound as a plain number in which 0 means no company: none reads as 0, and writing 0 ends as
    // none again through setCustomersID.
    AddAccessorProperty<cContact, qint64>(
      p, QStringLiteral("mCustomers_id"),
      [](cContact& c) { return c.mCustomers_id ? c.mCustomers_id->getAsInteger() : 0; },
      [](cContact& c, qint64 v) { c.setCustomersID(cID(v, false)); });
    // Without a sent time the getter answers a null QVariant that still has the type QDateTime.
    // The setter turns an invalid or unconvertible value back into none, so clearing the field in
    // a window clears the sent time.
    p.Computed(
      QStringLiteral("mDateTimeSentOnAt"), QMetaType::fromType<QDateTime>(),
      [](const cModel& r) {
        const std::optional<QDateTime>& when = As<cContact>(r).mDateTimeSentOnAt;
        return when ? QVariant(*when) : QVariant(QMetaType::fromType<QDateTime>());
      },
      [](cModel& r, const QVariant& v) {
        const QDateTime when = v.toDateTime();
        As<cContact>(r).mDateTimeSentOnAt = when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
      });
    return p;
  }();
  return properties;
}

std::optional<cID> cContact::CustomersID() const { return idOrNone(mCustomers_id); }

void cContact::setCustomersID(const std::optional<cID>& customer) { mCustomers_id = idOrNone(customer); }

// The member may hold 0 after a row was read (see evInitWithRecordSet); callers get none for it.
std::optional<cID> cContact::EmailSendingsID() const { return idOrNone(mEmailSendingsID); }

bool cContact::MarkHandedOver(const QDateTime& when)
{
  // A contact without a valid id has no row to stamp, so no statement is sent.
  if (!Id().IsValid())
    return false;
  // Its own statement: the record's other fields (the sent time above all) stay as they are. Sent
  // again after a lost connection it sets the same time again.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("update contacts set handedovertoclientat = ") +
    StringExtensions::getAsSQLFriendlyString(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
    QStringLiteral("::timestamp where id = ") + QString::number(Id().getAsInteger()) + QStringLiteral(" returning id"));
  // "returning id" yields a row only when the update met one. An empty result means that no
  // contact with this id was there to update, and mHandedOverAt keeps its former value.
  if (!rows || rows->isEOF())
    return false;
  mHandedOverAt = when;
  return true;
}

QString cContact::HandedOverOn(const QString& day) { return kHandedOver + QStringLiteral(" am ") + day; }

QString cContact::UncertainSince(const QString& day) { return kUncertain + QStringLiteral(" seit ") + day; }

// Must rank the three times exactly as shownDay does, or a list would put the words of one state
// beside the day of another. Unsent, handed over on 3 March and uncertain since 5 March gives 5
// March here, and shownDay("05.03.2026") then answers "Zustellung ungewiss seit 05.03.2026".
std::optional<QDateTime> cContact::Listed::shownMoment() const
{
  // A record that may have been mailed after its draft went out says so: it is the later news.
  if (sentOnAt)
    return sentOnAt;
  return uncertainAt ? uncertainAt : handedOverAt;
}

QString cContact::Listed::shownDay(const QString& day) const
{
  if (sentOnAt)
    return day;
  // The day is the caller's text and is not checked against the times; it has to come from
  // shownMoment(). With none of the three times set it is ignored.
  if (uncertainAt)
    return UncertainSince(day);
  return handedOverAt ? HandedOverOn(day) : kNotSent;
}

// Goes through listed(), so that a record and a list row written from Listed alone follow one
// ranking.
std::optional<QDateTime> cContact::ShownMoment() const { return listed().shownMoment(); }

QString cContact::ShownDay(const QString& day) const { return listed().shownDay(day); }

// Reading a row ---------------------------------------------------------------------------------

cContact::Listed cContact::ListedOf(cRecordSet& row)
{
  // Sent time, name and type are read without a test, so a view used here is expected to have
  // those columns. The others are optional: a view without them leaves the defaults of Listed. For
  // the recording user create_user wins over personen_create_name.
  Listed listed;
  listed.sentOnAt = row.dateValue(QStringLiteral("datetimesentonat"));
  if (row.hasField(QStringLiteral("handedovertoclientat")))
    listed.handedOverAt = row.dateValue(QStringLiteral("handedovertoclientat"));
  if (row.hasField(QStringLiteral("deliveryuncertainat")))
    listed.uncertainAt = row.dateValue(QStringLiteral("deliveryuncertainat"));
  listed.name = row.stringValue(QStringLiteral("name"));
  const std::optional<cID> type = row.getAsId(QStringLiteral("contacttype_id"));
  listed.typeId = type ? type->getAsInteger() : 0;
  if (row.hasField(QStringLiteral("customersname")))
    listed.customersName = row.stringValue(QStringLiteral("customersname"));
  if (row.hasField(QStringLiteral("create_user")))
    listed.createUser = row.stringValue(QStringLiteral("create_user"));
  else if (row.hasField(QStringLiteral("personen_create_name")))
    listed.createUser = row.stringValue(QStringLiteral("personen_create_name"));
  return listed;
}

cContact::Listed cContact::listed() const
{
  // Filled by position, so the order must match the declaration of Listed. The three times share
  // one type, as do the three texts, and swapping two of them would compile without a warning.
  return {mDateTimeSentOnAt, mHandedOverAt,  mDeliveryUncertainAt, Bezeichnung(false),
          mCreateUser,       mCustomersName, mContactTypeId};
}

bool cContact::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  Listed listed = ListedOf(row);
  mDateTimeSentOnAt = listed.sentOnAt;
  // Tested again although ListedOf has tested it: for a missing column listed holds only an empty
  // default, and copying that would wipe what the record already knows.
  if (row.hasField(QStringLiteral("handedovertoclientat")))
    mHandedOverAt = listed.handedOverAt;
  if (row.hasField(QStringLiteral("deliveryuncertainat")))
    mDeliveryUncertainAt = listed.uncertainAt;
  setBezeichnung(listed.name);
  mContactTypeId = listed.typeId;
  if (row.hasField(QStringLiteral("customersname")))
    mCustomersName = std::move(listed.customersName);
  if (row.hasField(QStringLiteral("create_user")) || row.hasField(QStringLiteral("personen_create_name")))
    mCreateUser = std::move(listed.createUser);
  if (row.hasField(QStringLiteral("notiz")))
    mNotiz = row.stringValue(QStringLiteral("notiz"));
  if (row.hasField(QStringLiteral("emailsourcedocument_id")))
    mEmailsourcedocumentId = idOrNone(row.getAsId(QStringLiteral("emailsourcedocument_id")));
  if (row.hasField(QStringLiteral("anrede_brief")))
    mBriefanrede = row.stringValue(QStringLiteral("anrede_brief"));
  mEmailSendingsID = row.getAsId(QStringLiteral("emailsendings_id"));
  // 0 instead of none marks that the row was read. evGetDBFields writes emailsendings_id only when
  // this member is set, so a contact read from a row writes NULL here, while a new one outside a
  // sending leaves the column out.
  if (!mEmailSendingsID)
    mEmailSendingsID = cID(0, false);
  // Has to come before the partner's id is set, because setContactPartnerModelID picks the side by
  // mInbound. With inbound true, a partner "personen 12" becomes the sender; read in the other
  // order it could land on the receiver.
  mInbound = row.getAsBoolean(QStringLiteral("inbound"));
  if (row.hasField(QStringLiteral("contactpartner_modelid")))
    setContactPartnerModelID(row.getAsModelId(QStringLiteral("contactpartner_modelid")));
  if (row.hasField(QStringLiteral("externcontactpartnername")))
    mContactPartnerName = row.stringValue(QStringLiteral("externcontactpartnername"));
  if (row.hasField(QStringLiteral("customers_id")))
    mCustomers_id = idOrNone(row.getAsId(QStringLiteral("customers_id")));
  mStoredVisibleOnlyToPersonID.reset();
  mVisibleOnlyToCurUser = false;
  if (row.hasField(QStringLiteral("visible_only_to_person_id"))) {
    // The stored owner is kept apart from the flag. The flag alone is false both for a public
    // contact and for one private to somebody else, and VisibleOnlyToPersonToWrite has to tell
    // these two apart.
    mStoredVisibleOnlyToPersonID = idOrNone(row.getAsId(QStringLiteral("visible_only_to_person_id")));
    const std::optional<cID> me = currentUserPersonID();
    mVisibleOnlyToCurUser = mStoredVisibleOnlyToPersonID && me && *mStoredVisibleOnlyToPersonID == *me;
  }
  // Read after externcontactpartnername, so this name wins when a row has both.
  if (row.hasField(QStringLiteral("f_contacts_get_contactpartner_name")))
    mContactPartnerName = row.stringValue(QStringLiteral("f_contacts_get_contactpartner_name"));
  if (row.hasField(QStringLiteral("f_contactpartner_getemailaddress")))
    mEmailAddresse =
      std::make_shared<cEMailAddress>(row.stringValue(QStringLiteral("f_contactpartner_getemailaddress")), QString());
  // For an incoming contact the receiver is the organisation's side, taken to be the person who
  // recorded it. For an outgoing one the receiver is the partner set above and must not be
  // replaced.
  if (mInbound && row.hasField(QStringLiteral("personen_create_id")))
    if (const std::optional<cID> creator = idOrNone(row.getAsId(QStringLiteral("personen_create_id"))))
      mReceiverModelID = cModelID(kPersonen, *creator);
  return true;
}

// Writing ---------------------------------------------------------------------------------------

std::optional<cID> cContact::VisibleOnlyToPersonToWrite() const
{
  // Worked cases: a contact private to person 7 and saved by person 3 keeps 7. Saved by 7 with the
  // flag off it gives none, so NULL is written and the contact becomes public. A public contact
  // saved by 3 with the flag on becomes private to 3. Without a logged-in user a stored owner
  // stays.
  const std::optional<cID> me = currentUserPersonID();
  // Another person's private contact stays theirs: only its owner publishes it or hands it on, so
  // an administrator's save neither makes it public nor takes it over.
  if (mStoredVisibleOnlyToPersonID && !(me && *me == *mStoredVisibleOnlyToPersonID))
    return mStoredVisibleOnlyToPersonID;
  return mVisibleOnlyToCurUser ? me : std::nullopt;
}

bool cContact::evMandatoryFieldsAreMissing(bool tellUser)
{
  const std::optional<cModelID> partner = ContactPartnerModelID();
  // An id alone is not enough: its table must be one of the three that have a partner column.
  // evGetDBFields relies on this, as it would otherwise write a field with an empty column name.
  if (partner && partner->looksValid() && !partnerColumnOf(partner->TableName()).isEmpty())
    return false;
  if (tellUser)
    UIStuff::gMessage(mInbound
                        ? QStringLiteral("Der Kontakt hat keinen Absender und kann so nicht gespeichert werden.")
                        : QStringLiteral("Der Kontakt hat keinen Empfänger und kann so nicht gespeichert werden."),
                      QString(), QStringLiteral("Ok"));
  return true;
}

std::vector<cField> cContact::evGetDBFields() const
{
  // The constness is cast away because finding the partner may store the sender's id on the way
  // (see SenderModelID). While the stored state is only being noted, the check below shows no
  // message, but it still throws.
  auto& self = const_cast<cContact&>(*this);
  // A contact without a partner would be written without to_table and partner column, and
  // nobody would learn that it names no one: it is refused before anything is written.
  if (self.evMandatoryFieldsAreMissing(!IsNotingStoredState()))
    throw cUserCancelledException();
  // Dereferenced without a test, since the check above has thrown when there is no partner.
  const cModelID partner = *self.ContactPartnerModelID();

  std::vector<cField> fields;
  const cModelID own = self.ModelId(false);
  if (own.looksValid())
    fields.push_back(cField::Integer(QStringLiteral("id"), own.getIDAsInteger()));
  fields.push_back(cField::Boolean(QStringLiteral("inbound"), mInbound));
  fields.push_back(cField::Integer(QStringLiteral("contacttype_id"), mContactTypeId, true));
  fields.push_back(idField(QStringLiteral("emailsourcedocument_id"), mEmailsourcedocumentId));
  // Without a sent time the column is left out: a new row takes the default, a stored one keeps
  // its time.
  if (mDateTimeSentOnAt)
    fields.push_back(cField::DateTime(QStringLiteral("DateTimeSentOnAt"), *mDateTimeSentOnAt));
  fields.push_back(cField::Text(QStringLiteral("name"), Bezeichnung(false)));
  fields.push_back(cField::Text(QStringLiteral("Notiz"), mNotiz));
  fields.push_back(cField::Text(QStringLiteral("anrede_brief"), mBriefanrede));
  fields.push_back(idField(QStringLiteral("visible_only_to_person_id"), VisibleOnlyToPersonToWrite()));
  fields.push_back(cField::Text(QStringLiteral("to_table"), partner.TableName().toLower()));
  const QString partnerColumn = partnerColumnOf(partner.TableName());
  // For a stored contact with the partner jobs 42 the row gets to_table "jobs" and jobs_id 42, and
  // the loop below sets personen_id and companyunits_id to NULL.
  fields.push_back(cField::Integer(partnerColumn, partner.getIDAsInteger()));
  // A stored contact may have named a partner of another kind: that column is emptied, so that the
  // row never names two partners.
  if (!IsNew())
    for (const char* column : {"jobs_id", "personen_id", "companyunits_id"})
      if (partnerColumn != QLatin1String(column))
        fields.push_back(cField(QLatin1String(column), QStringLiteral("NULL")));
  fields.push_back(idField(QStringLiteral("customers_id"), mCustomers_id));
  if (mEmailSendingsID)
    fields.push_back(idField(QStringLiteral("emailsendings_id"), mEmailSendingsID));
  return fields;
}

// Type ------------------------------------------------------------------------------------------

QString cContact::ContactTypeBezeichnung() const
{
  const std::shared_ptr<cUniTableModelSelection> types = Cacheable::ContactTypes();
  if (!types)
    return QString();
  const cModelSelection::ModelPtr type = types->getModelForId(cID(mContactTypeId, false));
  return type ? type->Bezeichnung(false) : QString();
}

QHash<qint64, QString> cContact::ContactTypeNames()
{
  // Copies the names into a plain hash that no longer depends on the lookup table. QHash::value
  // gives an empty string for an unknown id, the same answer as ContactTypeBezeichnung.
  QHash<qint64, QString> names;
  const std::shared_ptr<cUniTableModelSelection> types = Cacheable::ContactTypes();
  if (!types)
    return names;
  for (const cModelSelection::ModelPtr& type : types->Values())
    if (type)
      names.insert(type->ModelId(true).getIDAsInteger(), type->Bezeichnung(false));
  return names;
}

// Sides -----------------------------------------------------------------------------------------

std::shared_ptr<cContactPartner> cContact::PartnerFor(const std::optional<cModelID>& id)
{
  if (!id || !id->looksValid())
    return nullptr;
  const std::shared_ptr<cModel> record = cModel::NewInstance(id, false);
  if (!record)
    return nullptr;
  // No record and a record of the wrong kind are kept apart: the first gives null, which callers
  // treat as no partner, while the second throws, so that an id pointing to some other table's
  // record is noticed.
  auto partner = std::dynamic_pointer_cast<cContactPartner>(record);
  if (!partner)
    throw IllegalCastException(QStringLiteral("Der Datensatz ") + id->stringValue() +
                               QStringLiteral(" ist kein Kontaktpartner."));
  return partner;
}

std::optional<cModelID> cContact::SenderModelID()
{
  if (mSenderModelID)
    return mSenderModelID;
  // The recording person is stored as the sender's id once found, which is why this method and
  // those relying on it are not const.
  if (const std::optional<cID> creator = PersonenCreateID(); creator && creator->IsValid())
    mSenderModelID = cModelID(kPersonen, *creator);
  return mSenderModelID;
}

std::shared_ptr<cContactPartner> cContact::Sender()
{
  // Only a record that was found is kept. After a null result the next call looks again, so an id
  // set in the meantime still gets resolved.
  if (!mSender)
    mSender = PartnerFor(SenderModelID());
  return mSender;
}

std::shared_ptr<cContactPartner> cContact::Receiver()
{
  if (!mReceiver)
    mReceiver = PartnerFor(mReceiverModelID);
  return mReceiver;
}

std::optional<cModelID> cContact::ContactPartnerModelID() { return mInbound ? SenderModelID() : mReceiverModelID; }

std::shared_ptr<cContactPartner> cContact::ContactPartner() { return mInbound ? Sender() : Receiver(); }

void cContact::setContactPartnerModelID(const std::optional<cModelID>& id)
{
  // The direction must be right before this call, as setInbound does not move ids. Setting jobs 42
  // on an outgoing contact and then calling setInbound(true) leaves 42 as the receiver, while
  // ContactPartnerModelID() answers the sender.
  if (mInbound)
    mSenderModelID = id;
  else
    mReceiverModelID = id;
}

void cContact::ExchangeSenderAndReceiver()
{
  // Asks the method and not the member, so that the recording person is filled in before the swap
  // and is not lost as the new receiver. Outgoing from personen 3 to jobs 42 becomes incoming from
  // jobs 42 to personen 3; the partner is jobs 42 both times because the flag turns along with the
  // sides.
  const std::optional<cModelID> sender = SenderModelID();
  std::swap(mSender, mReceiver);
  mSenderModelID = mReceiverModelID;
  mReceiverModelID = sender;
  mInbound = !mInbound;
}
