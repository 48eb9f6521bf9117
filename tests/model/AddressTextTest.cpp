/*
 * Checks the text, the completeness and the comparison of addresses built in memory, without a
 * database. House addresses come straight from their constructor, boxes from a helper that fills
 * them as a row would. Most tests run a table of cases that sets the parts beside the expected
 * text and completeness. The comparison goes through the common base cAdresse, so that houses,
 * boxes and their null forms can be set against each other.
 */
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/addresses/cPOBoxAddress.h"
#include "model/addresses/cPOBoxAddressNULL.h"

#include <gtest/gtest.h>

namespace {
// A box of these parts, as a row fills one (a new box would ask the right to create it).
std::shared_ptr<cPOBoxAddress> box(const QString& postfach, const QString& plz, const QString& city,
                                   const QString& country)
{
  // Construction and filling are two steps; Init() takes the box line first, then postcode, city
  // and country.
  auto made = std::make_shared<cPOBoxAddress>();
  made->Init(postfach, plz, city, country);
  return made;
}
}  // namespace

// The country is compared as a whole, with letter case and outer blanks aside: " deutschland " is
// German, "Deutschland GmbH" is not. A blank country counts as German, while "DE" and "Germany"
// count as abroad.
TEST(HouseAddress, GermanOrAbroad)
{
  const std::pair<const char*, bool> countries[] = {
    {"", false},
    {"   ", false},
    {"Deutschland", false},
    {" deutschland ", false},
    {"brd", false},
    {"D", false},
    {"d-", false},
    {"Germany", true},
    {"DE", true},
    {"Österreich", true},
    {"Deutschland GmbH", true},
  };
  for (const auto& [country, abroad] : countries) {
    SCOPED_TRACE(country);
    EXPECT_EQ(cHouseAddress("", "", "", "", "", QString::fromUtf8(country)).IsNonGermanAddress(), abroad);
  }
}

// The street line is kept even when empty, and the postcode line has its blank even without a
// postcode (" Berlin"). A second street line appears if given, a foreign country in capitals.
// Complete means a city that is not empty plus a postcode, which may be missing abroad: Paris
// without one passes, Berlin does not.
TEST(HouseAddress, TextAndCompleteness)
{
  struct Case
  {
    // The address is held by value and filled from braces in the order street, second line,
    // postcode, city, region, country. The region does not show in the expected texts.
    const char* name;
    cHouseAddress address;
    const char* text;
    bool complete;
  };
  const Case cases[] = {
    {"street, postcode, city",
     {"Hauptstr. 1", "", "10115", "Berlin", "Berlin", "Deutschland"},
     "Hauptstr. 1\n10115 Berlin",
     true},
    {"with second street line",
     {"Hauptstr. 1", "Hinterhaus", "10115", "Berlin", "", ""},
     "Hauptstr. 1\nHinterhaus\n10115 Berlin",
     true},
    {"no street", {"", "", "10115", "Berlin", "", ""}, "\n10115 Berlin", true},
    {"no postcode in Germany", {"Hauptstr. 1", "", "", "Berlin", "", ""}, "Hauptstr. 1\n Berlin", false},
    {"no postcode abroad", {"Rue 1", "", "", "Paris", "", "Frankreich"}, "Rue 1\n Paris\nFRANKREICH", true},
    {"country in capitals, as held",
     {"Gasse 2", "", "1010", "Wien", "", " Österreich"},
     "Gasse 2\n1010 Wien\n ÖSTERREICH",
     true},
    {"no city", {"Hauptstr. 1", "", "10115", "", "Berlin", "Frankreich"}, "Hauptstr. 1\n10115 \nFRANKREICH", false},
    {"city of blanks counts", {"", "", "10115", " ", "", ""}, "\n10115  ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.address.stringValue(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.address.Operator_Convert(), c.address.stringValue());
    EXPECT_EQ(c.address.IsComplete(), c.complete);
    EXPECT_EQ(c.address.getOrt(), c.address.City());
  }
}

// The null address answers with words rather than empty text. Its "unvollständig" ends up as the
// last line of an address block built on it, which makes that block incomplete.
TEST(HouseAddress, NullAddress)
{
  const cHouseAddressNULL null;
  EXPECT_EQ(null.stringValue(), "unvollständig");
  EXPECT_EQ(null.getOrt(), "unbekannt");
  EXPECT_FALSE(null.IsComplete());
  EXPECT_FALSE(null.IsNonGermanAddress());
  EXPECT_TRUE(null.IsNullHouseAddress());
  EXPECT_EQ(null.street(), "");
}

// Equality only, and the same answer whichever side asks.
TEST(Address, Comparison)
{
  // The next two differ from this one in a single respect each: letter case, which is ignored, and
  // region, which counts.
  const cHouseAddress storedHouse("Hauptstr. 1", "", "10115", "Berlin", "Berlin", "D");
  const cHouseAddress otherCase("HAUPTSTR. 1", "", "10115", "berlin", "BERLIN", "d");
  const cHouseAddress otherRegion("Hauptstr. 1", "", "10115", "Berlin", "Brandenburg", "D");
  const cHouseAddressNULL nullHouse;
  const cHouseAddressNULL otherNullHouse;
  const auto stored = box("12 34", "10115", "Berlin", "");
  const auto sameBoxAbroad = box("12 34", "10115", "BERLIN", "Schweiz");
  const auto otherBox = box("12 35", "10115", "Berlin", "");
  const cPOBoxAddressNULL nullBox;
  // left is a reference and right a plain pointer, so the addresses above must outlive the table;
  // the pointer also allows the case against nothing.
  struct Case
  {
    const char* name;
    const cAdresse& left;
    const cAdresse* right;
    int result;
  };
  // -1 just means "not equal" and gives no order: stored against null and null against stored both
  // yield it. Two null houses are equal, but a null box and a null house are not. For boxes the
  // country is left out of the comparison, so '' and 'Schweiz' still give 0.
  const Case cases[] = {
    {"letter case aside", storedHouse, &otherCase, 0},    {"region differs", storedHouse, &otherRegion, -1},
    {"stored against null", storedHouse, &nullHouse, -1}, {"null against stored", nullHouse, &storedHouse, -1},
    {"null against null", nullHouse, &otherNullHouse, 0}, {"null against nothing", nullHouse, nullptr, -1},
    {"house against box", storedHouse, stored.get(), -1}, {"box, country aside", *stored, sameBoxAbroad.get(), 0},
    {"box line differs", *stored, otherBox.get(), -1},    {"box against null box", *stored, &nullBox, -1},
    {"null box against box", nullBox, stored.get(), -1},  {"null box against null house", nullBox, &nullHouse, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left.Operator_Compare(c.right), c.result);
  }
}

// "Postfach " is put in front unless the line already names a box in one of the known ways,
// whatever its letter case. An empty line follows. Without a postcode the city stands alone, with
// no blank before it as a house address has. A foreign country is shown as held, so " schweiz"
// keeps its blank and small letter.
TEST(POBoxAddress, TextAndCompleteness)
{
  struct Case
  {
    const char* name;
    std::shared_ptr<cPOBoxAddress> box;
    const char* text;
    bool complete;
  };
  const Case cases[] = {
    {"number only", box("12 34 56", "10115", "Berlin", ""), "Postfach 12 34 56\n\n10115 Berlin", true},
    {"word already there", box("postfach 4711", "10115", "Berlin", ""), "postfach 4711\n\n10115 Berlin", true},
    {"Brieffach", box("Brieffach 3", "10115", "Berlin", ""), "Brieffach 3\n\n10115 Berlin", true},
    {"P.O. Box", box("p.o. box 17", "10115", "Berlin", ""), "p.o. box 17\n\n10115 Berlin", true},
    {"no box line", box("", "10115", "Berlin", ""), "Postfach \n\n10115 Berlin", true},
    {"placeholder postcode", box("", "?????", "Berlin", ""), "Postfach \n\n????? Berlin", false},
    {"placeholder postcode with box line", box("17", "?????", "Berlin", ""), "Postfach 17\n\n????? Berlin", true},
    {"no postcode", box("17", "", "Berlin", ""), "Postfach 17\n\nBerlin", true},
    {"no postcode, no box line", box("", "", "Berlin", ""), "Postfach \n\nBerlin", false},
    {"no city, no box line", box("", "10115", "", ""), "Postfach \n\n10115 ", false},
    {"German country", box("17", "10115", "Berlin", " Deutschland "), "Postfach 17\n\n10115 Berlin", true},
    {"country as stored", box("17", "8001", "Zürich", " schweiz"), "Postfach 17\n\n8001 Zürich\n schweiz", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->stringValue(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.box->IsComplete(), c.complete);
    EXPECT_EQ(c.box->getOrt(), c.box->POBoxCity());
  }
  // Unlike the null house address, the null box gives empty texts.
  const cPOBoxAddressNULL null;
  EXPECT_EQ(null.stringValue(), "");
  EXPECT_EQ(null.getOrt(), "");
  EXPECT_FALSE(null.IsComplete());
}
