#include "PartnerTestSupport.h"

#include "db/cSQLQuery.h"

using namespace PartnerTestSupport;

// The recipients of a stored mailing are the partners its delivery records name, read in one
// query with the columns of the contact-partner view.
TEST_F(PartnerTest, RecipientsOfAMailing)
{
  const Fixture& f = fixture();
  const QString sending = plainValue(
    "with t as (insert into emailtemplates (subject) values ('Einladung') returning id) "
    "insert into emailsendings (emailtemplate_id) select id from t returning id");
  plainQuery("insert into contacts (emailsendings_id, to_table, personen_id, jobs_id) values (" + sending +
             ", 'personen', " + QString::number(f.personBerlin) + ", NULL), (" + sending + ", 'jobs', NULL, " +
             QString::number(f.job) + ")");

  auto rows = cContactPartnerRecordSet::NewInstanceForEMailSendingsID(cID::NewInstance(sending.toLongLong()));
  EXPECT_EQ(rows->getSQLQuery()->getSelectSQL(false).simplified(),
            "Select * From f_kontaktpartner_getfor_emailsendings_id(" + sending + ")");
  QStringList recipients;
  for (; !rows->isEOF(); rows->moveNext())
    recipients << rows->ModelId(false).stringValue() + " " + rows->getNachname();
  EXPECT_EQ(recipients, (QStringList{"personen:" + QString::number(f.personBerlin) + " Meier",
                                     "jobs:" + QString::number(f.job) + " Meier"}));

  // A mailing not saved yet has no recipients stored.
  EXPECT_TRUE(cContactPartnerRecordSet::NewInstanceForEMailSendingsID(cID())->IsEmpty());
  EXPECT_TRUE(cContactPartnerRecordSet::NewInstanceForEMailSendingsID(cID(sending.toLongLong(), true))->IsEmpty());
}
