// The standard dialogs against the scripted service: what is asked and what the answers do.
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Gives each test a scripted service of its own. ui stands before installed because members are
// initialised in the order of their declaration and installed is built from ui.
class UIStuffScripted : public ::testing::Test
{
protected:
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
};
using Answer = UserInterfaceService::ConfirmAnswer;
}  // namespace

TEST_F(UIStuffScripted, ConfirmAnswersByButtonAndCancelRaises)
{
  // Answers are queued before the calls and used up in order: Action makes the first question
  // return true, Alternate makes the second return false.
  ui->answerConfirm(Answer::Action);
  ui->answerConfirm(Answer::Alternate);
  EXPECT_TRUE(UIStuff::gConfirm("Speichern?", "", true, "speichern", "nicht speichern"));
  EXPECT_FALSE(UIStuff::gConfirm("Löschen?", "Endgültig.", false, "löschen", "nicht löschen"));

  ui->answerConfirm(Answer::Cancel);
  // Stays false only if the exception leaves gConfirm before the next statement runs, so code
  // after a cancelled question is not carried out.
  bool reachedAfterCall = false;
  EXPECT_THROW(
    {
      UIStuff::gConfirm("Speichern?", "", true, "speichern", "nicht speichern");
      reachedAfterCall = true;
    },
    cUserCancelledException);
  EXPECT_FALSE(reachedAfterCall);

  const auto asked = ui->confirmations();
  // The cancelled question is recorded as well, hence three. The check is fatal because index 1,
  // the "Löschen?" question, is read next.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].message, "Löschen?");
  EXPECT_EQ(asked[1].explanation, "Endgültig.");
  EXPECT_FALSE(asked[1].showCancelButton);
  EXPECT_EQ(asked[1].actionCaption, "löschen");
  EXPECT_EQ(asked[1].alternateCaption, "nicht löschen");
}

// Holding a key chord must not answer "nicht speichern" on the user's behalf.
TEST_F(UIStuffScripted, ConfirmAsksEvenWithModifiersHeld)
{
  ui->setKeyboardModifiers(Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
  ui->answerConfirm(Answer::Action);
  EXPECT_TRUE(UIStuff::gConfirm("Speichern?", "", true, "speichern", "nicht speichern"));
  // The one recorded question shows that true came from the scripted answer and not from the held
  // keys.
  EXPECT_EQ(ui->confirmations().size(), 1u);
}

TEST_F(UIStuffScripted, BugAlertOnlyWithShift)
{
  UIStuff::gBugAlert("cModel.Table", "evTable nicht versorgt");
  // The same call is made without and with Shift, so the single message counted below must come
  // from the second call.
  EXPECT_TRUE(ui->messages().empty());
  ui->setKeyboardModifiers(Qt::ShiftModifier);
  UIStuff::gBugAlert("cModel.Table", "evTable nicht versorgt");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "This looks like a bug in method cModel.Table:evTable nicht versorgt");
  EXPECT_EQ(ui->messages()[0].buttonCaption, "Ok");
}

TEST_F(UIStuffScripted, RequestPassesEverythingThrough)
{
  ui->answerRequest(cRequestResult::Ok, "geheim");
  const cRequestResult result = UIStuff::gRequest("Bitte anmelden", "Passwort:", "", nullptr, "", true);
  EXPECT_TRUE(result.IsOkButtonPressed());
  EXPECT_EQ(result.mEnteredString, "geheim");
  ASSERT_EQ(ui->requests().size(), 1u);
  EXPECT_TRUE(ui->requests()[0].password);
  EXPECT_EQ(ui->requests()[0].label, "Passwort:");
}

// Off the main thread nothing may reach the service: messages become log lines, a question
// cancels the action instead of answering for the user.
TEST_F(UIStuffScripted, WorkerThreadNeverReachesTheService)
{
  QStringList lines;
  auto previous = ExceptionHelpers::SetLogSink([&](const QString& line) { lines.append(line); });
  bool confirmCancelled = false;
  cRequestResult requestResult;
  // Preset to Ok so that IsCancelled below can hold only if the worker has assigned a cancelled
  // result.
  requestResult.mDialogClosedVia = cRequestResult::Ok;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    UIStuff::gMessage("Verbindung verloren", "Titel", "Knopf");
    // The exception has to be caught inside the worker, as one leaving the thread's function would
    // end the whole test program.
    try {
      UIStuff::gConfirm("Weiter?", "", false, "ja", "nein");
    } catch (const cUserCancelledException&) {
      confirmCancelled = true;
    }
    requestResult = UIStuff::gRequest("Name?", "Name:", "x");
  }));
  worker->start();
  // The worker writes to locals captured by reference; waiting for its end lets them be read below
  // without a lock.
  worker->wait();
  ExceptionHelpers::SetLogSink(previous);
  // value(0) yields an empty string when nothing was logged, so the comparison fails instead of
  // reading out of range.
  EXPECT_EQ(lines.value(0), "Verbindung verloren");
  EXPECT_TRUE(confirmCancelled);
  EXPECT_TRUE(requestResult.IsCancelled());
  EXPECT_TRUE(ui->transcript().isEmpty());
}

TEST(UIStuff, VCardFilter)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A real folder with a foreign ending must stay visible; the other names don't exist on disk and
  // are judged by name alone.
  QDir(dir.path()).mkdir("kontakte.txt");
  const struct
  {
    QString name;
    bool filteredOut;
  } cases[] = {{"a.vcf", false}, {"A.VCF", false},   {"b.vCard", false},     {"a.vcf.txt", true},
               {"vcf", true},    {"x.vcards", true}, {"kontakte.txt", false}};
  for (const auto& c : cases)
    EXPECT_EQ(UIStuff::vCardOpenDialogFiltersOut(QFileInfo(dir.filePath(c.name))), c.filteredOut)
      << c.name.toStdString();
}
