// The lookup of other companies of the same name: its statement, what the user sees for none,
// one and several visible namesakes, and that a failed lookup is logged and tried again.
#include "CompanyTestSupport.h"

#include "db/cID.h"
#include "foundation/ExceptionHelpers.h"
#include "model/companies/CompanyNamesakeCheck.h"

using namespace CompanyTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;
using Outcome = CompanyNamesakeCheck::Outcome;

namespace {

// Every statement that asks whether a company is visible is written down by the server, so the
// tests see the text the check sent.
class LoggedVisibility
{
public:
  // The wrapper takes over the name that the check's statement calls, so the check runs unchanged
  // while the renamed function still gives the answer. It has to be volatile because it inserts a
  // row. It runs with the rights of the calling role, hence the grant on the table.
  // current_query() gives the text as the client sent it.
  LoggedVisibility()
  {
    ModelTestSupport::exec(
      "create table namesake_calls (query text);"
      "grant insert, select on namesake_calls to relavo_users;"
      "alter function f_record_visible_to_currentuser(coretable) rename to visible_logged;"
      "create function f_record_visible_to_currentuser(p coretable) returns boolean language plpgsql volatile as "
      "$$ begin insert into namesake_calls values (current_query()); return visible_logged(p); end $$;");
  }
  // Undoes the constructor in an order that matters: the wrapper must be dropped before the real
  // function can have its name back.
  ~LoggedVisibility()
  {
    ModelTestSupport::exec(
      "drop function f_record_visible_to_currentuser(coretable);"
      "alter function visible_logged(coretable) rename to f_record_visible_to_currentuser;"
      "drop table namesake_calls;");
  }
  static QStringList queries()
  {
    // The function runs once for each row it is asked about, so one statement can leave several
    // equal lines; distinct folds them into one.
    const PgResultPtr rows = plainQuery("select distinct query from namesake_calls order by 1");
    QStringList list;
    for (int i = 0; i < PQntuples(rows.get()); ++i)
      list << QString::fromUtf8(PQgetvalue(rows.get(), i, 0));
    return list;
  }
};

class CompanyNamesakeCheckTest : public CompanyTest
{
protected:
  // Stands in for a window: the callback only notes the id it is asked to open. mChecked is
  // carried from one run to the next, as a caller would keep it.
  Outcome run(const QString& name, qint64 ownId)
  {
    return CompanyNamesakeCheck::Run(name, cID(ownId, false), mChecked, nullptr, [this](qint64 id) { mOpened << id; });
  }

  // The name looked up last. A run with the same name is skipped, so a test that wants a second
  // lookup of it clears this first.
  QString mChecked;
  QList<qint64> mOpened;
};

}  // namespace

TEST_F(CompanyNamesakeCheckTest, TheStatementCarriesTheNameAsAnEscapedLiteral)
{
  EXPECT_EQ(CompanyNamesakeCheck::Statement("Muster AG", cID(42, false)),
            "Select id from companies where name=E'Muster AG' and id !=42 and "
            "f_record_visible_to_currentuser(companies)");
  // In an E'' literal both the quote and the backslash are doubled; the umlaut stays as it is. The
  // four backslashes here are two in the statement.
  EXPECT_EQ(CompanyNamesakeCheck::Statement("O'Brien \\ Söhne", cID(7, false)),
            "Select id from companies where name=E'O''Brien \\\\ Söhne' and id !=7 and "
            "f_record_visible_to_currentuser(companies)");
}

// A name of its own, which no other test gives a company.
TEST_F(CompanyNamesakeCheckTest, NoneOneAndThreeVisibleNamesakes)
{
  const LoggedVisibility logged;
  const qint64 own = insertCompany("Namensvetter GmbH").id;
  // Another person's private company of that name is no namesake for this user.
  const qint64 stranger = insertPerson("Fremd", "Person");
  // This row matches the name and differs from the own id, so only the visibility function keeps
  // it out of the result.
  plainQuery("update companies set visible_only_to_person_id=" + number(stranger) +
             " where id=" + number(insertCompany("Namensvetter GmbH").id));

  EXPECT_EQ(run("Namensvetter GmbH", own), Outcome::None);
  EXPECT_EQ(logged.queries(), QStringList{"Select id from companies where name=E'Namensvetter GmbH' and id !=" +
                                          number(own) + " and f_record_visible_to_currentuser(companies)"});
  EXPECT_TRUE(mUi->transcript().isEmpty());

  // One visible namesake: asked; "Ignorieren" opens nothing, "Anzeigen" opens it.
  const qint64 twin = insertCompany("Namensvetter GmbH").id;
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  // The run before remembered this name; without clearing it, the next one would be Skipped
  // instead of asking.
  mChecked.clear();
  EXPECT_EQ(run("Namensvetter GmbH", own), Outcome::Offered);
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  const auto question = mUi->confirmations().front();
  EXPECT_EQ(question.message, "Es gibt schon eine Firma dieses Namens.");
  EXPECT_EQ(question.explanation, "");
  EXPECT_FALSE(question.showCancelButton);
  EXPECT_EQ(question.actionCaption, "Anzeigen");
  EXPECT_EQ(question.alternateCaption, "Ignorieren");
  EXPECT_TRUE(mOpened.isEmpty());
  mChecked.clear();
  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_EQ(run("Namensvetter GmbH", own), Outcome::Offered);
  EXPECT_EQ(mOpened, QList<qint64>{twin});

  // Three: told with the count, nothing asked.
  insertCompany("Namensvetter GmbH");
  insertCompany("Namensvetter GmbH");
  mChecked.clear();
  // The twin and the two new companies make 3. The own company is left out by its id, the private
  // one by its visibility.
  EXPECT_EQ(run("Namensvetter GmbH", own), Outcome::Told);
  ASSERT_EQ(mUi->windowMessages().size(), 1u);
  EXPECT_EQ(mUi->windowMessages().front().message, "Es gibt schon 3 Firmen dieses Namens.");
  EXPECT_EQ(mUi->windowMessages().front().seconds, 0);
  // Both confirmations come from the earlier runs, so the third run added none.
  EXPECT_EQ(mUi->confirmations().size(), 2u);
  EXPECT_EQ(mUi->unusedAnswers(), 0u);
}

TEST_F(CompanyNamesakeCheckTest, EachNameIsLookedUpOnceUntilAnotherIsLookedUp)
{
  const qint64 own = insertCompany("Einmal GmbH").id;
  struct Step
  {
    const char* name;
    QString text;
    Outcome outcome;
  };
  // The order of the steps is part of the test, since each depends on the name the one before left
  // in mChecked. "Zweimal GmbH" replaces "Einmal GmbH", so the last step looks up again: only one
  // name is remembered, not a history.
  const Step steps[] = {
    {"empty", "", Outcome::Skipped},
    {"first", "Einmal GmbH", Outcome::None},
    {"again", "Einmal GmbH", Outcome::Skipped},
    {"another letter case", "einmal gmbh", Outcome::Skipped},
    {"another name", "Zweimal GmbH", Outcome::None},
    {"back to an earlier name", "Einmal GmbH", Outcome::None},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(run(step.text, own), step.outcome);
  }
  EXPECT_EQ(mChecked, "Einmal GmbH");
}

TEST_F(CompanyNamesakeCheckTest, AFailedLookupIsLoggedAndTriedAgain)
{
  const qint64 own = insertCompany("Fehler AG").id;
  QStringList logged;
  // The sink writes to a local list, so the previous one must be back before the test ends. Both
  // it and the function are restored ahead of the checks, because a failing ASSERT leaves the test
  // at once.
  const auto previous = ExceptionHelpers::SetLogSink([&logged](const QString& line) { logged << line; });
  // With the function gone under its usual name, the server rejects the check's statement, which
  // makes the lookup fail.
  ModelTestSupport::exec("alter function f_record_visible_to_currentuser(coretable) rename to visible_away");
  const Outcome failed = run("Fehler AG", own);
  ModelTestSupport::exec("alter function visible_away(coretable) rename to f_record_visible_to_currentuser");
  ExceptionHelpers::SetLogSink(previous);

  EXPECT_EQ(failed, Outcome::Failed);
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged.front().startsWith("Die Suche nach gleichnamigen Firmen ist fehlgeschlagen: "))
    << logged.front().toStdString();
  EXPECT_TRUE(mUi->transcript().isEmpty()) << "no message for the user";
  // A failed lookup does not remember the name; that is what lets the next run try again.
  EXPECT_EQ(mChecked, "");
  EXPECT_EQ(run("Fehler AG", own), Outcome::None) << "the same name is looked up again";
}
