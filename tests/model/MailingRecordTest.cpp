// The mailing record: the row it writes (the send time only once set, with its time of day) and
// its delivery records.
#include "CompanyTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "mail/cEMailSending.h"
#include "model/cGenericModel.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"

using namespace CompanyTestSupport;
using namespace ModelTestSupport;

namespace {

QStringList columnsOf(const std::vector<cField>& fields)
{
  QStringList names;
  for (const cField& field : fields)
    names << field.NameInDB();
  return names;
}

// A template record as the sending holds it (no class makes template records yet).
std::shared_ptr<cModel> mailTemplate(const QString& subject)
{
  const qint64 stored = id("insert into emailtemplates (subject) values ('" + subject + "') returning id");
  const auto row = DB::DB_Select("select *, subject as name from emailtemplates where id=" + number(stored));
  return cGenericModel::FromRow(*row, cTable(QStringLiteral("emailtemplates")));
}

void insertDelivery(qint64 sending, qint64 person, const QString& sent)
{
  exec(
    "insert into contacts (to_table, personen_id, name, contacttype_id, emailsendings_id, datetimesentonat) "
    "values ('personen', " +
    number(person) + ", 'Herbst-News', 6, " + number(sending) + ", " + sent + ")");
}

using MailingRecordTest = CompanyTest;

}  // namespace

TEST_F(MailingRecordTest, TheSendTimeIsWrittenOnlyOnceSetAndKeepsItsTimeOfDay)
{
  const auto sending = cEMailSending::New(mailTemplate("Herbst-News"));
  // The id is there before the row: delivery records name it in the same script.
  EXPECT_TRUE(sending->ModelId(false).looksValid());
  EXPECT_EQ(sending->Bezeichnung(false), "Herbst-News");
  EXPECT_EQ(columnsOf(sending->getDBFields()), (QStringList{"id", "emailtemplate_id", "tracked", "customers_id"}));
  ASSERT_TRUE(sending->Save());
  const QString where = " from emailsendings where id=" + number(sending->Id().getAsInteger());
  EXPECT_EQ(plainValue("select concat_ws('|', coalesce(sentonat::text, '-'), coalesce(customers_id::text, '-'), "
                       "tracked)" +
                       where),
            "-|-|f");

  const QDateTime sent(QDate(2024, 3, 5), QTime(14, 30, 15));
  sending->setSentOnAt(sent);
  sending->setTracked(true);
  EXPECT_EQ(columnsOf(sending->getDBFields()),
            (QStringList{"id", "emailtemplate_id", "tracked", "customers_id", "sentonat"}));
  ASSERT_TRUE(sending->Save());
  EXPECT_EQ(plainValue("select sentonat::text" + where), "2024-03-05 14:30:15");

  const auto loaded = cEMailSending::NewInstance(sending->Id());
  EXPECT_EQ(loaded->SentOnAt(), sent);
  EXPECT_TRUE(loaded->IsTracked());
  EXPECT_EQ(loaded->Bezeichnung(false), "Herbst-News");
  EXPECT_EQ(loaded->getUserFriendlyTableName(), "E-Mailversandaktion");
  EXPECT_EQ(loaded->getGender(), 2);
  // A change without a send time leaves the stored one alone.
  loaded->setSentOnAt(std::nullopt);
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(plainValue("select sentonat::text" + where), "2024-03-05 14:30:15");
}

TEST_F(MailingRecordTest, TheDeliveryRecordsAllOrUnsent)
{
  const Company company = insertCompany("Kunde AG");
  const auto sending = cEMailSending::New(mailTemplate("Winter-News"));
  sending->setCustomersID(cID(company.id, false));
  ASSERT_TRUE(sending->Save());
  const qint64 sendingId = sending->Id().getAsInteger();
  insertDelivery(sendingId, insertPerson("Anna", "Eins"), "'2024-12-01 08:00'");
  insertDelivery(sendingId, insertPerson("Ben", "Zwei"), "NULL");
  insertDelivery(sendingId, insertPerson("Cleo", "Drei"), "'2024-12-01 08:01'");

  EXPECT_EQ(sending->getContacts(false, false)->Count(), 3);
  // From the loaded ones, which stay as they are.
  EXPECT_EQ(sending->getContacts(true, true)->Count(), 1);
  EXPECT_EQ(sending->getContacts(false, true)->Count(), 3);
  // Read anew, only the unsent: they are the loaded ones afterwards.
  const auto unsent = sending->getContacts(true, false);
  ASSERT_EQ(unsent->Count(), 1);
  EXPECT_EQ(unsent->getContactForIndex(0)->ContactPartnerName(), "Ben Zwei");
  EXPECT_EQ(sending->getContacts(false, true)->Count(), 1);

  // Delivered: the unsent of the loaded ones are none, and the loaded one stays.
  const auto delivery = unsent->getContactForIndex(0);
  delivery->setDateTimeSentOnAt(QDateTime::currentDateTime());
  ASSERT_TRUE(delivery->Save());
  EXPECT_TRUE(sending->getContacts(true, true)->IsEmpty());
  EXPECT_EQ(sending->getContacts(false, true)->Count(), 1);
  sending->removeContact(delivery);
  EXPECT_TRUE(sending->getContacts(false, true)->IsEmpty());
  EXPECT_EQ(sending->getContacts(true, false)->Count(), 0);
  EXPECT_EQ(cEMailSending::NewInstance(sending->Id())->CustomersID()->getAsInteger(), company.id);
}
