/*
 * Runs a pair of SQL texts, one to do and one to undo, against the test database and looks at the
 * rows left behind. Direct calls report failure by raising, while the threaded call hands its
 * outcome to a callback, which arrives only while the main thread processes events. Each test
 * works with its own id in verteiler, so its counts do not depend on rows from the others.
 */
#include "DbTestSupport.h"

#include "db/DatabaseException.h"
#include "db/cSQLCommand.h"
#include "db/cUndoableSQLCommand.h"

#include <gtest/gtest.h>

using namespace DbTestSupport;

namespace {

class UndoableCommands : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConnectUser(); }
};

}  // namespace

// Do, undo and do again run in three transactions of their own, each statement text whole;
// the command itself does not change.
TEST_F(UndoableCommands, DoUndoDoAreThreeTransactions)
{
  // The blanks around the do text are deliberate input: the last check expects the stored
  // statement to begin with insert.
  const cUndoableSQLCommand command(
    "  insert into verteiler (id, bezeichnung, parent_id) values (8001, 'Zuteilung', 3);"
    "insert into rv_log (message) select 'undo-test ' || txid_current()  ",
    "delete from verteiler where id=8001;insert into rv_log (message) select 'undo-test ' || txid_current()",
    "Verteilerzuteilungen rückgängig");

  EXPECT_TRUE(command.DoCommand());
  EXPECT_EQ(plainValue("select count(*) from verteiler where id=8001"), "1");
  EXPECT_TRUE(command.UndoCommand());
  EXPECT_EQ(plainValue("select count(*) from verteiler where id=8001"), "0");
  EXPECT_TRUE(command.DoCommand());
  EXPECT_EQ(plainValue("select count(*) from verteiler where id=8001"), "1");

  // txid_current() stays the same within a transaction, so three different messages mean three
  // transactions. Had an undo shared one with its do, only two would be counted.
  EXPECT_EQ(plainValue("select count(distinct message) from rv_log where message like 'undo-test %'"), "3");
  EXPECT_EQ(command.MenuItemText(), "Verteilerzuteilungen rückgängig");
  EXPECT_TRUE(command.DoSQLCommand()->getSQL().startsWith("insert"));
}

// A do text whose second statement fails leaves nothing of the first.
TEST_F(UndoableCommands, FailingStatementLeavesNothing)
{
  // The first insert is valid by itself and the second fails because its id is not a number. A
  // count of 0 therefore shows that the first was taken back, not that it never could have worked.
  const cUndoableSQLCommand command(
    "insert into verteiler (id, bezeichnung, parent_id) values (8002, 'halb', 3);"
    "insert into verteiler (id) values ('keine Zahl')",
    "delete from verteiler where id=8002", "");
  EXPECT_THROW(command.DoCommand(), DatabaseException);
  EXPECT_EQ(plainValue("select count(*) from verteiler where id=8002"), "0");
  EXPECT_EQ(command.MenuItemText(), "");
}

// In the query thread the call returns at once; the outcome reaches the main thread.
TEST_F(UndoableCommands, DoInThreadReportsItsOutcome)
{
  const cUndoableSQLCommand good("insert into verteiler (id, bezeichnung, parent_id) values (8003, 'später', 3)",
                                 "delete from verteiler where id=8003", "x");
  const cUndoableSQLCommand bad("insert into verteiler (id) values ('keine Zahl')", "select 1", "y");
  // Both callbacks write to these locals by reference, so they must stay alive until both have
  // run; the wait for two calls sees to that.
  int calls = 0;
  std::exception_ptr goodOutcome, badOutcome;
  good.DoCommandInThread([&](std::exception_ptr e) {
    goodOutcome = e;
    ++calls;
  });
  bad.DoCommandInThread([&](std::exception_ptr e) {
    badOutcome = e;
    ++calls;
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls == 2; }));
  // An empty exception pointer means success, so the callback needs no separate flag.
  EXPECT_FALSE(goodOutcome);
  EXPECT_TRUE(badOutcome);
  EXPECT_EQ(plainValue("select count(*) from verteiler where id=8003"), "1");
}
