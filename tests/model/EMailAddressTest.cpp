/*
 * Checks how cEMailAddress takes an address out of free text, carries a label, compares with
 * others and reports whether it looks valid. Most checks build values straight from strings. The
 * last test instead runs small select statements through DB and hands the record set to a factory,
 * so it alone needs the test database. Between the two stands a test that asks one shared value
 * for its verdict from several threads.
 */
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cEMailAddressNULL.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(EMailAddress, HeaderForm)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Anna Muster <anna@example.de>", "anna@example.de"},
    {"anna@example.de", "anna@example.de"},
    {"  anna@example.de ", "  anna@example.de "},
    {"Anna <anna@example.de", ""},
    {"Anna <>", ""},
    {"x> Anna <anna@example.de>", ""},
    {"<a@b.de> and <c@d.de>", "a@b.de"},
  };
  for (const auto& [text, address] : cases) {
    SCOPED_TRACE(text);
    const cEMailAddress value{QString::fromUtf8(text)};
    EXPECT_EQ(value.stringValue(false), QString::fromUtf8(address));
    EXPECT_EQ(value.Label(), "");
    // An empty address is not the null address: "Anna <>" yields "" and still counts as a real
    // value.
    EXPECT_FALSE(value.IsNullEMailAddress());
  }
  EXPECT_FALSE(cEMailAddress(QStringLiteral("Anna <>")).looksValid());
}

TEST(EMailAddress, FactoriesTextFormsAndComparison)
{
  EXPECT_TRUE(cEMailAddress::NewInstanceForEMailAddressString("")->IsNullEMailAddress());
  const auto header = cEMailAddress::NewInstanceForEMailAddressString("Anna <anna@example.de>");
  EXPECT_FALSE(header->IsNullEMailAddress());
  EXPECT_EQ(header->stringValue(), "Anna <anna@example.de>");

  const cEMailAddress labelled("anna@example.de", "Firma");
  EXPECT_EQ(labelled.stringValue(true), "anna@example.de (Firma)");
  EXPECT_EQ(labelled.getHandle(), "anna@example.de (Firma)");
  // A label that is given but empty still prints its parentheses.
  EXPECT_EQ(cEMailAddress("anna@example.de", "").stringValue(true), "anna@example.de ()");

  const cEMailAddress upper("ANNA@Example.DE", "privat");
  // Neither letter case nor the label counts in the comparison: "Firma" against "privat" still
  // gives 0.
  EXPECT_EQ(labelled.Operator_Compare(&upper), 0);
  const cEMailAddress other("anna@example.com", "Firma");
  // ".de" sorts after ".com", hence 1; a null pointer sorts before every address here.
  EXPECT_EQ(labelled.Operator_Compare(&other), 1);
  EXPECT_EQ(labelled.Operator_Compare(nullptr), 1);

  // The cut is at the first "@", so the rest may hold another one; without "@" the whole text
  // comes back.
  EXPECT_EQ(cEMailAddress::getDomainName("a@b@c.de"), "b@c.de");
  EXPECT_EQ(cEMailAddress::getDomainName("example.de"), "example.de");
}

TEST(EMailAddress, CheckVerdictIsKept)
{
  const cEMailAddressNULL null;
  EXPECT_FALSE(null.looksValid());
  EXPECT_EQ(null.CheckResult(), "Kein lokaler Teil (vor dem @).");

  const cEMailAddress bad("anna@example..de", "");
  EXPECT_FALSE(bad.looksValid());
  EXPECT_EQ(bad.CheckResult(), "Domain darf keine 2 Punkte haben.");
  EXPECT_TRUE(cEMailAddress("anna@example.de", "").looksValid());
  // CheckResult is asked here on a fresh value, so it must not depend on an earlier call of
  // looksValid.
  EXPECT_EQ(cEMailAddress("anna@example.de", "").CheckResult(), "Ok");
}

// The send thread and the main thread may ask one value at once; both get the one verdict.
TEST(EMailAddress, CheckFromSeveralThreads)
{
  for (int round = 0; round < 50; ++round) {
    // A new value each round, so that the threads meet one whose check has not run yet.
    const auto value = std::make_shared<cEMailAddress>(QStringLiteral("anna@münchen.de"), QString());
    std::vector<std::thread> threads;
    // Elements of char, not bool: vector<bool> packs its bits, and threads writing neighbouring
    // ones would race. The size is fixed before any thread starts, so no element moves.
    std::vector<char> verdicts(8, 0);
    for (size_t i = 0; i < verdicts.size(); ++i)
      threads.emplace_back([&, i] { verdicts[i] = value->looksValid() && value->CheckResult() == "Ok"; });
    // Joining comes before the verdicts are read; a thread destroyed while still joinable would
    // also end the program.
    for (auto& thread : threads)
      thread.join();
    for (const char verdict : verdicts)
      ASSERT_TRUE(verdict);
  }
}

// The first of the three columns that the row has decides, even when it is empty.
TEST(EMailAddress, FromRows)
{
  TestDatabase::instance().pointDBModuleAtAdministrator();
  struct Case
  {
    const char* name;
    const char* select;
    // Two kinds of nothing: "none" expects no object at all because the row has none of the
    // columns, "null" expects an object that is the null address.
    bool none;
    bool null;
    const char* address;
  };
  // A NULL in emailadresse wins over a filled "E-Mail", and "E-Mail" wins over
  // emailadresse_manuell. A column named email is not looked at.
  const Case cases[] = {
    {"only E-Mail, empty", "select ''::text as \"E-Mail\"", false, true, ""},
    {"none of the columns", "select 'a@b.de'::text as email", true, false, ""},
    {"EMailAdresse empty before E-Mail", "select NULL::text as emailadresse, 'a@b.de'::text as \"E-Mail\"", false, true,
     ""},
    {"E-Mail before the manual one", "select 'x@y.de'::text as \"E-Mail\", 'a@b.de'::text as emailadresse_manuell",
     false, false, "x@y.de"},
    {"only the manual one", "select 'A@B.de'::text as emailadresse_manuell", false, false, "A@B.de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rs = DB::DB_Select(QString::fromUtf8(c.select));
    const auto value = cEMailAddress::NewInstanceForRecordSet(*rs);
    if (c.none) {
      EXPECT_FALSE(value);
      continue;
    }
    ASSERT_TRUE(value);
    EXPECT_EQ(value->IsNullEMailAddress(), c.null);
    EXPECT_EQ(value->stringValue(), QString::fromUtf8(c.address));
    EXPECT_EQ(value->Label(), "");
  }
  DB::reset();
}
