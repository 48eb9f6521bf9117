/*
 * Checks what a script run does when the connection refuses by returning false, and which text the
 * user sees when no connection can be made. A fake database keeps the texts it receives and counts
 * rollbacks, while a scripted user interface collects messages in a list. The fixture swaps that
 * interface in before a test and puts the previous one back afterwards, so the tests can read
 * messages as plain data.
 */
#include "db/DatabaseExtensions.h"
#include "db/IF_Database.h"
#include "db/cSQLScript.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

namespace {

// A connection that reports failure by its result instead of raising.
class RefusingDatabase : public IF_Database
{
public:
  bool error() const override { return true; }
  // Differs from the short text in UserFriendlyErrorMessage, so the message check further down can
  // tell which of the two was shown.
  QString errorMessage() const override { return "ERROR:  abgelehnt\nCONTEXT:  innen"; }
  int errorCode() const override { return 1; }
  bool Commit() override { return true; }
  bool IsInTransaction() override { return false; }
  void Rollback() override { ++rollbacks; }
  void Reconnect() override {}
  bool sqlExecute(const QString& sql, bool, bool) override
  {
    // Recorded before the refusal, so the list shows each attempt even though none succeeds.
    sent << sql;
    return false;
  }
  bool sqlExecute(cSQLScript& script, bool inThread) override
  {
    // Goes through the text overload, so a script leaves one joined entry in the list whichever
    // overload the caller picks.
    return sqlExecute(script.getCommandString(), true, inThread);
  }
  void Close() override {}
  bool IsProcedureAvailable(const QString&) override { return false; }
  bool UnlockRecord(const QString&, const QString&) override { return false; }
  bool LockRecord(const QString&, const QString&) override { return false; }
  QString Host() const override { return "db.example.org"; }
  bool StartTransaction() override { return false; }
  QString getConnectionKey() const override { return "0"; }
  QString UserFriendlyErrorMessage() const override { return "abgelehnt"; }

  QStringList sent;
  int rollbacks = 0;
};

class ScriptedUI : public ::testing::Test
{
protected:
  // install hands back the service that was active before; TearDown needs it to restore that
  // state, and gtest runs TearDown after a failed assertion too.
  void SetUp() override { mPrevious = UserInterfaceService::install(mUI); }
  void TearDown() override { UserInterfaceService::install(mPrevious); }
  std::shared_ptr<ScriptedUserInterfaceService> mUI = std::make_shared<ScriptedUserInterfaceService>();
  std::shared_ptr<UserInterfaceService> mPrevious;
};

}  // namespace

// A connection that answers false: the script is sent once as one text, rolled back, kept, and
// the short error is shown only when asked for.
TEST_F(ScriptedUI, FailedScriptIsRolledBackAndKept)
{
  RefusingDatabase db;
  cSQLScript script;
  script.Append("insert into a values (1)");
  script.Append("insert into b values (2)");
  EXPECT_FALSE(script.Execute(&db, false, false));
  // Comparing the whole list also catches a second send. The semicolon stands between the
  // commands, with none after the last.
  EXPECT_EQ(db.sent, QStringList{"insert into a values (1);insert into b values (2)"});
  EXPECT_EQ(db.rollbacks, 1);
  EXPECT_EQ(script.getNumOfCommands(), 2);
  EXPECT_TRUE(mUI->messages().empty());

  // The same script can run again because the failure left both commands in it. Only the second
  // argument differs, and the list was empty until now, so the one message belongs to this run.
  EXPECT_FALSE(script.Execute(&db, true, false));
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages().front().message, "abgelehnt");
  EXPECT_EQ(mUI->messages().front().buttonCaption, "Ok");
}

// The cannot-connect message names the connection's host.
TEST_F(ScriptedUI, CannotConnectMessage)
{
  RefusingDatabase db;
  DatabaseExtensions::TellUserICantConnect(db);
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages().front().message,
            "Es kann zur Zeit keine Verbindung zum Relavo-Server unter db.example.org aufgebaut werden. Das Programm "
            "wird nun beendet.");
}
