#include "ModelTestSupport.h"

#include "db/DatabaseException.h"
#include "db/cClientNotificationHandler.h"
#include "db/cNotification.h"
#include "db/cUniTableModelSelection.h"
#include "model/Cacheable.h"
#include "model/cGenericModel.h"

using namespace ModelTestSupport;

// The lookup caches against the server, as an ordinary user: read once, read again after a change
// by another client (the "lookups" channel) or in this client (a committed change of a record of
// the table).

namespace {

QStringList names(const std::shared_ptr<cUniTableModelSelection>& selection)
{
  QStringList result;
  for (const auto& record : selection->Values())
    result << record->Bezeichnung(false);
  return result;
}

// What a unit of work sends when it has saved a record of the table.
void committedChangeOf(const QString& table)
{
  cCommittedUpdateNotification(std::make_shared<cGenericModel>(cTable(table))).Dispatch();
}

class LookupCache : public ModelTest
{
protected:
  void SetUp() override
  {
    ModelTest::SetUp();
    // The connections hand the server's notifications on, as in the program.
    cClientNotificationHandler::SetReceivers(nullptr);
    Cacheable::Reset();
  }
  void TearDown() override
  {
    // Other tests of the program read the seeded rows alone.
    plainQuery("delete from jobstatus where name = 'Aushilfe 4711'; delete from sprachen where name = 'zulu 4711'");
    Cacheable::Reset();
    ModelTest::TearDown();
  }
};

}  // namespace

TEST_F(LookupCache, ReadsOnceAndAgainAfterAnotherClientsChange)
{
  const std::shared_ptr<cUniTableModelSelection> first = Cacheable::JobStatus();
  EXPECT_EQ(first->Table().Name(), "jobstatus");
  const QStringList seeded = names(first);
  EXPECT_TRUE(seeded.contains("Teilzeit") && seeded.contains("Vollzeit") && seeded.contains("ausgeschieden"));
  EXPECT_EQ(Cacheable::JobStatus(), first);

  // The change of another client is not seen before its notification comes.
  plainQuery("insert into jobstatus (name) values ('Aushilfe 4711')");
  EXPECT_EQ(Cacheable::JobStatus(), first);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Cacheable::JobStatus() != first; }));
  EXPECT_TRUE(names(Cacheable::JobStatus()).contains("Aushilfe 4711"));

  // The channel names no table, so every kept table is read again.
  const auto types = Cacheable::ContactTypes();
  plainQuery("update eventtypes set name = name");
  ASSERT_TRUE(ProcessEventsUntil([&] { return Cacheable::ContactTypes() != types; }));

  // Countries by name, with their ids.
  const auto countries = Cacheable::Countries();
  ASSERT_FALSE(countries->IsEmpty());
  EXPECT_EQ(countries->Table().Name(), "countries");
  const QStringList countryNames = names(countries);
  EXPECT_TRUE(countryNames.contains("Deutschland"));
  EXPECT_TRUE(countries->Values().front()->ModelId(false).HasValidID());
}

TEST_F(LookupCache, ReadsAgainAfterThisClientsChangeOfTheTable)
{
  const std::shared_ptr<cUniTableModelSelection> types = Cacheable::EventTypes();
  const QStringList languages = Cacheable::Sprachen();
  EXPECT_TRUE(languages.contains("deutsch"));

  plainQuery("insert into sprachen (name) values ('zulu 4711')");
  EXPECT_EQ(Cacheable::Sprachen(), languages);
  committedChangeOf("modeltest");  // another table: nothing is read again
  EXPECT_EQ(Cacheable::Sprachen(), languages);
  cUncommittedUpdateNotification(std::make_shared<cGenericModel>(cTable("sprachen"))).Dispatch();
  EXPECT_EQ(Cacheable::Sprachen(), languages);
  committedChangeOf("Sprachen");
  EXPECT_TRUE(Cacheable::Sprachen().contains("zulu 4711"));
  EXPECT_EQ(Cacheable::EventTypes(), types);
}

// Salutations in the order of their ids, each list without the empty values, and reading them
// again does not repeat them.
TEST_F(LookupCache, Salutations)
{
  EXPECT_EQ(Cacheable::AdressAnreden().mid(0, 2), (QStringList{"Herrn", "Frau"}));
  EXPECT_EQ(
    Cacheable::BriefAnreden().mid(0, 3),
    (QStringList{"Sehr geehrter Herr <Nachname>", "Sehr geehrte Frau <Nachname>", "Sehr geehrte Damen und Herren"}));
  const int count = Cacheable::BriefAnreden().size();
  Cacheable::PopulateAnreden();
  Cacheable::PopulateAnreden();
  EXPECT_EQ(Cacheable::BriefAnreden().size(), count);
  EXPECT_FALSE(Cacheable::AdressAnreden().contains(QString()));
}

// A table that cannot be read keeps nothing, so the next request tries again.
TEST_F(LookupCache, FailedReadIsTriedAgain)
{
  TestDatabase::instance().exec("revoke select on clippingarten from relavo_users");
  EXPECT_THROW(Cacheable::Clippingarten(), DatabaseException);
  TestDatabase::instance().exec("grant select on clippingarten to relavo_users");
  EXPECT_NO_THROW(Cacheable::Clippingarten());
}
