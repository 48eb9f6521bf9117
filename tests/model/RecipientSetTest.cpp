#include "PartnerTestSupport.h"

#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "foundation/IllegalCastException.h"
#include "model/addresses/cAnschrift.h"
#include "model/cModel.h"
#include "model/contactpartners/cContactPartnerSelection.h"

#include <algorithm>

using namespace PartnerTestSupport;

namespace {

qint64 insertId(const QString& sql) { return plainValue(sql + " returning id").toLongLong(); }

// Partners that fail the checks in every way, and a distribution list of some of them.
struct People
{
  qint64 anna = 0;       // anna@example.de, "Liebe Anna", complete address
  qint64 bernd = 0;      // ANNA@Example.DE (Anna's in other letter case), blank salutation, no address
  qint64 carla = 0;      // no e-mail, no address
  qint64 dora = 0;       // invalid e-mail, complete address
  qint64 annasJob = 0;   // anna@example.de again, at the Redaktion
  qint64 carlasJob = 0;  // inactive (status 8)
  qint64 redaktion = 0;  // unit with e-mail and address
  qint64 zentrale = 0;   // unit of a company without salutation; no e-mail, no address
  qint64 liste = 0;      // distribution list: Anna, Anna's job, Zentrale
};

const People& people()
{
  static const People made = [] {
    People p;
    const QString house =
      QString::number(insertId("insert into hausadressen (street, plz, city) values ('Weg 1', '20095', 'Hamburg')"));
    const auto person = [&](const QString& values) {
      return insertId(
        "insert into personen (vorname, nachname, anrede_adresse, emailadresse, anrede_brief, hausadressen_id, "
        "adressenprefmodes_id) values (" +
        values + ")");
    };
    p.anna = person("'Anna', 'Alpha', 'Frau', 'anna@example.de', 'Liebe Anna', " + house + ", 2");
    p.bernd = person("'Bernd', 'Beta', 'Herrn', 'ANNA@Example.DE', '   ', 1, 1");
    p.carla = person("'Carla', 'Gamma', NULL, NULL, 'Liebe Carla', 1, 1");
    p.dora = person("'Dora', 'Delta', 'Frau', 'dora@@example', 'Liebe Dora', " + house + ", 2");
    const QString verlag = QString::number(insertId(
      "insert into companies (name, anrede_brief) values ('Beispiel Verlag', 'Sehr geehrte Damen und Herren')"));
    const QString ohne = QString::number(insertId("insert into companies (name) values ('Ohne Anrede GmbH')"));
    p.redaktion = insertId(
      "insert into companyunits (name, companies_id, parent_id, emailadresse, hausadressen_id, adressenprefmodes_id) "
      "values ('Redaktion', " +
      verlag + ", 1, 'redaktion@verlag.example', " + house + ", 2)");
    p.zentrale =
      insertId("insert into companyunits (name, companies_id, parent_id) values ('Zentrale', " + ohne + ", 1)");
    const auto job = [&](qint64 person, const QString& email, int status) {
      return insertId("insert into jobs (personen_id, companyunits_id, emailadresse, jobstatus_id) values (" +
                      QString::number(person) + ", " + QString::number(p.redaktion) + ", " + email + ", " +
                      QString::number(status) + ")");
    };
    p.annasJob = job(p.anna, "'anna@example.de'", 6);
    p.carlasJob = job(p.carla, "'carla@verlag.example'", 8);
    p.liste = insertId("insert into verteiler (bezeichnung, parent_id) values ('Presse', 1)");
    const QString liste = QString::number(p.liste);
    plainQuery("insert into personen_verteiler (personen_id, verteiler_id) values (" + QString::number(p.anna) + ", " +
               liste + ")");
    plainQuery("insert into jobs_verteiler (jobs_id, verteiler_id) values (" + QString::number(p.annasJob) + ", " +
               liste + ")");
    plainQuery("insert into companyunits_verteiler (companyunits_id, verteiler_id) values (" +
               QString::number(p.zentrale) + ", " + liste + ")");
    return p;
  }();
  return made;
}

cModelID id(const char* table, qint64 number) { return cModelID(table, cID(number, false)); }

// The record ids of the set's members in order.
QStringList memberIds(const cContactPartnerSelection& set)
{
  QStringList ids;
  for (const auto& partner : set.getAsArray())
    ids << partner->ModelId(false).stringValue();
  return ids;
}

// The record id texts of a selection, sorted: the server returns rows in no particular order.
QStringList idTexts(const cModelIDSelection& ids)
{
  QStringList texts;
  for (const cModelID& one : ids.Values())
    texts << one.stringValue();
  texts.sort();
  return texts;
}

QStringList sorted(QStringList texts)
{
  texts.sort();
  return texts;
}

QString mid(const char* table, qint64 number) { return id(table, number).stringValue(); }

// The rows of a query of its own with the columns of the contact-partner view.
class Rows : public cContactPartnerRecordSet
{
public:
  explicit Rows(const QString& sql) : cContactPartnerRecordSet(sql) {}
};

// The persons and jobs as selected in the person list, and the rows of a distribution list.
std::shared_ptr<cContactPartnerSelection> everybody()
{
  const People& p = people();
  cModelIDSelection selected;
  for (qint64 person : {p.anna, p.bernd, p.carla, p.dora})
    selected.AddModelId(id("personen", person));
  for (qint64 job : {p.annasJob, p.carlasJob})
    selected.AddModelId(id("jobs", job));
  selected.AddModelId(id("companyunits", p.redaktion));
  auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(selected);

  // Every row of the distribution list as its list shows them, selected.
  const auto listRows =
    cVerteilerEintraegeRecordSet::NewInstanceForVerteilerIds(cIDList(cModelID("verteiler", cID(p.liste, false))));
  const cModelIDSelection listSelection(*listRows);
  EXPECT_EQ(listSelection.Count(), 3);
  set->Union(*cContactPartnerSelection::NewInstanceForModelIDSelection(listSelection));
  return set;
}

}  // namespace

using RecipientSet = RealRecordsPartnerTest;

// A set from a list selection and a distribution list: one member per partner, in the server's
// row order, then the list's new members; the counts and lists of unusable members.
TEST_F(RecipientSet, CountsAndLists)
{
  const People& p = people();
  const auto set = everybody();
  const QString annaPerson = mid("personen", p.anna), bernd = mid("personen", p.bernd),
                carla = mid("personen", p.carla), dora = mid("personen", p.dora), annasJob = mid("jobs", p.annasJob),
                carlasJob = mid("jobs", p.carlasJob), redaktion = mid("companyunits", p.redaktion),
                zentrale = mid("companyunits", p.zentrale);
  ASSERT_EQ(set->Count(), 8);
  const QStringList order = memberIds(*set);
  EXPECT_EQ(order.last(), zentrale);  // the list's only new member comes last
  EXPECT_EQ(set->getContactPartnerForIndex(0), set->getAsArray().front());
  EXPECT_FALSE(set->getContactPartnerForIndex(-1));
  EXPECT_FALSE(set->getContactPartnerForIndex(8));
  // The selection's members in the order the server sends their rows.
  const auto rows = plainQuery("Select * from vw_contactpartner where model_Id =any (Array['" +
                               order.mid(0, 7).join("','") + "']::text[])");
  QStringList serverOrder;
  for (int row = 0; row < PQntuples(rows.get()); ++row)
    serverOrder << QString::fromUtf8(PQgetvalue(rows.get(), row, PQfnumber(rows.get(), "model_id")));
  EXPECT_EQ(order.mid(0, 7), serverOrder);
  const auto last = [&](std::initializer_list<QString> ids) {
    QString found;
    for (const QString& one : order)
      if (std::find(ids.begin(), ids.end(), one) != ids.end())
        found = one;
    return found;
  };

  // E-mail: Carla and Zentrale have none, Dora's fails the check.
  EXPECT_EQ(set->NumOfEMailAddressLess(), 3);
  EXPECT_EQ(idTexts(set->getEmailAddressLessModelIds()), sorted({carla, dora, zentrale}));
  EXPECT_EQ(set->EmailAddressesAsStringArray(true).size(), 5);
  // Anna, Bernd (other letter case) and Anna's job share one address.
  EXPECT_EQ(set->NumOfEMailDuplicates(), 2);
  EXPECT_EQ(idTexts(set->getEmailAddressDuplicatesModelIDs()), sorted({bernd, annaPerson, annasJob}));
  const auto withAddress = set->getEmailAddressMap(true);
  EXPECT_EQ(withAddress.Count(), 3);
  ASSERT_TRUE(withAddress.Find("anna@EXAMPLE.de"));
  EXPECT_EQ((*withAddress.Find("anna@example.de"))->ModelId(false).stringValue(), last({annaPerson, bernd, annasJob}));
  const auto all = set->getEmailAddressMap(false);
  EXPECT_EQ(all.Count(), 4);
  ASSERT_TRUE(all.Find(""));
  EXPECT_EQ((*all.Find(""))->ModelId(false).stringValue(), last({carla, dora, zentrale}));

  // Postal address: Bernd, Carla and Zentrale have none (a job has its unit's).
  EXPECT_EQ(set->NumOfAnschriftLess(), 3);
  EXPECT_EQ(idTexts(set->getAnschriftLessModelIds()), sorted({bernd, carla, zentrale}));
  EXPECT_EQ(set->Anschriften().size(), 5u);

  // Letter salutation as the server judges it: Bernd's is blank, Zentrale's company has none.
  EXPECT_EQ(idTexts(set->getBriefanredeLessModelIds()), sorted({bernd, zentrale}));
  EXPECT_EQ(set->NumOfInactive(), 1);
  EXPECT_EQ(idTexts(set->getInActiveModelIds()), QStringList{carlasJob});
  EXPECT_EQ(set->Count(), 8);  // counting removes nothing
}

// The pre-send check of a mass e-mail: no usable address, no salutation, inactive, and then the
// shared addresses that are left; the rest keeps its order.
TEST_F(RecipientSet, PreSendCheckStripsInOrder)
{
  const People& p = people();
  const auto set = everybody();
  const QStringList before = memberIds(*set);

  set->StripKPsWithBadEmails();
  EXPECT_EQ(set->NumOfEMailAddressLess(), 0);
  const cModelIDSelection noSalutation = set->getBriefanredeLessModelIds();
  EXPECT_EQ(idTexts(noSalutation), QStringList{mid("personen", p.bernd)});
  set->RemoveModelIDs(&noSalutation);
  set->StripInactive();
  EXPECT_EQ(set->NumOfEMailDuplicates(), 1);
  EXPECT_EQ(idTexts(set->getEmailAddressDuplicatesModelIDs()),
            sorted({mid("jobs", p.annasJob), mid("personen", p.anna)}));

  QStringList expected;
  for (const QString& one : before)
    if (QStringList({mid("personen", p.anna), mid("jobs", p.annasJob), mid("companyunits", p.redaktion)}).contains(one))
      expected << one;
  EXPECT_EQ(memberIds(*set), expected);
  EXPECT_EQ(sorted(set->EmailAddressesAsStringArray(true)),
            QStringList({"anna@example.de", "anna@example.de", "redaktion@verlag.example"}));
}

// The strips over a set whose members all fail, and the local salutation rule.
TEST_F(RecipientSet, StripsRemoveEveryFailingMember)
{
  const People& p = people();
  const auto strip = [&](std::initializer_list<cModelID> ids, void (cContactPartnerSelection::*stripIt)()) {
    cModelIDSelection selection;
    for (const cModelID& one : ids)
      selection.AddModelId(one);
    auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(selection);
    EXPECT_EQ(set->Count(), qint64(ids.size()));
    ((*set).*stripIt)();
    return memberIds(*set);
  };
  EXPECT_EQ(strip({id("personen", p.carla), id("personen", p.dora), id("companyunits", p.zentrale)},
                  &cContactPartnerSelection::StripKPsWithBadEmails),
            QStringList());
  EXPECT_EQ(strip({id("personen", p.bernd), id("personen", p.carla), id("personen", p.anna)},
                  &cContactPartnerSelection::StripAnschriftLess),
            QStringList{mid("personen", p.anna)});
  EXPECT_EQ(strip({id("personen", p.bernd), id("companyunits", p.zentrale), id("personen", p.anna)},
                  &cContactPartnerSelection::StripKPsWithMissingBriefanrede),
            QStringList{mid("personen", p.anna)});
  EXPECT_EQ(strip({id("jobs", p.carlasJob)}, &cContactPartnerSelection::StripInactive), QStringList());
}

// A walk over a set loaded from rows (the counts, strips and exports take it) makes the members'
// records a batch at a time and lets each batch go: it never holds a record per member. It visits
// every member once, in order, and a record the caller keeps is the one the set hands out again.
TEST_F(RecipientSet, AWalkOverALargeSetHoldsABatchOfRecords)
{
  constexpr int kMembers = 2000;
  // Ids of their own, far from the ones the other tests draw.
  constexpr qint64 first = 900001;
  plainQuery("insert into personen (id, vorname, nachname, emailadresse) select " + QString::number(first - 1) +
             " + g, 'Walk', 'P' || g, 'walk' || g || '@example.de' from generate_series(1, " +
             QString::number(kMembers) + ") g");
  cModelIDSelection ids;
  for (qint64 person = first; person < first + kMembers; ++person)
    ids.AddModelId(id("personen", person));
  auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  ASSERT_EQ(set->Count(), kMembers);

  // A member's record may hold records of its own (its addresses).
  qint64 perMember = cModel::LiveRecordCount();
  {
    const auto one = set->getContactPartnerForIndex(kMembers - 1);
    perMember = cModel::LiveRecordCount() - perMember;
  }
  ASSERT_GE(perMember, 1);
  const qint64 before = cModel::LiveRecordCount();
  qint64 most = 0;
  QStringList walked;
  cContactPartnerSelection::PartnerPtr kept;
  set->ForEachPartner([&](const cContactPartnerSelection::PartnerPtr& partner) {
    most = std::max(most, cModel::LiveRecordCount() - before);
    if (walked.size() == 10)
      kept = partner;
    walked << partner->ModelId(false).stringValue();
  });
  QStringList order;
  for (qint64 i = 0; i < kMembers; ++i)
    order << set->getKeyForZeroBasedIndex(i);
  EXPECT_EQ(walked, order);
  EXPECT_LE(most, 200 * perMember) << "a batch, not all " << kMembers;
  EXPECT_EQ(cModel::LiveRecordCount() - before, perMember) << "only the one kept";
  EXPECT_EQ(set->getContactPartnerForIndex(10), kept);
  EXPECT_EQ(set->NumOfEMailAddressLess(), 0);
  plainQuery("delete from personen where vorname = 'Walk'");
}

// Duplicate rows, empty selections, a stored mailing, the union and the members that are no
// contact partners.
TEST_F(RecipientSet, FactoriesAndUnion)
{
  const People& p = people();
  const QString anna = mid("personen", p.anna);

  Rows twice("select * from vw_contactpartner where model_id = '" + anna +
             "' union all select * from vw_contactpartner where model_id = '" + anna + "'");
  EXPECT_EQ(memberIds(*cContactPartnerSelection::NewInstanceForContactpartnerRecordSet(twice)), QStringList{anna});
  EXPECT_TRUE(twice.isEOF());

  // Nothing selected: an empty set whose counts are 0; the server check gets three empty arrays.
  const auto empty = cContactPartnerSelection::NewInstanceForModelIDSelection(cModelIDSelection());
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(empty->NumOfEMailAddressLess() + empty->NumOfEMailDuplicates() + empty->NumOfAnschriftLess() +
              empty->NumOfInactive(),
            0);
  EXPECT_TRUE(empty->getBriefanredeLessModelIds().IsEmpty());
  empty->StripKPsWithBadEmails();
  EXPECT_TRUE(empty->IsEmpty());

  // A stored mailing: each recipient once, however many delivery records it has.
  QString sending = "4711";
  if (!plainValue("select to_regclass('emailsendings')").isEmpty()) {
    const QString templ = plainValue("insert into emailtemplates default values returning id");
    sending = plainValue("insert into emailsendings (emailtemplate_id) values (" + templ + ") returning id");
  }
  const auto deliver = [&](const QString& table, qint64 partner, const QString& mailing) {
    plainQuery("insert into contacts (to_table, " + table + "_id, emailsendings_id, contacttype_id) values ('" + table +
               "', " + QString::number(partner) + ", " + mailing + ", NULL)");
  };
  deliver("personen", p.anna, sending);
  deliver("personen", p.anna, sending);
  deliver("jobs", p.annasJob, sending);
  deliver("companyunits", p.redaktion, sending);
  const auto mailing = cContactPartnerSelection::NewInstanceForEMailSending(cID(sending.toLongLong(), false));
  QStringList recipients = memberIds(*mailing);
  recipients.sort();
  QStringList expected{anna, mid("jobs", p.annasJob), mid("companyunits", p.redaktion)};
  expected.sort();
  EXPECT_EQ(recipients, expected);

  // The union keeps one member per record id, holding the other set's object.
  cContactPartnerSelection left;
  cContactPartnerSelection right;
  for (const auto& partner : mailing->getAsArray())
    left.AddModel(partner);
  const auto again = cContactPartnerSelection::NewInstanceForModelIDSelection([&] {
    cModelIDSelection ids;
    ids.AddModelId(id("personen", p.bernd));
    ids.AddModelId(id("personen", p.anna));
    return ids;
  }());
  left.Union(*again);
  EXPECT_EQ(left.Count(), 4);
  EXPECT_EQ(left.getModelForModelId(id("personen", p.anna)), again->getModelForModelId(id("personen", p.anna)));
  EXPECT_EQ(memberIds(left).last(), mid("personen", p.bernd));

  // A record that is no contact partner: the rows refuse it, and a set holding one refuses to be
  // walked before it removes anything.
  const QString record = QString::number(ModelTestSupport::insertRow("modeltest", "kein Partner"));
  Rows foreign("select 'modeltest:' || " + record + " as model_id, " + record +
               " as id, 'modeltest' as \"table\", 'kein Partner' as name");
  EXPECT_THROW(cContactPartnerSelection::NewInstanceForContactpartnerRecordSet(foreign), IllegalCastException);
  left.AddModel(cModel::NewInstance("modeltest", record.toLongLong(), false));
  EXPECT_THROW(left.StripInactive(), IllegalCastException);
  EXPECT_EQ(left.Count(), 5);
}
