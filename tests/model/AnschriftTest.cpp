/*
 * Checks the address blocks put together for persons, company units, jobs and free text, with
 * fakes in place of the real records. A case changes some fields of a fresh fake, builds the block
 * from it and passes the block to check(), which looks at text, completeness and the wording for
 * the user. The mode of the fake decides whether the block is composed from names and address or
 * taken from the manual text. Person and unit blocks are built from a reference, job blocks from a
 * shared pointer, because they ask the job again later.
 */
#include "foundation/NilObjectException.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cAnschriftOfUnknownType.h"
#include "model/addresses/cCompanyUnitAnschrift.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/addresses/cPOBoxAddress.h"
#include "model/addresses/cPersonenPrivatAnschrift.h"

#include <gtest/gtest.h>

#include <thread>

using namespace AdressenPrefMode;

namespace {

// The three addresses here are shared by the tests as read-only samples; a case that needs another
// address puts a new pointer into its fake rather than changing these.
const auto kBerlin = std::make_shared<cHouseAddress>("Hauptstr. 1", "", "10115", "Berlin", "", "");
const auto kNoCity = std::make_shared<cHouseAddress>("Hauptstr. 1", "", "10115", "", "", "");
// The lambda is called on the spot, which lets the pointer be const although the box has to be
// filled after it is made.
const auto kBox = [] {
  auto box = std::make_shared<cPOBoxAddress>();
  box->Init("12 34", "10117", "Berlin", "");
  return box;
}();

// The defaults give a complete block, so a case states just what it changes. Unlike the other two
// fakes it starts in house address mode, and the automatic mode is a case of its own with the same
// result.
struct FakePerson : IF_PersonAnschriftSource
{
  qint64 mode = kHouseAddress;
  QString manual, anrede = "Herrn", vorname = "Hans", nachname = "Meier";
  std::shared_ptr<cHouseAddressVirtual> house = kBerlin;

  qint64 AdressenPrefModes_ID() override { return mode; }
  QString AnschriftManuell() const override { return manual; }
  QString getAnredeAdresse() override { return anrede; }
  QString Bezeichnung(bool) const override { return vorname + " " + nachname; }
  QString Vorname() const override { return vorname; }
  QString Nachname() const override { return nachname; }
  std::shared_ptr<cHouseAddressVirtual> HouseAddress() override { return house; }
};

struct FakeUnit : IF_CompanyUnitAnschriftSource
{
  qint64 mode = kAutomatic;
  QString manual, company = "Beispiel AG", name = "Vertrieb";
  // A pointer to the common base, so that a case can put in a house address, a box or nothing.
  std::shared_ptr<const cAdresse> address = kBerlin;
  bool hasCompany = true;

  qint64 AdressenPrefModes_ID() override { return mode; }
  QString AnschriftManuell() const override { return manual; }
  QString CompanyName() override
  {
    // Throwing makes it visible whether a block asks for the company at all; the end of
    // CompanyUnitBlocks relies on this.
    if (!hasCompany)
      throw NilObjectException("no company");
    return company;
  }
  QString Bezeichnung(bool) const override { return name; }
  std::shared_ptr<const cAdresse> Adresse() override { return address; }
};

struct FakeJob : IF_JobAnschriftSource
{
  qint64 mode = kAutomatic;
  // The blanks around the salutation are deliberate: the expected line "Frau Anna Muster" shows
  // that they are trimmed. fullName is a field of its own, so it can be emptied while first and
  // last name stay.
  QString manual, company = "Beispiel AG", unit = "Vertrieb", anrede = " Frau ", vorname = "Anna", nachname = "Muster",
                  fullName = "Muster, Anna";
  std::shared_ptr<const cAdresse> unitAddress = kBerlin;

  qint64 AdressenPrefModes_ID() override { return mode; }
  QString AnschriftManuell() const override { return manual; }
  QString CompanyBezeichnung() const override { return company; }
  QString CompanyUnitBezeichnung() const override { return unit; }
  QString getAnredeAdresse() override { return anrede; }
  QString PersonFullName() const override { return fullName; }
  QString PersonVorname() override { return vorname; }
  QString PersonNachname() override { return nachname; }
  std::shared_ptr<const cAdresse> CompanyUnitAdresse() override { return unitAddress; }
};

struct Expected
{
  const char* text;
  bool complete;
};

// The wording for the user follows from completeness: a complete block gives its text, an
// incomplete one a fixed sentence. A block ending in "unvollständig" therefore still has its text
// in stringValue(), but the user sees the sentence.
void check(const cAnschrift& block, const Expected& expected)
{
  EXPECT_EQ(block.stringValue(), QString::fromUtf8(expected.text));
  EXPECT_EQ(block.IsComplete(), expected.complete);
  EXPECT_EQ(block.getAsUserFriendlyString(),
            expected.complete ? QString::fromUtf8(expected.text) : QStringLiteral("Anschrift ist unvollständig"));
}

}  // namespace

// The first line joins salutation, first and last name with blanks and does not close gaps:
// without a first name two blanks remain, without a salutation one leads the line and the block is
// incomplete.
TEST(Anschrift, PersonBlocks)
{
  struct Case
  {
    const char* name;
    std::function<void(FakePerson&)> setUp;
    Expected expected;
  };
  // A line break inside a name becomes one blank, CR LF included, so a name cannot add lines to
  // the block. A house address without a city is incomplete by itself, yet the block on it counts
  // as complete; the null address makes it incomplete. Mode 0 gives an empty block.
  const Case cases[] = {
    {"house address mode", [](FakePerson&) {}, {"Herrn Hans Meier\nHauptstr. 1\n10115 Berlin", true}},
    {"automatic mode",
     [](FakePerson& p) { p.mode = kAutomatic; },
     {"Herrn Hans Meier\nHauptstr. 1\n10115 Berlin", true}},
    {"no first name", [](FakePerson& p) { p.vorname = ""; }, {"Herrn  Meier\nHauptstr. 1\n10115 Berlin", true}},
    {"a name stored with line breaks is one line",
     [](FakePerson& p) { p.vorname = "Hans\r\nPeter", p.nachname = "Meier-\nSchulz"; },
     {"Herrn Hans Peter Meier- Schulz\nHauptstr. 1\n10115 Berlin", true}},
    {"no salutation", [](FakePerson& p) { p.anrede = ""; }, {" Hans Meier\nHauptstr. 1\n10115 Berlin", false}},
    {"house address without city",
     [](FakePerson& p) { p.house = kNoCity; },
     {"Herrn Hans Meier\nHauptstr. 1\n10115 ", true}},
    {"null house address",
     [](FakePerson& p) { p.house = std::make_shared<cHouseAddressNULL>(); },
     {"Herrn Hans Meier\nunvollständig", false}},
    {"manual mode",
     [](FakePerson& p) { p.mode = kManual, p.manual = "Hans Meier\nPostweg 2"; },
     {"Hans Meier\nPostweg 2", true}},
    {"mode 0", [](FakePerson& p) { p.mode = 0; }, {"", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake for each case, so no change leaks into the next one.
    FakePerson person;
    c.setUp(person);
    check(cPersonenPrivatAnschrift(person), c.expected);
  }
}

// The unit's name gets its own line unless it is "Zentrale" in any letter case. Empty names, in
// contrast, keep their empty lines.
TEST(Anschrift, CompanyUnitBlocks)
{
  struct Case
  {
    const char* name;
    std::function<void(FakeUnit&)> setUp;
    Expected expected;
  };
  // Without an address the manual text is used even in automatic mode. A manual block is
  // incomplete when it ends in "unvollständig"; with one more line end behind the word it no
  // longer ends so and counts as complete.
  const Case cases[] = {
    {"department", [](FakeUnit&) {}, {"Beispiel AG\nVertrieb\nHauptstr. 1\n10115 Berlin", true}},
    {"names stored with line breaks are one line each",
     [](FakeUnit& u) { u.company = "Beispiel\nAG", u.name = "Vertrieb\rNord"; },
     {"Beispiel AG\nVertrieb Nord\nHauptstr. 1\n10115 Berlin", true}},
    {"head office in any case",
     [](FakeUnit& u) { u.name = "ZENTRALE"; },
     {"Beispiel AG\nHauptstr. 1\n10115 Berlin", true}},
    {"P.O. box chosen",
     [](FakeUnit& u) { u.address = kBox; },
     {"Beispiel AG\nVertrieb\nPostfach 12 34\n\n10117 Berlin", true}},
    {"empty names keep their lines",
     [](FakeUnit& u) { u.company = "", u.name = ""; },
     {"\n\nHauptstr. 1\n10115 Berlin", true}},
    {"no address, manual block",
     [](FakeUnit& u) { u.address = nullptr, u.manual = "Beispiel AG\nPostweg 2"; },
     {"Beispiel AG\nPostweg 2", true}},
    {"no address, no manual block", [](FakeUnit& u) { u.address = nullptr; }, {"", false}},
    {"manual block ending incomplete",
     [](FakeUnit& u) { u.mode = kManual, u.manual = "Beispiel AG\nunvollständig"; },
     {"Beispiel AG\nunvollständig", false}},
    {"manual block with a line end after it",
     [](FakeUnit& u) { u.mode = kManual, u.manual = "Beispiel AG\nunvollständig\n"; },
     {"Beispiel AG\nunvollständig\n", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUnit unit;
    c.setUp(unit);
    check(cCompanyUnitAnschrift(unit), c.expected);
  }

  // In manual mode the company's name must not be asked for, so building works without a company.
  // In automatic mode the same lack throws out of the constructor.
  FakeUnit manual;
  manual.mode = kManual;
  manual.hasCompany = false;
  EXPECT_NO_THROW(cCompanyUnitAnschrift{manual});
  FakeUnit orphan;
  orphan.hasCompany = false;
  EXPECT_THROW(cCompanyUnitAnschrift{orphan}, NilObjectException);
}

// Here an empty unit name drops its line, as "zentrale" does, whereas a company unit's block keeps
// an empty line for it.
TEST(Anschrift, JobBlocks)
{
  struct Case
  {
    const char* name;
    std::function<void(FakeJob&)> setUp;
    Expected expected;
  };
  // A missing address is replaced by the line "unvollständig". House address mode yields nothing
  // for a job, even with a manual text at hand. Manual text is shown unchanged without salutation
  // or company, but the block is then incomplete, because the job's own names are tested as well.
  const Case cases[] = {
    {"automatic", [](FakeJob&) {}, {"Beispiel AG\nVertrieb\nFrau Anna Muster\nHauptstr. 1\n10115 Berlin", true}},
    {"names stored with line breaks are one line each",
     [](FakeJob& j) { j.company = "Beispiel\nAG", j.unit = "Vertrieb\nNord", j.nachname = "Muster-\nMann"; },
     {"Beispiel AG\nVertrieb Nord\nFrau Anna Muster- Mann\nHauptstr. 1\n10115 Berlin", true}},
    {"unit name empty",
     [](FakeJob& j) { j.unit = ""; },
     {"Beispiel AG\nFrau Anna Muster\nHauptstr. 1\n10115 Berlin", true}},
    {"head office",
     [](FakeJob& j) { j.unit = "zentrale"; },
     {"Beispiel AG\nFrau Anna Muster\nHauptstr. 1\n10115 Berlin", true}},
    {"unit without address",
     [](FakeJob& j) { j.unitAddress = nullptr; },
     {"Beispiel AG\nVertrieb\nFrau Anna Muster\nunvollständig", false}},
    {"house address mode", [](FakeJob& j) { j.mode = kHouseAddress, j.manual = "x\ny"; }, {"", false}},
    {"manual",
     [](FakeJob& j) { j.mode = kManual, j.manual = "Anna Muster\nPostweg 2"; },
     {"Anna Muster\nPostweg 2", true}},
    {"manual without salutation",
     [](FakeJob& j) { j.mode = kManual, j.manual = "Anna Muster\nPostweg 2", j.anrede = ""; },
     {"Anna Muster\nPostweg 2", false}},
    {"manual without company",
     [](FakeJob& j) { j.mode = kManual, j.manual = "Anna Muster\nPostweg 2", j.company = ""; },
     {"Anna Muster\nPostweg 2", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by a shared pointer, since the block keeps a link to the job beyond its construction.
    auto job = std::make_shared<FakeJob>();
    c.setUp(*job);
    check(cJobAnschrift(job), c.expected);
  }
}

// The job's names are asked when completeness is tested, not when the block is built.
TEST(Anschrift, JobBlockJudgesTheJobAsItIs)
{
  auto job = std::make_shared<FakeJob>();
  job->mode = kManual;
  job->manual = "Anna Muster\nPostweg 2";
  const cJobAnschrift block(job);
  EXPECT_TRUE(block.IsComplete());
  // The full name alone is emptied; first and last name are still set, so it is the full name that
  // this answer depends on.
  job->fullName = "";
  EXPECT_FALSE(block.IsComplete());
  // Drops the test's hold on the job. Had the block kept the job alive, the empty full name would
  // still make it incomplete; the change back to true shows that the block does not own it.
  job.reset();
  EXPECT_TRUE(block.IsComplete());  // judged as it was built
}

// The text is kept exactly as given. With CR LF the delimiter is reported as "\n", and "\r" just
// where no LF is there. One line is too little for a complete block, and a last line
// "unvollständig" in any letter case rules it out.
TEST(Anschrift, FreeText)
{
  struct Case
  {
    const char* name;
    QString text;
    const char* delimiter;
    bool complete;
  };
  const Case cases[] = {
    {"one line", "Beispiel AG", "", false},
    {"empty", "", "", false},
    {"two lines", "Beispiel AG\nBerlin", "\n", true},
    {"CR lines", "Beispiel AG\rBerlin", "\r", true},
    {"CR LF lines", "Beispiel AG\r\nBerlin", "\n", true},
    {"ends incomplete", "Beispiel AG\nUNVOLLSTÄNDIG", "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cAnschriftOfUnknownType block(c.text);
    EXPECT_EQ(block.stringValue(), c.text);
    EXPECT_EQ(block.LineDelimiter(), QString::fromUtf8(c.delimiter));
    EXPECT_EQ(block.IsComplete(), c.complete);
  }
}

// The serial-letter task builds blocks in its worker thread.
TEST(Anschrift, BuiltInAWorkerThread)
{
  // Both threads build from the same unit, but one after the other: the main thread is done before
  // the worker starts.
  FakeUnit unit;
  const QString onMain = cCompanyUnitAnschrift(unit).stringValue();
  QString inWorker;
  std::thread worker([&] { inWorker = cCompanyUnitAnschrift(unit).stringValue(); });
  // inWorker may be read only after the join; before it, the read would race with the worker's
  // write.
  worker.join();
  EXPECT_EQ(inWorker, onMain);
}
