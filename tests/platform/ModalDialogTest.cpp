// Dialogs run modally to a window: counted among the open loops, gone afterwards, and answered as
// cancelled when their window closes and deletes them while they run (a quit from another window,
// a window that closes itself on a notification).
#include "ModalDialogDriver.h"
#include "UncutText.h"
#include "foundation/ModalLoops.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/ModalDialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace ModalDialogDriver;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

class ModalDialogTest : public ::testing::Test
{
protected:
  // A window that goes when it is closed, with a field that asks.
  void SetUp() override
  {
    mWindow = new QWidget;
    mWindow->setObjectName(QStringLiteral("window"));
    mWindow->setAttribute(Qt::WA_DeleteOnClose);
    mField = new QLineEdit(mWindow);
    mWindow->show();
  }
  void TearDown() override { delete mWindow.data(); }

  // While the next dialog runs: it belongs to the window, its loop is counted, and the window
  // closes.
  void closeTheWindowInTheNextDialog()
  {
    answerNext([this](QWidget* dialog) {
      EXPECT_EQ(dialog->parentWidget(), mWindow.data());
      EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
      EXPECT_EQ(ModalLoops::openCount(), 1);
      mWindow->close();
    });
  }

  ScopedUserInterfaceService mInstalled{std::make_shared<GuiUserInterfaceService>()};
  QPointer<QWidget> mWindow;
  QLineEdit* mField = nullptr;
};

QString spelled(ConfirmAnswer answer)
{
  switch (answer) {
  case ConfirmAnswer::Action:
    return QStringLiteral("action");
  case ConfirmAnswer::Alternate:
    return QStringLiteral("alternate");
  case ConfirmAnswer::Cancel:
    break;
  }
  return QStringLiteral("cancel");
}

}  // namespace

TEST_F(ModalDialogTest, EveryKindOfDialogIsCancelledWhenItsWindowCloses)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  UserInterfaceService& ui = *UserInterfaceService::current();
  const struct
  {
    const char* name;
    std::function<QString(QWidget*)> ask;
    QString cancelled;
  } cases[] = {
    {"question with cancel",
     [&](QWidget* parent) {
       return spelled(ui.confirm({"Änderungen speichern?", {}, true, "speichern", "nicht speichern", parent}));
     },
     "cancel"},
    // Without a cancel button the answer is the one Escape gives.
    {"question without cancel",
     [&](QWidget* parent) {
       return spelled(ui.confirm({"Löschen?", {}, false, "löschen", "behalten", parent}));
     },
     "alternate"},
    {"request",
     [&](QWidget* parent) {
       const cRequestResult result = ui.request({"Wie soll das Projekt heißen?", "Name", "Vorgabe", parent});
       return QStringLiteral("%1 %2").arg(result.IsCancelled() ? "cancel" : "ok", result.mEnteredString);
     },
     "cancel "},
    {"window message",
     [&](QWidget* parent) {
       ui.showWindowMessage({"Gespeichert.", parent, 0});
       return QStringLiteral("returned");
     },
     "returned"},
    {"file chooser",
     [&](QWidget* parent) {
       UserInterfaceService::FileRequest request;
       request.directory = folder.path();
       request.parent = parent;
       return QStringLiteral("chosen: ") + ui.chooseFile(request);
     },
     "chosen: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    closeTheWindowInTheNextDialog();
    EXPECT_EQ(c.ask(mField), c.cancelled);
    EXPECT_FALSE(mWindow) << "the window was not deleted while the dialog ran";
    EXPECT_EQ(ModalLoops::openCount(), 0);
  }
}

// The answer is read while the dialog lives; afterwards it is gone, whichever way it closed.
TEST_F(ModalDialogTest, RunReadsTheAnswerAndDeletesTheDialog)
{
  auto* dialog = new QDialog(mWindow);
  auto* field = new QLineEdit(dialog);
  const QPointer<QDialog> alive(dialog);
  answerNext([field](QWidget* shown) {
    field->setText(QStringLiteral("Antwort"));
    qobject_cast<QDialog*>(shown)->accept();
  });
  QString answer;
  EXPECT_EQ(ModalDialog::run(dialog, mField, [&](QDialog&) { answer = field->text(); }), QDialog::Accepted);
  EXPECT_EQ(answer, "Antwort");
  EXPECT_FALSE(alive);

  // Without a window the dialog is modal to the application.
  dialog = new QDialog;
  answerNext([](QWidget* shown) {
    EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
    qobject_cast<QDialog*>(shown)->reject();
  });
  bool read = false;
  EXPECT_EQ(ModalDialog::run(dialog, nullptr, [&](QDialog&) { read = true; }), QDialog::Rejected);
  EXPECT_TRUE(read);
}

// A dialog of a dialog: closing the outer window takes both; each call answers as cancelled.
TEST_F(ModalDialogTest, NestedDialogsVanishTogether)
{
  UserInterfaceService& ui = *UserInterfaceService::current();
  ConfirmAnswer inner = ConfirmAnswer::Action;
  answerNext([&](QWidget* outer) {
    answerNext([&](QWidget*) {
      EXPECT_EQ(ModalLoops::openCount(), 2);
      mWindow->close();
    });
    inner = ui.confirm({"Wirklich?", {}, true, "ja", "nein", outer});
  });
  EXPECT_TRUE(ui.request({"Name?", "Name", "", mField}).IsCancelled());
  EXPECT_EQ(inner, ConfirmAnswer::Cancel);
  EXPECT_FALSE(mWindow);
  EXPECT_EQ(ModalLoops::openCount(), 0);
}

TEST_F(ModalDialogTest, MessageAndRequestWindowsShowTheirTextsWhole)
{
  UserInterfaceService& ui = *UserInterfaceService::current();
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    answerNext([](QWidget* dialog) {
      UncutText::expectUncut(dialog, QStringLiteral("winMessageWindow"));
      button(dialog, "Ok")->click();
    });
    ui.showWindowMessage({"Die Adresse wurde gespeichert und an alle offenen Fenster gemeldet.", mField, 0});
    answerNext([](QWidget* dialog) {
      UncutText::expectUncut(dialog, QStringLiteral("winRequest"));
      button(dialog, "Abbrechen")->click();
    });
    ui.request(
      {"Bitte geben Sie den Namen des neuen Verteilers ein.", "Verteilername", "Presse Herbst", mField, "Übernehmen"});
  }
}

// The request window hands back what was typed only when it is confirmed: Escape and the close
// box cancel like the button, and the typed text (a password, perhaps) stays behind.
TEST_F(ModalDialogTest, ACancelledRequestHandsBackNoText)
{
  UserInterfaceService& ui = *UserInterfaceService::current();
  const struct
  {
    const char* how;
    bool password;
    std::function<void(QDialog&)> close;
    bool ok;
  } cases[] = {
    {"Escape", false, [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }, false},
    {"Escape, masked", true, [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }, false},
    {"close box, masked", true, [](QDialog& d) { d.close(); }, false},
    {"Abbrechen", true, [](QDialog& d) { button(&d, "Abbrechen")->click(); }, false},
    {"Return", true, [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    answerNext([&c](QWidget* shown) {
      auto* dialog = qobject_cast<QDialog*>(shown);
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("EF_RequestedText"));
      field->setFocus();
      QTest::keyClicks(field, QStringLiteral("Geheim-99"));
      c.close(*dialog);
    });
    UserInterfaceService::TextRequest request{"Kennwort?", "Kennwort", "", mField};
    request.password = c.password;
    const cRequestResult result = ui.request(request);
    EXPECT_EQ(result.IsOkButtonPressed(), c.ok);
    EXPECT_EQ(result.IsCancelled(), !c.ok);
    EXPECT_EQ(result.mEnteredString, c.ok ? "Geheim-99" : "");
  }
}
