// The tests' dialog driver: it reaches a dialog whether that opened before or after it was armed,
// and every wait it drives ends, with a failure of the test where nothing was answered.
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"

#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModalDialogDriver;

namespace {

// The failures the statements under test report, kept from the test's own result.
class CaughtFailures
{
public:
  std::vector<std::string> messages() const
  {
    std::vector<std::string> all;
    for (int i = 0; i < mResults.size(); ++i)
      all.push_back(mResults.GetTestPartResult(i).message());
    return all;
  }
  bool any(const std::string& part) const
  {
    for (const std::string& message : messages())
      if (message.find(part) != std::string::npos)
        return true;
    return false;
  }

private:
  ::testing::TestPartResultArray mResults;
  ::testing::ScopedFakeTestPartResultReporter mReporter{
    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &mResults};
};

// Runs a dialog modally delayMs from now; answers its result code once it has run, -1 while not.
std::shared_ptr<int> runDialogIn(int delayMs)
{
  auto result = std::make_shared<int>(-1);
  QTimer::singleShot(delayMs, qApp, [result] {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("probe"));
    *result = dialog.exec();
  });
  return result;
}

}  // namespace

TEST(ModalDialogDriverTest, ReachesTheDialogWhetherItOpenedBeforeOrAfterArming)
{
  const struct
  {
    const char* name;
    int openMs;
    int armMs;
  } cases[] = {
    {"open before arming", 0, 300},
    {"open at arming", 0, 0},
    {"open after arming", 300, 0},
  };
  for (const auto& c : cases) {
    int answered = 0;
    const std::shared_ptr<int> result = runDialogIn(c.openMs);
    QTimer::singleShot(c.armMs, qApp, [&answered] {
      answerNext([&answered](QWidget* dialog) {
        ++answered;
        qobject_cast<QDialog*>(dialog)->accept();
      });
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return *result != -1; }, 10000)) << c.name;
    EXPECT_EQ(*result, QDialog::Accepted) << c.name;
    EXPECT_EQ(answered, 1) << c.name;
  }
}

// A driver that found nothing fails the test and closes a dialog that comes later; a dialog left
// open by its handler fails the test and is closed. The code that ran the dialog goes on.
TEST(ModalDialogDriverTest, EveryDrivenWaitEndsWithAFailureWhenNothingAnswers)
{
  {
    const CaughtFailures caught;
    answerNext([](QWidget*) { ADD_FAILURE() << "answered a dialog that never opened"; }, 200);
    ProcessEventsUntil([] { return false; }, 600);
    EXPECT_EQ(caught.messages(), std::vector<std::string>{"no modal dialog appeared within 200 ms"});
  }
  {
    const CaughtFailures caught;
    bool handled = false;
    answerNext([&handled](QWidget*) { handled = true; }, 200);
    const std::shared_ptr<int> result = runDialogIn(500);
    EXPECT_TRUE(ProcessEventsUntil([&] { return *result != -1; }, 10000)) << "the late dialog hangs";
    EXPECT_EQ(*result, QDialog::Rejected);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(caught.any("no modal dialog appeared within 200 ms"));
    EXPECT_TRUE(caught.any("QDialog \"probe\" opened only after")) << ::testing::PrintToString(caught.messages());
  }
  {
    const CaughtFailures caught;
    bool handled = false;
    answerNext([&handled](QWidget*) { handled = true; }, 300);
    const std::shared_ptr<int> result = runDialogIn(0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return *result != -1; }, 10000)) << "the unanswered dialog hangs";
    EXPECT_TRUE(handled);
    EXPECT_EQ(*result, QDialog::Rejected);
    EXPECT_EQ(caught.messages(),
              std::vector<std::string>{"the dialog QDialog \"probe\" was left open after its answer"});
  }
}

// Two drivers armed one after the other answer two dialogs, never the first one twice.
TEST(ModalDialogDriverTest, ADialogIsAnsweredOnce)
{
  QStringList seen;
  const std::shared_ptr<int> first = runDialogIn(0);
  answerNext([&seen](QWidget* dialog) {
    seen << QStringLiteral("first");
    // Answered, yet shown a moment longer: the next driver waits for the next dialog.
    QTimer::singleShot(200, dialog, [dialog] { qobject_cast<QDialog*>(dialog)->accept(); });
    answerNext([&seen](QWidget* next) {
      seen << next->objectName();
      qobject_cast<QDialog*>(next)->reject();
    });
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return *first != -1; }, 10000));
  const std::shared_ptr<int> second = runDialogIn(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return *second != -1; }, 10000));
  EXPECT_EQ(*first, QDialog::Accepted);
  EXPECT_EQ(*second, QDialog::Rejected);
  EXPECT_EQ(seen, QStringList({"first", "probe"}));
}

// A question nobody waits for fails the test and is closed, and the code that asked goes on; a
// driver armed for a message box passes over the progress window in front of it. The program's
// own modal windows are not questions.
TEST(ModalDialogDriverTest, AQuestionNobodyAnswersEndsTheTestInsteadOfHangingIt)
{
  watchUnansweredQuestions(300);
  const auto restore = qScopeGuard([] { watchUnansweredQuestions(); });
  {
    const CaughtFailures caught;
    auto asked = std::make_shared<int>(-1);
    QTimer::singleShot(0, qApp, [asked] {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Überschreiben?"),
                      QMessageBox::Yes | QMessageBox::No);
      box.setObjectName(QStringLiteral("question"));
      *asked = box.exec();
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return *asked != -1; }, 10000)) << "the unanswered question hangs";
    ASSERT_EQ(caught.messages().size(), 1u);
    EXPECT_NE(caught.messages()[0].find(
                "the dialog QMessageBox \"question\" titled \"Frage\" saying \"Überschreiben?\" was open for "),
              std::string::npos)
      << caught.messages()[0];
    EXPECT_NE(caught.messages()[0].find(" ms and nothing answered it; it is closed"), std::string::npos);
  }
  {
    const CaughtFailures caught;
    QProgressDialog progress(QStringLiteral("Arbeite …"), QString(), 0, 10);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QDialog own;
    own.setModal(true);
    own.show();
    QString answered;
    answerNextOf<QMessageBox>([&answered](QMessageBox* box) {
      answered = box->text();
      box->accept();
    });
    QTimer::singleShot(100, qApp,
                       [] { QMessageBox::information(nullptr, QStringLiteral("Hinweis"), QStringLiteral("Fertig.")); });
    EXPECT_TRUE(ProcessEventsUntil([&] { return !answered.isEmpty(); }, 10000));
    EXPECT_EQ(answered, QStringLiteral("Fertig."));
    // Both stay open past the limit: neither is a question.
    ProcessEventsUntil([] { return false; }, 800);
    EXPECT_TRUE(own.isVisible());
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(caught.messages().empty()) << ::testing::PrintToString(caught.messages());
  }
}
