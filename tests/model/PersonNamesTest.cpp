/*
 * Checks how full names are split into first and last name, how titles are found and removed, and
 * how salutations for addresses and letters are guessed. Name splitting, titles and the fixed
 * salutation tables are tested without setting up a connection; the table tests even drop it
 * first. The remaining guesses run against the test database through the program's own connection.
 * For those, the fixture puts logging wrappers around two server functions, so a test can check
 * both the answer and whether the server was asked. Tests that check the log empty it right before
 * the calls they count.
 */
#include "QStringPrinting.h"
#include "TestDatabase.h"

#include "PlainQuery.h"
#include "db/DB.h"
#include "model/persons/PersonNames.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace PersonNames;

namespace {

// One input with the two parts expected from it, all as UTF-8 text that is converted before use.
struct NameCase
{
  const char* fullName;
  const char* vorname;
  const char* nachname;
};

}  // namespace

// A single word serves as both names, as "Dr. Müller" gives "Müller" twice, whereas "Müller," has
// an empty first name because the comma settles which part is which. Text made only of titles
// becomes the last name. Without a comma just the first word after the titles is the first name,
// so "Hans Peter Müller" loses "Peter"; after a comma the whole part up to the next comma is kept,
// titles included.
TEST(PersonNames, FirstAndLastNameFromFullName)
{
  const NameCase cases[] = {
    {"", "", ""},
    {"   ", "", ""},
    {"Hans Müller", "Hans", "Müller"},
    {"Müller", "Müller", "Müller"},
    // last name first
    {"Müller, Hans", "Hans", "Müller"},
    {"Müller,Hans", "Hans", "Müller"},
    {"Müller, Dr. Hans", "Dr. Hans", "Müller"},
    {"Müller, Hans, Berlin", "Hans", "Müller"},
    {"Müller,", "", "Müller"},
    // titles
    {"Dr. Hans Müller", "Hans", "Müller"},
    {"Prof. Dr. Hans Peter Müller", "Hans", "Müller"},
    {"dr. hans müller", "hans", "müller"},
    {"Dr.", "", "Dr."},
    {"Prof. Dr.", "", "Prof. Dr."},
    {"Prof.\tDr.\n", "", "Prof. Dr."},
    {"Dr. Müller", "Müller", "Müller"},
    {"Dipl.-Ing. Anna Schmidt", "Anna", "Schmidt"},
    {"Hans Müller Dr.", "Hans", "Müller"},
    // blanks
    {"Hans Müller ", "Hans", "Müller"},
    {"  Hans   Müller", "Hans", "Müller"},
    // TABs, line breaks and no-break spaces part words as blanks do and never stick to a name
    {"Hans\tMüller", "Hans", "Müller"},
    {"Hans Müller\t", "Hans", "Müller"},
    {"Hans Müller\r\n", "Hans", "Müller"},
    {"Dr.\tHans\u00A0Müller", "Hans", "Müller"},
    {"Müller,\tHans\tPeter\n", "Hans Peter", "Müller"},
    // double names
    {"Hans-Peter Müller-Lüdenscheidt", "Hans-Peter", "Müller-Lüdenscheidt"},
    {"Anna-Lena Schmidt", "Anna-Lena", "Schmidt"},
    // particles belong to the last name, but never the first word
    {"Ludwig van Beethoven", "Ludwig", "van Beethoven"},
    {"Dr. Karl-Theodor zu Guttenberg", "Karl-Theodor", "zu Guttenberg"},
    {"Maria de la Cruz", "Maria", "de la Cruz"},
    {"Hans von der Heide", "Hans", "von der Heide"},
    {"Van Morrison", "Van", "Morrison"},
    {"van Beethoven, Ludwig", "Ludwig", "van Beethoven"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.fullName);
    const QStringList parts = getVornameNachnameFromFullName(QString::fromUtf8(c.fullName));
    // Stops the test before at() could reach past the end of a list that is too short.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0), QString::fromUtf8(c.vorname));
    EXPECT_EQ(parts.at(1), QString::fromUtf8(c.nachname));
    // Comma forms are left out because the two functions differ there: for "Müller, Dr. Hans" the
    // split keeps "Dr. Hans", while the extraction drops the title.
    if (!QString::fromUtf8(c.fullName).contains(',')) {
      EXPECT_EQ(ExtractVornameFromFullname(QString::fromUtf8(c.fullName)), QString::fromUtf8(c.vorname));
    }
  }
  // The first name alone leaves the titles out also in the comma form.
  EXPECT_EQ(ExtractVornameFromFullname("Müller, Dr. Hans Peter"), "Hans");
}

// Both functions have to agree on what a title is: one returns the titles in their order and
// spelling, the other the text without them. A title must stand as a word of its own, so
// "Dr.Müller" has none. Blanks around a removed title go as well, which turns "Hans Müller\tDr.\n"
// into "Hans Müller".
TEST(PersonNames, Titles)
{
  struct Case
  {
    const char* text;
    const char* titles;
    const char* withoutTitles;
  };
  const Case cases[] = {
    {"Prof. Dr. Dr. Hans", "Prof. Dr. Dr.", "Hans"},
    {"Hans Müller", "", "Hans Müller"},
    {"dr. hans müller", "dr.", "hans müller"},
    {"Dr.-Ing. Hans", "Dr.-Ing.", "Hans"},
    {"Dipl.-Ing. Hans", "Dipl.-Ing.", "Hans"},
    {"Professor Dr. med. habil. Eva Roth", "Professor Dr. med. habil.", "Eva Roth"},
    {"PD MR SR dent. Ede", "PD MR SR dent.", "Ede"},
    // a title that trails the name is removed where it stands; the name stays whole
    {"Hans Müller Dr.", "Dr.", "Hans Müller"},
    {"Herrn Dr.", "Dr.", "Herrn"},
    // not titles: a double name, a title glued to a name, the master's degree
    {"Müller-Lüdenscheidt", "", "Müller-Lüdenscheidt"},
    {"Dr.Müller", "", "Dr.Müller"},
    {"Eva Roth MA", "", "Eva Roth MA"},
    {"Hans Müller\tDr.\n", "Dr.", "Hans Müller"},
    {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ExtractTitelFromString(text), QString::fromUtf8(c.titles));
    EXPECT_EQ(RemoveTitelIfPresent(text), QString::fromUtf8(c.withoutTitles));
  }
  // Given titles are removed once each; a text without titles comes back untouched.
  EXPECT_EQ(RemoveTitelIfPresent("Dr. Dr. Hans", "Dr."), "Dr. Hans");
  EXPECT_EQ(RemoveTitelIfPresent(" Hans  Müller ", ""), " Hans  Müller ");
}

// Several address forms share one letter form: "Herrn" and "Herr" agree, and "Frau Dr. med." loses
// its "med.". Case does not matter, and <Nachname> stays in the result as a placeholder.
TEST(PersonNames, LetterSalutationsFromTheTable)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Frau", "Sehr geehrte Frau <Nachname>"},
    {"Frau Dr.", "Sehr geehrte Frau Dr. <Nachname>"},
    {"Frau Dr. med.", "Sehr geehrte Frau Dr. <Nachname>"},
    {"Frau Prof.", "Sehr geehrte Frau Prof. <Nachname>"},
    {"Mrs", "Dear Mrs <Nachname>"},
    {"Herrn", "Sehr geehrter Herr <Nachname>"},
    {"Herr", "Sehr geehrter Herr <Nachname>"},
    {"Herrn Dr.", "Sehr geehrter Herr Dr. <Nachname>"},
    {"Herrn Dr. med.", "Sehr geehrter Herr Dr. <Nachname>"},
    {"Herrn Prof.", "Sehr geehrter Herr Prof. <Nachname>"},
    {"Mr", "Dear Mr <Nachname>"},
    {"Mr.", "Dear Mr <Nachname>"},
    {"herrn dr.", "Sehr geehrter Herr Dr. <Nachname>"},
    {"FRAU", "Sehr geehrte Frau <Nachname>"},
    {"", ""},
  };
  // No connection: a table hit must not ask the server.
  DB::reset();
  for (const auto& [anrede, brief] : cases) {
    SCOPED_TRACE(anrede);
    EXPECT_EQ(GuessBriefanredeWithAdressAnrede(QString::fromUtf8(anrede)), QString::fromUtf8(brief));
  }
}

// Not a plain reversal of the table above: "Sehr geehrter Herr Dr." gives "Herr Dr.", but the form
// with "Prof." gives "Herrn Prof.". The input carries no placeholder and has to match as a whole,
// so a name after "Herr" yields an empty answer.
TEST(PersonNames, AddressSalutationsFromLetterSalutations)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Sehr geehrte Frau", "Frau"},
    {"Sehr geehrte Frau Dr.", "Frau Dr."},
    {"Sehr geehrte Frau Prof.", "Frau Prof."},
    {"Dear Mrs", "Mrs"},
    {"Sehr geehrter Herr", "Herrn"},
    {"Sehr geehrter Herr Dr.", "Herr Dr."},
    {"Sehr geehrter Herr Prof.", "Herrn Prof."},
    {"Dear Mr", "Mr"},
    {"sehr geehrte frau dr.", "Frau Dr."},
    {"Sehr geehrter Herr Müller", ""},
    {"Sehr geehrte Damen und Herren", ""},
    {"", ""},
  };
  // Without a connection the answers, empty ones included, have to come out without the server's
  // help.
  DB::reset();
  for (const auto& [brief, anrede] : cases) {
    SCOPED_TRACE(brief);
    EXPECT_EQ(GuessAdressAnredeWithBriefAnrede(QString::fromUtf8(brief)), QString::fromUtf8(anrede));
  }
}

namespace {

// The server's guesses, asked through the program's connection as an ordinary user. The two
// server functions are wrapped so that every call is logged with its argument.
class SalutationGuess : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sUser = db.createLoginRole("salutations", "salutations-pw", {"relavo_users"});
    // Each original function is renamed and a wrapper takes its old name, so the program calls the
    // wrapper unawares. The wrapper logs the argument, then returns what the original answers. It
    // runs with the caller's rights, hence the grants on the table and on the sequence behind its
    // serial column.
    db.exec(
      "create table guess_calls (id serial, fn text, arg text);"
      "grant insert, select on guess_calls to relavo_users; grant usage on guess_calls_id_seq to relavo_users;"
      "alter function f_personen_guess_anrede_adresse_by_vorname(text) rename to guess_adresse_logged;"
      "create function f_personen_guess_anrede_adresse_by_vorname(p text) returns table (anrede_adresse text) "
      "language sql as $$ insert into guess_calls (fn, arg) values ('adresse', p); "
      "select * from guess_adresse_logged(p) $$;"
      "alter function f_personen_guess_anrede_brief_by_anrede_adresse(text) rename to guess_brief_logged;"
      "create function f_personen_guess_anrede_brief_by_anrede_adresse(p text) returns table (anrede_brief text) "
      "language sql as $$ insert into guess_calls (fn, arg) values ('brief', p); "
      "select * from guess_brief_logged(p) $$;");
  }
  static void TearDownTestSuite()
  {
    // Each wrapper is dropped before the original is renamed back, as two functions cannot share a
    // name and argument types. Left out, this would leave the logging in place for every later
    // suite on this database.
    TestDatabase::instance().exec(
      "drop function f_personen_guess_anrede_adresse_by_vorname(text);"
      "alter function guess_adresse_logged(text) rename to f_personen_guess_anrede_adresse_by_vorname;"
      "drop function f_personen_guess_anrede_brief_by_anrede_adresse(text);"
      "alter function guess_brief_logged(text) rename to f_personen_guess_anrede_brief_by_anrede_adresse;"
      "drop table guess_calls;");
  }
  void SetUp() override
  {
    // The ids go on counting after the truncate, which does no harm since only their order is
    // used.
    TestDatabase::instance().exec("truncate guess_calls");
    TestDatabase::instance().pointDBModule(sUser, "salutations-pw");
  }
  // Leaves no connection of this login behind for the tests that follow.
  void TearDown() override { DB::reset(); }

  // The calls so far as "fn:arg" (arg "NULL" for a NULL argument).
  static QString calls()
  {
    // The serial id gives the order of the calls. Without any calls string_agg returns NULL, which
    // the outer coalesce turns into an empty string.
    return plainValue(
      "select coalesce(string_agg(fn || ':' || coalesce(arg, 'NULL'), ';' order by id), '') "
      "from guess_calls");
  }

  static inline QString sUser;
};

}  // namespace

// Double names count by their parts, whether joined by a hyphen or a blank, and outer blanks are
// ignored. An empty answer means no guess, as for "Kim".
TEST_F(SalutationGuess, AddressSalutationFromFirstName)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Hans", "Herrn"},
    {"Anna", "Frau"},
    {"anna", "Frau"},
    {"Jürgen", "Herrn"},
    {"Hans-Peter", "Herrn"},
    {"Marie-Luise", "Frau"},
    {"Anna Lena", "Frau"},
    {" Sabine ", "Frau"},
    {"Xaverine", ""},
    {"Kim", ""},
    {"", ""},
  };
  for (const auto& [vorname, anrede] : cases) {
    SCOPED_TRACE(vorname);
    EXPECT_EQ(GuessAnredeAdresseFromVorname(QString::fromUtf8(vorname)), QString::fromUtf8(anrede));
  }
  // An empty first name is sent as NULL, a quote as part of the text.
  TestDatabase::instance().exec("truncate guess_calls");
  // Even an empty first name reaches the server, unlike the empty address salutation in the last
  // test.
  EXPECT_EQ(GuessAnredeAdresseFromVorname(""), "");
  // The literal holds one backslash; the log has to show it and the quote exactly once, so neither
  // is doubled or lost on the way.
  EXPECT_EQ(GuessAnredeAdresseFromVorname("O'Neil\\"), "");
  EXPECT_EQ(calls(), "adresse:NULL;adresse:O'Neil\\");
}

// The guess rests on the first name, and the titles are put behind it: "Dr. Hans Müller" gives
// "Herrn" and then "Dr.". When the first name allows no guess, the titles stand alone without a
// leading blank, as for "Dr. Kim Lee".
TEST_F(SalutationGuess, AddressSalutationFromFullNameCarriesTheTitles)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Dr. Hans Müller", "Herrn Dr."},
    {"Prof. Dr. Anna-Lena Schmidt", "Frau Prof. Dr."},
    {"Müller, Hans", "Herrn"},
    {"Ludwig van Beethoven", "Herrn"},
    {"Dr. Kim Lee", "Dr."},
    {"Kim Lee", ""},
    {"", ""},
  };
  for (const auto& [fullName, anrede] : cases) {
    SCOPED_TRACE(fullName);
    EXPECT_EQ(GuessAnredeAdresseFromFullName(QString::fromUtf8(fullName)), QString::fromUtf8(anrede));
  }
}

// Forms outside the table follow rules that keep "Prof." and "Dr." but drop additions such as
// "med." and "Dipl.-Ing.". Note that "Herr Dr." is such a form, although "Herrn Dr." is in the
// table.
TEST_F(SalutationGuess, LetterSalutationAsksTheServerOnlyBeyondTheTable)
{
  const std::pair<const char*, const char*> cases[] = {
    {"Herr Dr.", "Sehr geehrter Herr Dr. <Nachname>"},
    {"Herr Prof.", "Sehr geehrter Herr Prof. <Nachname>"},
    {"Herrn Prof. Dr. med.", "Sehr geehrter Herr Prof. Dr. <Nachname>"},
    {"Frau Dipl.-Ing.", "Sehr geehrte Frau <Nachname>"},
    {"Mrs.", "Dear Mrs <Nachname>"},
    {"Ms", "Dear Ms <Nachname>"},
    {"Familie", "Sehr geehrte Familie <Nachname>"},
    {"Firma", "Sehr geehrte Damen und Herren"},
    {"Frau ", "Sehr geehrte Frau <Nachname>"},
  };
  for (const auto& [anrede, brief] : cases) {
    SCOPED_TRACE(anrede);
    EXPECT_EQ(GuessBriefanredeWithAdressAnrede(QString::fromUtf8(anrede)), QString::fromUtf8(brief));
  }
  // A pair the salutation lists hold wins over the rules.
  TestDatabase::instance().exec(
    "insert into anreden (anrede_adresse, anrede_brief) values ('Eure Exzellenz', 'Exzellenz <Nachname>')");
  // Found despite lower case and two blanks, so the lookup ignores case and treats a run of blanks
  // as one.
  EXPECT_EQ(GuessBriefanredeWithAdressAnrede("eure  exzellenz"), "Exzellenz <Nachname>");
  // Takes the pair out again, since the table is shared with other tests.
  TestDatabase::instance().exec("delete from anreden where anrede_adresse = 'Eure Exzellenz'");

  // The guesses above have been logged too and would otherwise be counted.
  TestDatabase::instance().exec("truncate guess_calls");
  // The results are ignored here, only the log counts: the first call is a table hit, the second
  // is empty, and just the third should reach the server.
  GuessBriefanredeWithAdressAnrede("herrn dr.");
  GuessBriefanredeWithAdressAnrede("");
  GuessBriefanredeWithAdressAnrede("Herr Dr.");
  EXPECT_EQ(calls(), "brief:Herr Dr.");
}
