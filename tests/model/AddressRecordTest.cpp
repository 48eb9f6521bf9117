/*
 * Checks against the database how house and P.O. box addresses are read from result rows, written
 * through a unit of work and, for boxes, held back when the user may not create them. The table
 * cases write their own selects, many of bare literals, so that column names, key and prefix
 * decide what the factory returns. Tests that need a stored row insert it by SQL or commit a model
 * first, and the id gained there ties the later steps together. What a save did is compared with
 * the columns as plain SQL returns them, not as the model reports them.
 */
#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/NilObjectException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/addresses/cPOBoxAddress.h"
#include "model/addresses/cPOBoxAddressNULL.h"

using namespace ModelTestSupport;

namespace {

// Fixture that keeps two ways to the data apart: select() gives a record set to feed the
// factories, while storedRow() goes past the models, so a mistake in reading cannot hide one in
// writing.
class AddressRecord : public ModelTest
{
protected:
  static std::shared_ptr<cRecordSet> select(const QString& sql) { return DB::DB_Select(sql); }
  // The stored columns of a row, "|"-separated, NULL as "-".
  static QString storedRow(const QString& table, const QString& columns, qint64 id)
  {
    // Each column is wrapped because concat_ws skips NULL arguments: a NULL street2 would
    // otherwise vanish and move the postcode one place to the left. An empty string stays empty
    // between its bars, so it can be told from NULL. The names go into the SQL unquoted, and the
    // columns must be of a type that accepts '-', that is text.
    QStringList parts;
    for (const QString& column : columns.split(u','))
      parts << "coalesce(" + column + ", '-')";
    return plainValue("select concat_ws('|', " + parts.join(u',') + ") from " + table +
                      " where id=" + QString::number(id));
  }
  // Saves one record in a unit of its own. The caller decides between insert and update; the
  // record's IsNew() is not consulted, so a wrong flag is not corrected here.
  static bool commit(const std::shared_ptr<IF_Model>& record, bool isNew)
  {
    const auto work = cUnitOfWork::New();
    if (isNew)
      work->RegisterAsNew(record);
    else
      work->registerAsDirty(record);
    return work->commit(false);
  }
};

// Both the expected field list (behind "id,") and the order of the parts in the storedRow()
// comparisons below, so a change of order here moves the expected strings too.
const char* const kHouseColumns = "street,street2,plz,city,region,country";

}  // namespace

// Shows which columns of a row the house address factory takes: those of the hausadressen_ block,
// the plain names or the prefixed ones, and when it falls back to the null address with id 1.
TEST_F(AddressRecord, HouseAddressFromRows)
{
  // street2 is left out and stays NULL, so the expected text has no second street line. The
  // country 'D' counts as German and adds no line either.
  const qint64 stored = plainValue(
                          "insert into hausadressen (street, plz, city, region, country) values "
                          "('Hauptstr. 1', '10115', 'Berlin', 'Berlin', 'D') returning id")
                          .toLongLong();
  struct Case
  {
    const char* name;
    QString sql;
    const char* prefix;
    bool null;
    qint64 id;
    const char* text;
  };
  const QString id = QString::number(stored);
  // Key 1 gives the null address even though that block has a postcode and a city. Where both
  // street and strasse are there, street wins: 'A' is expected, not 'B'. In the last case the
  // prefix p_ leads to p_id 9 and p_plz '2', so neither the owner's key 4 nor the unprefixed plz
  // '1' may show up in the result.
  const Case cases[] = {
    {"no plz column", "select 'Hauptstr. 1'::text as street, 'Berlin'::text as city", "", true, 1, "unvollständig"},
    {"owner pointing to row 1",
     "select ''::text as plz, 1 as hausadressen_id, 'x'::text as hausadressen_plz, 'y'::text as hausadressen_city, "
     "''::text as hausadressen_region",
     "", true, 1, "unvollständig"},
    {"owner row with its block",
     "select plz, id as hausadressen_id, street as hausadressen_street, street2 as hausadressen_street2, "
     "plz as hausadressen_plz, city as hausadressen_city, region as hausadressen_region, "
     "country as hausadressen_country from vw_hausadressen_detail where id=" +
       id,
     "", false, stored, "Hauptstr. 1\n10115 Berlin"},
    // Users read the table's rows through the view that masks the private ones of anonymised persons.
    {"the table's own row", "select * from vw_hausadressen_detail where id=" + id, "", false, stored,
     "Hauptstr. 1\n10115 Berlin"},
    {"other names",
     "select 7 as id, 'Gasse 2'::text as strasse, 'Hof'::text as strasse2, '1010'::text as plz, "
     "'Wien'::text as city, ''::text as region, 'Österreich'::text as land",
     "", false, 7, "Gasse 2\nHof\n1010 Wien\nÖSTERREICH"},
    {"street before strasse",
     "select 8 as id, 'A'::text as street, 'B'::text as strasse, '1'::text as plz, "
     "'C'::text as city, ''::text as region",
     "", false, 8, "A\n1 C"},
    {"prefixed owner row",
     "select '1'::text as plz, 4 as p_hausadressen_id, 9 as p_id, 'S'::text as p_street, '2'::text as p_plz, "
     "'Ort'::text as p_city, ''::text as p_region",
     "p_", false, 9, "S\n2 Ort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rs = select(c.sql);
    const auto address = cHouseAddressVirtual::NewInstanceForRecordSet(*rs, QString::fromUtf8(c.prefix));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->IsNullHouseAddress(), c.null);
    EXPECT_EQ(address->Id().getAsInteger(), c.id);
    EXPECT_EQ(address->stringValue(), QString::fromUtf8(c.text));
    // An address filled from a row must not count as new. For the null address this holds whatever
    // IsNew() answers, so that answer is left open here.
    EXPECT_FALSE(address->IsNew() && !c.null);
  }
  // Where the parts stand is worked out per set: rows of two sets with other columns, read in turn.
  const auto first = select(
    "select 'A'::text as street, '1'::text as plz, 'X'::text as city, ''::text as region from generate_series(1, 2)");
  // The columns stand in another order and the street has its other name. With the places of the
  // first set, the street would be taken from column 0, which is the empty region here.
  const auto second = select(
    "select ''::text as region, 'Y'::text as city, '2'::text as plz, 'B'::text as strasse from generate_series(1, 2)");
  // Both sets move on together, so the reads alternate first, second, first, second. The second
  // round shows that going back to a set seen before works as well.
  for (int row = 0; row < 2; ++row, first->moveNext(), second->moveNext()) {
    EXPECT_EQ(cHouseAddressVirtual::NewInstanceForRecordSet(*first, QString())->stringValue(), "A\n1 X");
    EXPECT_EQ(cHouseAddressVirtual::NewInstanceForRecordSet(*second, QString())->stringValue(), "B\n2 Y");
  }
  // A block whose city is missing cannot be read.
  const auto broken = select("select '1'::text as plz, 5 as hausadressen_id, '1'::text as hausadressen_plz");
  // Compare the first case of the table above: a row without a plz column quietly yields the null
  // address, whereas a block that has key 5 and a postcode but lacks the rest throws.
  EXPECT_THROW(cHouseAddressVirtual::NewInstanceForRecordSet(*broken, QString()), NilObjectException);
}

// Takes one address through insert, update and loading. Empty strings are stored as NULL, which
// storedRow() shows as "-".
TEST_F(AddressRecord, HouseAddressSavesAndLoads)
{
  const auto address = std::make_shared<cHouseAddress>("Hauptstr. 1", "", "10115", "Berlin", "", "Deutschland");
  EXPECT_TRUE(address->IsNew());
  // The id is drawn once, when the first field list is built, and kept.
  const std::vector<cField> first = address->getDBFields();
  const std::vector<cField> second = address->getDBFields();
  // Seven is the id plus the six names in kHouseColumns. The size is asserted because first[0] is
  // read next.
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(first[0].NameInDB(), "id");
  EXPECT_EQ(first[0].SQLFriendlyValue(), second[0].SQLFriendlyValue());
  QStringList names;
  for (const cField& field : first)
    names << field.NameInDB();
  EXPECT_EQ(names.join(','), QString("id,") + kHouseColumns);

  // The commit is asserted, not just expected, since the steps after it work on the stored row and
  // its id.
  ASSERT_TRUE(commit(address, true));
  EXPECT_FALSE(address->IsNew());
  const qint64 id = address->Id().getAsInteger();
  EXPECT_EQ(storedRow("hausadressen", kHouseColumns, id), "Hauptstr. 1|-|10115|Berlin|-|Deutschland");

  // Changes one column in each direction: street2 goes from NULL to a text, the country from a
  // text back to NULL.
  address->setStreet2("Hinterhaus");
  address->setCountry("");
  ASSERT_TRUE(commit(address, false));
  EXPECT_EQ(storedRow("hausadressen", kHouseColumns, id), "Hauptstr. 1|Hinterhaus|10115|Berlin|-|-");

  // Loads by table name and id through the general cModel entry; the cast yields null if some
  // other type comes back, which the assertion below catches.
  const auto loaded = std::dynamic_pointer_cast<cHouseAddress>(cModel::NewInstance("HausAdressen", id, false));
  ASSERT_TRUE(loaded);
  // Zero means equal part by part, so the cleared country and the new street2 must have come back
  // as well.
  EXPECT_EQ(loaded->Operator_Compare(address.get()), 0);
  EXPECT_EQ(loaded->ModelId(false).stringValue(), "HausAdressen:" + QString::number(id));
  EXPECT_EQ(loaded->Value("PLZ").toString(), "10115");
}

// The null address has the fixed id 1, which is a real row in hausadressen. Neither registering it
// as new nor deleting it may reach that row.
TEST_F(AddressRecord, NullHouseAddressIsNeverWritten)
{
  const auto null = std::make_shared<cHouseAddressNULL>();
  EXPECT_EQ(null->ModelId(false).stringValue(), "HausAdressen:1");
  EXPECT_EQ(null->Id().getAsInteger(), 1);
  const auto work = cUnitOfWork::New();
  work->RegisterAsNew(null);
  // Registering is accepted without complaint but leaves nothing in the unit to write.
  EXPECT_TRUE(work->IsEmpty());

  EXPECT_FALSE(null->PermissionToDeleteGranted(false));
  EXPECT_FALSE(null->Delete(false));
  // Asserted because back() on an empty list would be undefined behaviour.
  ASSERT_FALSE(mUi->messages().empty());
  EXPECT_EQ(mUi->messages().back().message, "Zum Löschen dieses Datensatzes fehlen Ihnen die nötigen Rechte");
  // The refused delete has to leave the row in place; the count of 1 also relies on the schema
  // having that row before the test starts.
  EXPECT_EQ(plainValue("select count(*) from hausadressen where id=1"), "1");
}

// For a box the key column decides. Missing, 0, 1 and NULL all give the null box, whose id is
// reported as 1 whatever stood in the row.
TEST_F(AddressRecord, POBoxFromRows)
{
  const qint64 stored = plainValue(
                          "insert into postfachadressen (postfach, plz, city, country) values "
                          "('12 34', '10117', 'Berlin', 'Schweiz') returning id")
                          .toLongLong();
  // Begins with a comma and ends with a blank because it is pasted between a key column and the
  // from clause. The null cases with a key carry this complete block too, so the key alone makes
  // the difference.
  const QString block =
    ", postfach as postfachadressen_postfach, plz as postfachadressen_plz, city as postfachadressen_city ";
  const QString from = " from postfachadressen where id=" + QString::number(stored);
  struct Case
  {
    const char* name;
    QString sql;
    bool null;
    const char* text;
  };
  // "Without country" speaks of the select, not of the row: 'Schweiz' is stored, but its column is
  // not fetched, so no country line appears. The next case fetches it and gets the line.
  const Case cases[] = {
    {"no key column", "select 'x'::text as postfach", true, ""},
    {"key 0", "select 0 as postfachadressen_id" + block + from, true, ""},
    {"key 1", "select 1 as postfachadressen_id" + block + from, true, ""},
    {"key NULL", "select NULL::integer as postfachadressen_id" + block + from, true, ""},
    {"stored box without country", "select id as postfachadressen_id" + block + from, false,
     "Postfach 12 34\n\n10117 Berlin"},
    {"stored box with country", "select id as postfachadressen_id, country as postfachadressen_country" + block + from,
     false, "Postfach 12 34\n\n10117 Berlin\nSchweiz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rs = select(c.sql);
    const auto box = cPOBoxAddressVirtual::NewInstanceForRecordSet(*rs, QString());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->IsNullPOBoxAddress(), c.null);
    EXPECT_EQ(box->stringValue(), QString::fromUtf8(c.text));
    EXPECT_EQ(box->Id().getAsInteger(), c.null ? 1 : stored);
    EXPECT_EQ(box->ModelId(false).stringValue(),
              c.null ? "postfachadressen:1" : "postfachadressen:" + QString::number(stored));
    // Stricter than the check for house addresses above: here the null box, too, must not count as
    // new.
    EXPECT_FALSE(box->IsNew());
  }
}

// A box is written without its country; saving a loaded one leaves the stored country alone.
TEST_F(AddressRecord, POBoxSavesWithoutCountry)
{
  // The arguments are box line, postcode, city and country. The country is held in memory but is
  // not in the field list, and the empty postcode ends up as NULL.
  const auto box = cPOBoxAddress::NewInstance("17", "", "Zürich", "Schweiz");
  EXPECT_TRUE(box->IsNew());
  EXPECT_TRUE(box->ModelId(false).HasValidID());  // drawn when it was made
  QStringList names;
  for (const cField& field : box->getDBFields())
    names << field.NameInDB();
  EXPECT_EQ(names.join(','), "id,plz,postfach,city");
  ASSERT_TRUE(commit(box, true));
  const qint64 id = box->Id().getAsInteger();
  EXPECT_EQ(storedRow("postfachadressen", "postfach,plz,city,country", id), "17|-|Zürich|-");

  // The country is set by SQL because saving a box does not put one there. The loaded box must
  // still show it: reading covers a column that writing leaves out.
  TestDatabase::instance().exec("update postfachadressen set country='CH' where id=" + QString::number(id));
  const auto rs = select("select * from postfachadressen where id=" + QString::number(id));
  const auto loaded = cModel::FromRow<cPOBoxAddress>(*rs);
  EXPECT_EQ(loaded->Country(), "CH");
  loaded->setPOBoxPLZ("8001");
  ASSERT_TRUE(commit(loaded, false));
  EXPECT_EQ(storedRow("postfachadressen", "postfach,plz,city,country", id), "17|8001|Zürich|CH");

  // With no fields at all, the null box has nothing that could be written.
  EXPECT_TRUE(std::make_shared<cPOBoxAddressNULL>()->getDBFields().empty());
}

// Either a postcode or a box line is enough for NewInstanceForData() to make a real box, and the
// texts are kept with their outer blanks.
TEST_F(AddressRecord, NewBoxesFromData)
{
  const auto withPLZ = cPOBoxAddressVirtual::NewInstanceForData("", "10115", "Berlin", "");
  EXPECT_FALSE(withPLZ->IsNullPOBoxAddress());
  EXPECT_TRUE(withPLZ->IsNew());
  EXPECT_EQ(withPLZ->POBoxPLZ(), "10115");
  const auto withBox = cPOBoxAddressVirtual::NewInstanceForData(" 17 ", "", "", " CH ");
  EXPECT_EQ(withBox->POBox(), " 17 ");
  EXPECT_EQ(withBox->Country(), " CH ");

  // From here on the user may not create boxes, so those above had to be made first. Both ways of
  // making a box must then throw.
  mUser->mayCreate = false;
  EXPECT_THROW(cPOBoxAddress::NewInstance("17", "8001", "Zürich", ""), cUserPermissionViolationException);
  EXPECT_THROW(cPOBoxAddressVirtual::NewInstanceForData("17", "", "", ""), cUserPermissionViolationException);
  // Without box line and postcode no box is made, so nothing is asked.
  EXPECT_TRUE(cPOBoxAddressVirtual::NewInstanceForData("", "", "Zürich", "Schweiz")->IsNullPOBoxAddress());
  // A house address asks no right.
  EXPECT_TRUE(cModel::CreateNew<cHouseAddress>()->IsNew());
}
