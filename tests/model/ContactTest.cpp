// Contacts on the server: the row a contact writes and reads back, its two sides, the private
// flag, and the selections that load histories and delivery records or make batches.
#include "CompanyTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/RuntimeException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/IF_EMailSending.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"

using namespace CompanyTestSupport;
using namespace ModelTestSupport;

namespace {

const QString kPersonen = QStringLiteral("personen");

// Anna Muster with a job in the department "Vertrieb" of "Kontakt AG", and Ben Neu.
struct Fixture
{
  Company company;
  qint64 sales = 0;
  qint64 anna = 0;
  qint64 job = 0;
  qint64 ben = 0;
};

Fixture makeFixture()
{
  Fixture f;
  f.company = insertCompany("Kontakt AG");
  f.sales = insertUnit(f.company.id, f.company.headOffice, "Vertrieb");
  f.anna = insertPerson("Anna", "Muster");
  f.job = insertJob(f.anna, f.sales);
  f.ben = insertPerson("Ben", "Neu");
  exec("update personen set emailadresse='anna@kontakt.example' where id=" + number(f.anna));
  return f;
}

QString rowOf(qint64 contact, const QString& columns)
{
  return plainValue("select " + columns + " from contacts where id=" + number(contact));
}

QStringList columnsOf(const std::vector<cField>& fields)
{
  QStringList names;
  for (const cField& field : fields)
    names << field.NameInDB();
  return names;
}

QString valueOf(const std::vector<cField>& fields, const QString& column)
{
  for (const cField& field : fields)
    if (field.NameInDB() == column)
      return field.SQLFriendlyValue();
  return QStringLiteral("<none>");
}

// A contact written straight into the table; sent is a timestamp literal or NULL.
qint64 insertContact(const QString& table, qint64 partner, const QString& name, const QString& sent,
                     const QString& more = QString(), const QString& moreValues = QString())
{
  return id("insert into contacts (to_table, " + table + "_id, name, datetimesentonat, contacttype_id" + more +
            ") values ('" + table + "', " + number(partner) + ", '" + name + "', " + sent + ", 1" + moreValues +
            ") returning id");
}

QStringList namesOf(const cContactSelection& contacts)
{
  QStringList names;
  for (const auto& contact : contacts.getAsArray())
    names << contact->Bezeichnung(false);
  return names;
}

// A sending as the contact history sees it.
class TestSending : public IF_EMailSending
{
public:
  explicit TestSending(qint64 id) : mId(cTable(QStringLiteral("emailsendings")), id) {}
  cModelID EMailSendingModelID() override { return mId; }
  std::optional<cID> EMailSendingCustomersID() const override { return customer; }
  QString EMailSendingBezeichnung(bool) const override { return QStringLiteral("Herbst-News"); }

  std::optional<cID> customer;

private:
  cModelID mId;
};

qint64 insertSending(qint64 customer)
{
  const qint64 mailTemplate = id("insert into emailtemplates (subject) values ('Herbst-News') returning id");
  return id("insert into emailsendings (emailtemplate_id, customers_id) values (" + number(mailTemplate) + ", " +
            number(customer) + ") returning id");
}

class ContactTest : public CompanyTest
{
protected:
  void SetUp() override
  {
    CompanyTest::SetUp();
    mUser->personId = cID(login().personId, false);
    mUser->userModelId = cModelID(cTable(kPersonen), login().personId);
  }
};

}  // namespace

// An outgoing contact names its partner by to_table and that table's column alone, leaves the
// sent time to the server while it has none, and reads back the same.
TEST_F(ContactTest, AnOutgoingContactToAJobRoundTrips)
{
  const Fixture f = makeFixture();
  const auto contact = cContact::New(nullptr, cJob::NewInstance(cID(f.job, false)), cContact::kContact);
  contact->setDateTimeSentOnAt(std::nullopt);
  const QString subject = QStringLiteral("Anruf wegen 'Messe' \\ Stand\n2. Tag");
  contact->setBezeichnung(subject);
  contact->setNotiz(QStringLiteral("Rückruf\tbitte"));

  const std::vector<cField> fields = contact->getDBFields();
  EXPECT_EQ(columnsOf(fields),
            (QStringList{"id", "inbound", "contacttype_id", "emailsourcedocument_id", "name", "Notiz", "anrede_brief",
                         "visible_only_to_person_id", "to_table", "jobs_id", "customers_id"}));
  EXPECT_EQ(valueOf(fields, "to_table"), "E'jobs'");
  EXPECT_EQ(valueOf(fields, "anrede_brief"), "NULL");
  ASSERT_TRUE(contact->Save());

  const qint64 stored = contact->Id().getAsInteger();
  EXPECT_EQ(rowOf(stored,
                  "concat_ws('|', to_table, coalesce(jobs_id::text, '-'), coalesce(personen_id::text, '-'), "
                  "coalesce(companyunits_id::text, '-'), coalesce(datetimesentonat::text, '-'), "
                  "contacttype_id, inbound, notiz, personen_create_id)"),
            "jobs|" + number(f.job) + "|-|-|-|1|f|Rückruf\tbitte|" + number(login().personId));

  const auto loaded = cContact::NewInstance(contact->ModelId(true));
  EXPECT_EQ(loaded->Bezeichnung(false), subject);
  EXPECT_EQ(loaded->ContactTypeId(), cContact::kContact);
  EXPECT_EQ(loaded->ContactTypeBezeichnung(), "Kontakt");
  EXPECT_FALSE(loaded->IsInbound());
  EXPECT_FALSE(loaded->HasBeenSentAlready());
  EXPECT_EQ(loaded->ContactPartnerModelID()->stringValue(), "jobs:" + number(f.job));
  EXPECT_EQ(loaded->ContactPartnerName(), "Anna Muster (Kontakt AG - Vertrieb)");
  // The organisation's side of a stored outgoing contact is the person who recorded it.
  EXPECT_EQ(loaded->SenderModelID()->stringValue(), "personen:" + number(login().personId));
  const auto receiver = std::dynamic_pointer_cast<cJob>(loaded->ContactPartner());
  ASSERT_TRUE(receiver);
  EXPECT_EQ(receiver->Id().getAsInteger(), f.job);

  // A stored contact moved to another partner names the new one alone: the old column is
  // emptied, so that the row never names two partners.
  loaded->setContactPartnerModelID(cModelID(cTable(kPersonen), f.ben));
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(rowOf(stored, "concat_ws('|', to_table, coalesce(jobs_id::text, '-'), personen_id)"),
            "personen|-|" + number(f.ben));
}

TEST_F(ContactTest, AnIncomingContactRoundTrips)
{
  const Fixture f = makeFixture();
  const auto contact = cModel::CreateNew<cContact>();
  contact->setInbound(true);
  contact->setContactPartnerModelID(cModelID(cTable(kPersonen), f.anna));
  contact->setBezeichnung(QStringLiteral("Anfrage"));
  contact->setContactTypeId(cContact::kEMail);
  contact->setCustomersID(cID(f.company.id, false));
  contact->setDateTimeSentOnAt(QDateTime(QDate(2024, 5, 6), QTime(9, 45, 30)));
  ASSERT_TRUE(contact->Save());

  const qint64 stored = contact->Id().getAsInteger();
  EXPECT_EQ(rowOf(stored,
                  "concat_ws('|', to_table, personen_id, coalesce(jobs_id::text, '-'), inbound, "
                  "datetimesentonat, customers_id)"),
            "personen|" + number(f.anna) + "|-|t|2024-05-06 09:45:30|" + number(f.company.id));

  const auto loaded = cContact::NewInstance(contact->ModelId(true));
  EXPECT_TRUE(loaded->IsInbound());
  EXPECT_EQ(loaded->Bezeichnung(false), "Anfrage");
  EXPECT_EQ(loaded->ContactTypeId(), cContact::kEMail);
  EXPECT_EQ(loaded->DateTimeSentOnAt(), QDateTime(QDate(2024, 5, 6), QTime(9, 45, 30)));
  EXPECT_EQ(loaded->CustomersName(), "Kontakt AG");
  EXPECT_EQ(loaded->ContactPartnerModelID()->stringValue(), "personen:" + number(f.anna));
  EXPECT_EQ(loaded->SenderModelID()->stringValue(), "personen:" + number(f.anna));
  EXPECT_EQ(loaded->ReceiverModelID()->stringValue(), "personen:" + number(login().personId));
  EXPECT_EQ(loaded->EmailAddress()->stringValue(), "anna@kontakt.example");
  const auto partner = std::dynamic_pointer_cast<cPerson>(loaded->ContactPartner());
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->Nachname(), "Muster");
}

// Only the delivery record of a mass e-mail starts without a sent time.
TEST_F(ContactTest, ANewContactIsSentNowUnlessItIsAMassEMail)
{
  const Fixture f = makeFixture();
  const auto anna = cModel::Load<cPerson>(cID(f.anna, false));
  // An ordinary type besides the four the program knows.
  exec("insert into contacttypes (id, name) values (700362, 'Besuch') on conflict do nothing");
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  struct Case
  {
    qint64 type;
    bool sent, email, relavoEmail;
  };
  for (const Case& c : {Case{1, true, false, false}, Case{3, true, true, false}, Case{6, false, true, true},
                        Case{7, true, false, false}, Case{700362, true, false, false}}) {
    const auto contact = cContact::New(nullptr, anna, c.type);
    EXPECT_EQ(contact->HasBeenSentAlready(), c.sent) << c.type;
    EXPECT_EQ(contact->IsEMail(), c.email) << c.type;
    EXPECT_EQ(contact->IsRelavoEMail(), c.relavoEmail) << c.type;
    if (c.sent) {
      EXPECT_GE(*contact->DateTimeSentOnAt(), before) << c.type;
    }
    EXPECT_EQ(contact->SenderModelID()->stringValue(), "personen:" + number(login().personId));
    ASSERT_TRUE(contact->Save());
    EXPECT_EQ(rowOf(contact->Id().getAsInteger(), "datetimesentonat is not null"), c.sent ? "t" : "f") << c.type;
  }
  // Without the right to create contacts there is no contact.
  mUser->mayCreate = false;
  EXPECT_THROW(cContact::New(nullptr, anna, 1), cUserPermissionViolationException);
}

// A contact that names no partner is refused before anything is written, and the user is told.
TEST_F(ContactTest, AContactWithoutReceiverIsRefusedBeforeSaving)
{
  const auto contact = cModel::CreateNew<cContact>();
  contact->setBezeichnung(QStringLiteral("Ohne Empfänger"));
  const qint64 reserved = contact->Id().getAsInteger();
  EXPECT_THROW(contact->Save(), cUserCancelledException);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Der Kontakt hat keinen Empfänger und kann so nicht gespeichert werden.");
  EXPECT_EQ(plainValue("select count(*) from contacts where id=" + number(reserved)), "0");
}

// The stored owner of a private contact stays unless that owner changes the flag: a user who
// sees another's private contact (an administrator) neither publishes nor takes it over.
TEST_F(ContactTest, APrivateContactStaysItsOwners)
{
  const Fixture f = makeFixture();
  const auto contact = cContact::New(nullptr, cModel::Load<cPerson>(cID(f.anna, false)), 1);
  contact->setVisibleOnlyToCurUser(true);
  ASSERT_TRUE(contact->Save());
  const qint64 stored = contact->Id().getAsInteger();
  const QString owner = number(login().personId);
  EXPECT_EQ(rowOf(stored, "visible_only_to_person_id"), owner);

  // Another person's client.
  mUser->personId = cID(f.ben, false);
  const auto seenByOther = cContact::NewInstance(contact->ModelId(true));
  EXPECT_FALSE(seenByOther->VisibleOnlyToCurUser());
  seenByOther->setBezeichnung(QStringLiteral("geändert"));
  ASSERT_TRUE(seenByOther->Save());
  EXPECT_EQ(rowOf(stored, "visible_only_to_person_id"), owner);
  seenByOther->setVisibleOnlyToCurUser(true);
  ASSERT_TRUE(seenByOther->Save());
  EXPECT_EQ(rowOf(stored, "visible_only_to_person_id"), owner);

  // The owner makes it public.
  mUser->personId = cID(login().personId, false);
  const auto seenByOwner = cContact::NewInstance(contact->ModelId(true));
  EXPECT_TRUE(seenByOwner->VisibleOnlyToCurUser());
  seenByOwner->setVisibleOnlyToCurUser(false);
  ASSERT_TRUE(seenByOwner->Save());
  EXPECT_EQ(rowOf(stored, "coalesce(visible_only_to_person_id::text, 'öffentlich')"), "öffentlich");
}

// Histories: a person's holds its jobs' contacts, a unit's its jobs', a company's every unit's;
// newest first, unsent last; records never saved have none.
TEST_F(ContactTest, HistoriesOfPersonJobUnitAndCompany)
{
  const Fixture f = makeFixture();
  insertContact("personen", f.anna, "an Anna", "'2024-01-01 10:00'");
  insertContact("jobs", f.job, "an Annas Job", "'2024-02-01 10:00'");
  insertContact("companyunits", f.sales, "an den Vertrieb", "'2024-03-01 10:00'");
  insertContact("companyunits", f.company.headOffice, "an die Zentrale", "NULL");
  insertContact("personen", f.ben, "an Ben", "'2024-04-01 10:00'");

  const auto anna = cModel::Load<cPerson>(cID(f.anna, false));
  EXPECT_EQ(namesOf(*anna->Contacts()), (QStringList{"an Annas Job", "an Anna"}));
  EXPECT_EQ(anna->getContactSelection()->Count(), 2);
  EXPECT_EQ(namesOf(*cJob::NewInstance(cID(f.job, false))->Contacts()), (QStringList{"an Annas Job"}));
  const auto sales = cCompanyUnit::NewInstance(cID(f.sales, false));
  EXPECT_EQ(namesOf(*sales->getContactSelection()), (QStringList{"an den Vertrieb", "an Annas Job"}));
  const auto company = cModel::Load<cCompany>(cID(f.company.id, false));
  EXPECT_EQ(namesOf(*company->Contacts()), (QStringList{"an den Vertrieb", "an Annas Job", "an die Zentrale"}));
  const auto first = company->Contacts()->getContactForIndex(0);
  EXPECT_EQ(first->ContactPartnerModelID()->stringValue(), "companyunits:" + number(f.sales));
  EXPECT_EQ(first->ContactPartnerName(), "Kontakt AG - Vertrieb");

  for (const std::shared_ptr<cModel>& unsaved :
       std::vector<std::shared_ptr<cModel>>{cModel::CreateNew<cPerson>(), cModel::CreateNew<cCompany>()}) {
    const auto none = cContactSelection::NewInstanceForContactpartner(*unsaved);
    EXPECT_TRUE(none->IsEmpty());
  }
}

// A long history keeps its rows and makes its records when they are asked for, in batches: every
// record, across the batches' edges, is the one of its row, in the history's order.
TEST_F(ContactTest, ALongHistoryMakesEachRecordFromItsOwnRow)
{
  const Fixture f = makeFixture();
  constexpr int kContacts = 2345;
  exec(QStringLiteral("insert into contacts (to_table, personen_id, name, datetimesentonat, "
                      "contacttype_id) select 'personen', %1, 'Kontakt ' || g, timestamp "
                      "'2024-01-01' + g * interval '1 minute', 1 from generate_series(1, %2) g")
         .arg(f.anna)
         .arg(kContacts));
  const auto anna = cModel::Load<cPerson>(cID(f.anna, false));
  const auto history = cContactSelection::NewInstanceForContactpartner(*anna);
  ASSERT_EQ(history->Count(), kContacts);
  // One asked for alone, then all of them together.
  EXPECT_EQ(history->getContactForIndex(1000)->Bezeichnung(false), "Kontakt " + number(kContacts - 1000));
  const QStringList names = namesOf(*history);
  ASSERT_EQ(names.size(), kContacts);
  for (int i = 0; i < kContacts; ++i)
    ASSERT_EQ(names[i], "Kontakt " + number(kContacts - i)) << i;
}

// The delivery records of a sending: the query text ends in exactly one filter, the first flag
// winning, and the rows carry each partner's name, address and record id.
TEST_F(ContactTest, TheContactsOfASending)
{
  EXPECT_TRUE(cContactSelection::SQLForEmailSending(42, false, false).endsWith(" where c.emailsendings_id=42"));
  EXPECT_TRUE(cContactSelection::SQLForEmailSending(42, false, true)
                .endsWith(" where c.emailsendings_id=42 and datetimesentonat is null"));
  for (const bool onlyUnsent : {false, true})
    EXPECT_TRUE(cContactSelection::SQLForEmailSending(42, true, onlyUnsent)
                  .endsWith(" where c.emailsendings_id=42 and datetimesentonat is not null"));

  const Fixture f = makeFixture();
  const qint64 sending = insertSending(f.company.id);
  const QString more = ", emailsendings_id", values = ", " + number(sending);
  insertContact("personen", f.anna, "Herbst-News", "'2024-09-01 08:00'", more, values);
  insertContact("jobs", f.job, "Herbst-News", "NULL", more, values);
  insertContact("companyunits", f.sales, "Herbst-News", "'2024-09-01 08:01'", more, values);
  insertContact("personen", f.ben, "andere Aussendung", "NULL");

  TestSending mailing(sending);
  const auto count = [&](bool onlySent, bool onlyUnsent) {
    return cContactSelection::NewInstanceForEmailSendingFromDatabase(mailing, onlySent, onlyUnsent)->Count();
  };
  EXPECT_EQ(count(false, false), 3);
  EXPECT_EQ(count(false, true), 1);
  EXPECT_EQ(count(true, false), 2);
  EXPECT_EQ(count(true, true), 2);

  const auto all = cContactSelection::NewInstanceForEmailSendingFromDatabase(mailing, false, false);
  const auto toAnna = all->getContactForContactPartnerModelID(cModelID(cTable(kPersonen), f.anna));
  ASSERT_TRUE(toAnna);
  EXPECT_EQ(toAnna->ContactPartnerName(), "Anna Muster");
  EXPECT_EQ(toAnna->EmailAddress()->stringValue(), "anna@kontakt.example");
  EXPECT_EQ(toAnna->EmailSendingsID()->getAsInteger(), sending);
  EXPECT_FALSE(all->getContactForContactPartnerModelID(cModelID(cTable(kPersonen), f.ben)));
  all->RemoveAlreadySent();
  ASSERT_EQ(all->Count(), 1);
  EXPECT_EQ(all->getContactForIndex(0)->ContactPartnerModelID()->stringValue(), "jobs:" + number(f.job));
  EXPECT_EQ(all->ContactPartnerSelection()->Count(), 1);
}

// A batch of delivery records reserves every id in one request before it makes the contacts;
// a batch for a recipient set makes one sent contact per recipient.
TEST_F(ContactTest, BatchesOfNewContacts)
{
  const Fixture f = makeFixture();
  const auto recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(
    idsOf(kPersonen, {f.anna, f.ben, insertPerson("Cleo", "Drei"), insertPerson("Dora", "Vier")}));
  ASSERT_EQ(recipients->Count(), 4);
  TestSending mailing(insertSending(f.company.id));
  mailing.customer = cID(f.company.id, false);

  const qint64 backend = DB::DB_Select("select pg_backend_pid()")->getAsInteger(1);
  const qint64 before = lastDrawnId("contacts");
  const auto batch =
    cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelectionAndEmailSending(recipients.get(), mailing);
  // The sequence moved by exactly the four ids, and the last statement of the client's session is
  // the one that drew them.
  EXPECT_EQ(lastDrawnId("contacts"), before + 4);
  EXPECT_EQ(plainValue("select query from pg_stat_activity where pid=" + number(backend)),
            "select nextval(E'contacts_id_seq') as id from generate_series(1,4);");
  ASSERT_EQ(batch->Count(), 4);
  for (qint64 i = 0; i < 4; ++i) {
    const auto contact = batch->getContactForIndex(i);
    EXPECT_EQ(contact->Id().getAsInteger(), before + 1 + i);
    EXPECT_TRUE(contact->IsNew());
    EXPECT_EQ(contact->ContactTypeId(), cContact::kRelavoEMail);
    EXPECT_FALSE(contact->HasBeenSentAlready());
    EXPECT_EQ(contact->Bezeichnung(false), "Herbst-News");
    EXPECT_EQ(contact->CustomersID()->getAsInteger(), f.company.id);
  }
  EXPECT_EQ(batch->getContactForContactPartnerModelID(cModelID(cTable(kPersonen), f.anna))->Briefanrede(),
            "Liebe Anna");
  EXPECT_FALSE(batch->getContactForIndex(-1));
  EXPECT_FALSE(batch->getContactForIndex(4));
  EXPECT_TRUE(cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelectionAndEmailSending(nullptr, mailing)
                ->IsEmpty());

  const auto letters =
    cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(*recipients, cContact::kSerialLetter);
  ASSERT_EQ(letters->Count(), 4);
  EXPECT_EQ(letters->ContactPartnerSelection()->Count(), 4);
  letters->RemoveAlreadySent();
  EXPECT_TRUE(letters->IsEmpty());

  // Three contacts of one person: one recipient, the first contact found for it.
  const auto anna = cModel::Load<cPerson>(cID(f.anna, false));
  cContactSelection three;
  for (int i = 0; i < 3; ++i)
    three.AddModel(cContact::New(nullptr, anna, cContact::kContact));
  EXPECT_EQ(three.ContactPartnerSelection()->Count(), 1);
  EXPECT_EQ(three.getContactForContactPartnerModelID(anna->ModelId(true)), three.getContactForIndex(0));
}
