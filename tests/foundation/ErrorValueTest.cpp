/*
 * Covers an error value whose code alone decides whether it is an error, and the helpers that
 * raise, name, show, report and log exceptions. Displayed texts are read back from a scripted user
 * interface service, which has to be installed before the call under test. Raised exceptions are
 * caught by their base class and told apart by kind(). Log lines go to a replaceable sink that the
 * test puts back afterwards.
 */
#include "foundation/ExceptionHelpers.h"
#include "foundation/cError.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Local to this test: it supplies its own name through kind() and carries no message, the case for
// which ShowException has a substitute text.
struct OutOfBoundsException : RuntimeException
{
  QString kind() const override { return QStringLiteral("OutOfBoundsException"); }
};
}  // namespace

TEST(cError, CodeDecidesWhetherItIsAnError)
{
  // A message with code 0 is no error, and a code other than 0 is one even without a message,
  // negative codes included.
  const struct
  {
    std::int64_t code;
    QString message;
    bool isError;
  } cases[] = {{0, "", false}, {0, "eine Meldung", false}, {1, "", true}, {-7, "x", true}};
  for (const auto& c : cases) {
    const cError error(c.code, c.message);
    EXPECT_EQ(error.IsAnError(), c.isError) << c.code;
    EXPECT_EQ(error.IsNoError(), !c.isError) << c.code;
  }
  EXPECT_TRUE(cError().IsNoError());
}

TEST(cError, DisplayShowsThreeLinesWithTheSignedCode)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  // The %2 must come out literally, so the message may not be treated as a pattern when the code
  // is filled in.
  cError(-42, "Passwort zu kurz %2").Display();
  // An empty message keeps its line, so the code stays on the third.
  cError(3, "").Display();
  const auto shown = ui->messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].message, "Error\nPasswort zu kurz %2\nErrorcode: -42");
  EXPECT_EQ(shown[0].title, "");
  EXPECT_EQ(shown[0].buttonCaption, "Ok");
  EXPECT_EQ(shown[1].message, "Error\n\nErrorcode: 3");
}

TEST(ExceptionHelpers, AssertRaisesAPlainRuntimeExceptionOnlyWhenFalse)
{
  EXPECT_NO_THROW(ExceptionHelpers::Assert(true, "ID.IsValid"));
  const struct
  {
    // The description is put in front unchanged; an empty one leaves the text starting with a
    // blank.
    QString description;
    QString message;
  } cases[] = {{"", " asserted to be true, but turned out to be false."},
               {"ID.IsValid", "ID.IsValid asserted to be true, but turned out to be false."}};
  for (const auto& c : cases) {
    try {
      ExceptionHelpers::Assert(false, c.description);
      // Records the failure and lets the loop go on to the next case.
      ADD_FAILURE() << "no exception";
    } catch (const cUserCancelledException&) {
      // The handler stands before the one for RuntimeException because the cancellation derives
      // from it and would otherwise be caught there.
      ADD_FAILURE() << "wrong class";
    } catch (const RuntimeException& e) {
      EXPECT_EQ(e.kind(), "RuntimeException");
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(ExceptionHelpers, RaiseExceptionKeepsTheMessageUnchanged)
{
  // Neither trimmed nor filled in: the empty text stays empty and the outer blanks survive.
  for (const QString& message : {QString(), QStringLiteral("  Datei fehlt.  ")}) {
    try {
      ExceptionHelpers::RaiseException(message);
    } catch (const RuntimeException& e) {
      EXPECT_EQ(e.message(), message);
      EXPECT_EQ(ExceptionHelpers::Kind(e), "RuntimeException");
    }
  }
}

TEST(ExceptionHelpers, KindNamesTheClass)
{
  try {
    throw cUserCancelledException();
  } catch (const RuntimeException& e) {
    EXPECT_EQ(ExceptionHelpers::Kind(e), "cUserCancelledException");
  }
  // Exceptions from the standard library are named with their namespace.
  EXPECT_EQ(ExceptionHelpers::Kind(std::out_of_range("x")), "std::out_of_range");
}

TEST(ExceptionHelpers, ShowExceptionText)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  // Three sources of text: no message gives the fixed sentence, a RuntimeException gives its
  // message, and a standard exception gives what().
  ExceptionHelpers::ShowException(OutOfBoundsException());
  ExceptionHelpers::ShowException(RuntimeException("Der Index ist zu groß."));
  ExceptionHelpers::ShowException(std::runtime_error("kaputt"));
  const auto shown = ui->messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].message, "Exception: OutOfBoundsException.\n\nNo further details available.");
  // The closing full stop is added whatever the message ends with, hence two of them here.
  EXPECT_EQ(shown[1].message, "Exception: RuntimeException.\n\nDer Index ist zu groß..");
  EXPECT_EQ(shown[2].message, "Exception: std::runtime_error.\n\nkaputt.");
  EXPECT_EQ(shown[0].buttonCaption, "Ok");
}

TEST(ExceptionHelpers, ReportExceptionSwallowsOnlyTheCancellation)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  // A cancellation passes without a message; the ordinary exception after it is shown, so the
  // count of 1 belongs to that one.
  ExceptionHelpers::ReportException(std::make_exception_ptr(cUserCancelledException()));
  EXPECT_TRUE(ui->messages().empty());
  ExceptionHelpers::ReportException(std::make_exception_ptr(RuntimeException("weg")));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Exception: RuntimeException.\n\nweg.");
}

TEST(ExceptionHelpers, LogGoesToTheInstalledSink)
{
  QStringList lines;
  // SetLogSink returns the sink it replaces. The lambda refers to the local list, so the old sink
  // must be back before the test ends.
  auto previous = ExceptionHelpers::SetLogSink([&](const QString& line) { lines.append(line); });
  ExceptionHelpers::Log("Zeile eins");
  ExceptionHelpers::SetLogSink(previous);
  EXPECT_EQ(lines, QStringList{"Zeile eins"});
  EXPECT_NO_THROW(ExceptionHelpers::Log("in das Systemprotokoll"));
}
