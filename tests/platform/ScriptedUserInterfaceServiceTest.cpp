/*
 * Tests a user interface service that replies from answers queued beforehand, and the installing
 * of such a service as the current one. Answers must be queued before the questions come; a
 * question that finds none throws. Questions, messages and progress are recorded for later
 * comparison. The current service is shared state, so the last test puts back what it replaced.
 */
#include "foundation/RuntimeException.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

using Answer = UserInterfaceService::ConfirmAnswer;

TEST(ScriptedUserInterfaceService, AnswersInOrderAndRecordsWhatWasAsked)
{
  ScriptedUserInterfaceService ui;
  ui.answerConfirm(Answer::Alternate);
  ui.answerConfirm(Answer::Action);
  ui.answerFile("/tmp/a.vcf");
  ui.answerFile("");
  EXPECT_EQ(ui.confirm({"eins"}), Answer::Alternate);
  ui.showMessage({"Hallo", "", "Ok"});
  EXPECT_EQ(ui.confirm({"zwei"}), Answer::Action);
  EXPECT_EQ(ui.chooseFile({.title = "Öffnen"}), "/tmp/a.vcf");
  // An empty path is a queued answer like any other: it is used up and does not throw.
  EXPECT_EQ(ui.chooseFile({.title = "Sichern"}), "");
  EXPECT_EQ(ui.unusedAnswers(), 0u);
  EXPECT_EQ(ui.transcript(),
            (QStringList{"confirm: eins", "message: Hallo", "confirm: zwei", "file: Öffnen", "file: Sichern"}));
}

TEST(ScriptedUserInterfaceService, AQuestionWithoutAnswerFailsLoudly)
{
  ScriptedUserInterfaceService ui;
  EXPECT_THROW(ui.confirm({"unerwartet"}), RuntimeException);
  EXPECT_THROW(ui.request({"unerwartet"}), RuntimeException);
  EXPECT_THROW(ui.chooseFile({}), RuntimeException);
}

TEST(ScriptedUserInterfaceService, ProgressIsRecordedAndCanBeCancelled)
{
  ScriptedUserInterfaceService ui;
  // Set before the progress begins. Value 1 leaves it running, value 3 reaches the mark and
  // wasCancelled() turns true.
  ui.cancelProgressAt(3);
  {
    auto progress = ui.beginProgress({"Export", "Schreibe", 5, true});
    progress->setText("Zeile 1");
    progress->setValue(1);
    EXPECT_FALSE(progress->wasCancelled());
    progress->setValue(3);
    EXPECT_TRUE(progress->wasCancelled());
    EXPECT_FALSE(ui.progressRecords()[0].closed);
  }
  // The record outlives the progress object, whose destruction at the end of the block marks it
  // closed.
  const auto record = ui.progressRecords().at(0);
  EXPECT_TRUE(record.closed);
  EXPECT_EQ(record.values, (std::vector<int>{1, 3}));
  EXPECT_EQ(record.texts, QStringList{"Zeile 1"});
}

TEST(UserInterfaceService, HeadlessByDefaultAndScopedInstallRestores)
{
  const auto before = UserInterfaceService::current();
  {
    auto scripted = std::make_shared<ScriptedUserInterfaceService>();
    ScopedUserInterfaceService installed(scripted);
    EXPECT_EQ(UserInterfaceService::current(), scripted);
  }
  EXPECT_EQ(UserInterfaceService::current(), before);

  // Nothing installed: a question is cancelled, never answered for the user.
  const auto previous = UserInterfaceService::install(nullptr);
  // Even after installing null, current() gives a usable service.
  EXPECT_EQ(UserInterfaceService::current()->confirm({"Speichern?"}), Answer::Cancel);
  EXPECT_TRUE(UserInterfaceService::current()->request({"Name?"}).IsCancelled());
  EXPECT_TRUE(UserInterfaceService::current()->chooseFile({}).isEmpty());
  UserInterfaceService::install(previous);
}
