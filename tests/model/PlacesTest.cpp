/*
 * Checks the reference data for places as an ordinary user of the program sees it: postcodes,
 * regions, cities, countries and the owners of an e-mail address. Two connections are at work. The
 * model classes read through the DB module under a restricted login, while rows a test needs are
 * inserted through TestDatabase, because that login may not change the place tables. Some tests
 * point the DB module at a port without a server to prove that an answer needed no query, so the
 * connection is set up anew for each test.
 */
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUniTableModelSelection.h"
#include "foundation/RuntimeException.h"
#include "model/addresses/cOrt.h"
#include "model/addresses/cPLZ.h"
#include "model/addresses/cRegion.h"

#include <gtest/gtest.h>

namespace {
// The program's connection as an ordinary user.
class Places : public ::testing::Test
{
protected:
  // The login role is made once for all tests of the suite. Membership in relavo_users gives it
  // the rights of an ordinary user, which UsersOnlyRead depends on.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sUser = db.createLoginRole("places", "places-pw", {"relavo_users"});
  }
  // Needed before each test, since TearDown() and some tests reset the connection settings.
  void SetUp() override { TestDatabase::instance().pointDBModule(sUser, "places-pw"); }
  void TearDown() override { DB::reset(); }

  static inline QString sUser;
};
}  // namespace

// A hit gives the city and its region in this order, anything else an empty list and no error. The
// country is part of the question: 1010 is Wien in Austria but nothing in Switzerland. The country
// is compared without regard to letter case and never as a pattern, so "%" finds nothing.
TEST_F(Places, PostcodeLookup)
{
  struct Case
  {
    const char* name;
    const char* plz;
    const char* country;
    QStringList result;
  };
  const Case cases[] = {
    {"Berlin", "10115", "Deutschland", {"Berlin", "Berlin"}},
    {"country in other case", "80331", "DEUTSCHLAND", {"München", "Bayern"}},
    {"short form of Germany", "50667", "D", {"Köln", "Nordrhein-Westfalen"}},
    {"blanks around the postcode", " 01067 ", "BRD", {"Dresden", "Sachsen"}},
    {"abroad", "1010", "Österreich", {"Wien", "Wien"}},
    {"same postcode, other country", "1010", "Schweiz", {}},
    {"unknown postcode", "99999", "Deutschland", {}},
    {"pattern as country", "10115", "%", {}},
    {"empty postcode", "", "Deutschland", {}},
    {"quote in the postcode", "10115' or '1'='1", "Deutschland", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cPLZ(QString::fromUtf8(c.plz), QString::fromUtf8(c.country)).getOrtAndRegion(), c.result);
  }
}

// Without a country nothing is asked: a lookup on a closed connection still answers.
TEST_F(Places, EmptyCountryAsksNothing)
{
  // With the settings pointing to port 1, any query must fail. The second lookup proves that by
  // throwing, so the first can only have succeeded by not asking.
  DB::reset();
  DB::setHost("127.0.0.1");
  DB::setPort(1);
  EXPECT_EQ(cPLZ("10115", "").getOrtAndRegion(), QStringList());
  EXPECT_THROW(cPLZ("10115", "Deutschland").getOrtAndRegion(), RuntimeException);
}

TEST_F(Places, SeveralPlacesGiveTheFirst)
{
  TestDatabase::instance().exec(
    "INSERT INTO cities (name, plz, countries_id, regionen_id) "
    "SELECT n, '99998', c.id, NULL FROM countries c, unnest(ARRAY['Erstort', 'Zweitort']) n "
    "WHERE c.name = 'Deutschland' ORDER BY n");
  // Only one pair is returned although two cities share the postcode. A city without a region
  // still gives two entries, the second one empty.
  EXPECT_EQ(cPLZ("99998", "Deutschland").getOrtAndRegion(), QStringList({"Erstort", ""}));
}

// Places are reference data: users read them and cannot change them.
TEST_F(Places, UsersOnlyRead)
{
  EXPECT_GE(DB::DB_Select("Select id as Country_id, name as Country from Countries order by 2")->rowCount(), 30);
  EXPECT_THROW(DB::DB_SQLExecute("insert into countries (name) values ('Atlantis')"), RuntimeException);
  EXPECT_THROW(DB::DB_SQLExecute("update regionen set is_on_map=false"), RuntimeException);
  EXPECT_THROW(DB::DB_SQLExecute("delete from cities"), RuntimeException);
}

// An address of its own, which no other test gives a record.
TEST_F(Places, EmailOwners)
{
  // The same address is stored in three spellings, differing only in letter case, and in the job
  // it stands only in the manual column. Person 502 holds the job but has another address and must
  // not be listed.
  TestDatabase::instance().exec(R"SQL(
    INSERT INTO personen (id, vorname, nachname, emailadresse) VALUES
      (501, 'Anna', 'Muster', 'Anna@Eigentuemer.example'), (502, 'Bernd', 'Beispiel', 'bernd@eigentuemer.example');
    INSERT INTO companies (id, name) VALUES (501, 'Beispiel AG');
    INSERT INTO companyunits (id, name, companies_id, parent_id, emailadresse) VALUES
      (501, 'Zentrale', 501, 1, 'anna@eigentuemer.EXAMPLE');
    INSERT INTO jobs (id, personen_id, companyunits_id, emailadresse, emailadresse_manuell) VALUES
      (501, 502, 501, 'info@eigentuemer.example', 'ANNA@eigentuemer.example');
  )SQL");
  const auto rs = DB::DB_Select("Select * from f_email_find_owner(E'anna@eigentuemer.example'::emailadresse)");
  QStringList owners;
  for (; !rs->isEOF(); rs->moveNext())
    owners << rs->stringValue("model_id") + "=" + rs->stringValue("table") + ":" + rs->stringValue("id");
  // Sorted here so that the test does not depend on the order in which the function returns its
  // rows.
  owners.sort();
  EXPECT_EQ(owners,
            QStringList({"companyunits:501=companyunits:501", "jobs:501=jobs:501", "personen:501=personen:501"}));
  EXPECT_EQ(DB::DB_Select("Select * from f_email_find_owner(E'nobody@example.de'::emailadresse)")->rowCount(), 0);
  // Text that is no valid address gives no rows; neither the cast nor the function raises an
  // error.
  EXPECT_EQ(DB::DB_Select("Select * from f_email_find_owner(E'kein @ gültig'::emailadresse)")->rowCount(), 0);
}

// The region lists are read once per country, whatever its letter case, and shared read-only.
TEST_F(Places, RegionsOfACountry)
{
  TestDatabase& db = TestDatabase::instance();
  // This region is not on the map, so the list for Switzerland must still have 26 entries below.
  db.exec(
    "INSERT INTO regionen (bezeichnung, land_id, is_on_map) "
    "SELECT 'Nicht auf der Karte', id, false FROM countries WHERE name = 'Schweiz'");
  const auto names = [](const std::shared_ptr<const cUniTableModelSelection>& selection) {
    QStringList result;
    for (const auto& region : selection->Values())
      result << region->Bezeichnung(false);
    return result;
  };

  const auto germany = cRegion::getSelection("Deutschland");
  const QStringList regions = names(germany);
  ASSERT_EQ(regions.size(), 16);
  EXPECT_EQ(regions.first(), "Baden-Württemberg");
  EXPECT_EQ(regions.last(), "Thüringen");
  // Compares the pointers: the other spelling must return the very same list. For the short form
  // "D" only the names are compared, so it may have a list of its own.
  EXPECT_EQ(cRegion::getSelection("DEUTSCHLAND"), germany);
  EXPECT_EQ(names(cRegion::getSelection("D")), regions);

  EXPECT_EQ(cRegion::getSelection("Schweiz")->Count(), 26);
  const auto austria = cRegion::getSelection("Österreich");
  // The new region comes after the Austrian list was read. The count of 9 shows that the kept list
  // answers, even for a different letter case.
  db.exec("INSERT INTO regionen (bezeichnung, land_id) SELECT 'Neu', id FROM countries WHERE name = 'Österreich'");
  EXPECT_EQ(cRegion::getSelection("österreich")->Count(), 9);

  const auto pattern = cRegion::getSelection("%");
  EXPECT_TRUE(pattern->IsEmpty());
  // An empty result is kept like any other, so a country that is not found is not asked for again.
  EXPECT_EQ(cRegion::getSelection("%"), pattern);

  // Without a country nothing is asked and nothing kept.
  DB::reset();
  DB::setHost("127.0.0.1");
  DB::setPort(1);
  const auto none = cRegion::getSelection("");
  EXPECT_TRUE(none->IsEmpty());
  // Each call without a country makes a new empty list. The German one still answers although no
  // server can be reached, because it was read earlier.
  EXPECT_NE(cRegion::getSelection(""), none);
  EXPECT_EQ(cRegion::getSelection("deutschland"), germany);
}

TEST_F(Places, CitiesAndCountries)
{
  // The aliases matter: the city and its region are built from one joined row and find their
  // values by these column names.
  const auto withRegion = DB::DB_Select(
    "select ci.name as city_name, ci.id as ort_id, ci.is_on_map as ort_is_on_map, r.id as region_id, "
    "r.bezeichnung as regions_name, r.is_on_map as region_is_on_map "
    "from cities ci join regionen r on r.id = ci.regionen_id where ci.plz = '80331'");
  const auto munich = std::dynamic_pointer_cast<cOrt>(cModel::NewInstance("Staedte", withRegion.get()));
  ASSERT_TRUE(munich);
  EXPECT_EQ(munich->Bezeichnung(false), "München");
  EXPECT_TRUE(munich->IsOnMap());
  ASSERT_TRUE(munich->Region());
  EXPECT_EQ(munich->Region()->Bezeichnung(false), "Bayern");
  EXPECT_TRUE(munich->Region()->IsOnMap());

  const auto alone = DB::DB_Select("select 'Irgendwo'::text as city_name, 5 as ort_id, false as ort_is_on_map");
  const auto city = std::dynamic_pointer_cast<cOrt>(cModel::NewInstance("Staedte", alone.get()));
  ASSERT_TRUE(city);
  // Without region columns in the row there is no region object at all. The id below names the
  // table "cities", although the class was asked for as "Staedte".
  EXPECT_FALSE(city->Region());
  EXPECT_EQ(city->ModelId(false).stringValue(), "cities:5");

  const auto countries = DB::DB_Select("Select id as Country_id, name as Country from Countries order by 2");
  const auto country = cModel::NewInstance("Countries", countries.get());
  ASSERT_TRUE(country);
  // The country was built from the row the record set stands on, still the first, so both sides
  // read the same row.
  EXPECT_EQ(country->Bezeichnung(false), countries->stringValue("Country"));
  EXPECT_EQ(country->Id().getAsInteger(), countries->getAsInteger("Country_id"));
}
