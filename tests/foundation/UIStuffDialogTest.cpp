// The standard dialogs in real widgets, answered by clicking their buttons.
#include "ModalDialogDriver.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "platform/gui/GuiUserInterfaceService.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace ModalDialogDriver;

namespace {
class UIStuffDialogs : public ::testing::Test
{
protected:
  // Lives as long as the fixture object, and each test gets its own, so the dialogs of a test go
  // through a service made for that test.
  ScopedUserInterfaceService installed{std::make_shared<GuiUserInterfaceService>()};
};

QString labelText(QWidget* dialog, const char* name)
{
  auto* label = dialog->findChild<QLabel*>(name);
  return label ? label->text() : QStringLiteral("<none>");
}
}  // namespace

TEST_F(UIStuffDialogs, MessageShowsOneButtonWithTheCaption)
{
  QString text, title;
  QStringList buttons;
  // The answer is registered before the call because gMessage returns only once its dialog is
  // closed; the lambda runs while the dialog is open. What the checks need is copied out before
  // the click, since the box is not to be used after it has closed.
  answerNext([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    text = box->text();
    title = box->windowTitle();
    buttons = visibleButtons(box);
    button(box, "Ok")->click();
  });
  UIStuff::gMessage("Die Datei wurde gesichert.");
  EXPECT_EQ(text, "Die Datei wurde gesichert.");
  EXPECT_EQ(title, "");
  EXPECT_EQ(buttons, QStringList{"Ok"});
}

// Asks the same question twice and clicks a different button each time, so the returned answer is
// tied to the button and not to the question.
TEST_F(UIStuffDialogs, ConfirmActionAndAlternate)
{
  const struct
  {
    QString click;
    bool answer;
  } cases[] = {{"löschen", true}, {"nicht löschen", false}};
  for (const auto& c : cases) {
    QStringList buttons;
    QString explanation;
    answerNext([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      buttons = visibleButtons(box);
      explanation = box->informativeText();
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      // Buttons are looked up by caption without the "&" of the keyboard shortcut, while
      // visibleButtons reports it, as the list below shows.
      button(box, c.click)->click();
    });
    EXPECT_EQ(UIStuff::gConfirm("Den Kontakt löschen?", "Das lässt sich nicht rückgängig machen.", false, "löschen",
                                "nicht löschen"),
              c.answer);
    // Without the cancel button there are just two answers.
    EXPECT_EQ(buttons, (QStringList{"&nicht löschen", "löschen"}));
    EXPECT_EQ(explanation, "Das lässt sich nicht rückgängig machen.");
  }
}

TEST_F(UIStuffDialogs, ConfirmCancelRaisesAndNothingAfterTheCallRuns)
{
  QStringList buttons;
  answerNext([&](QWidget* dialog) {
    buttons = visibleButtons(dialog);
    button(dialog, "Abbrechen")->click();
  });
  // Stays false only if gConfirm itself throws; had it returned an answer, the next statement
  // would have set the flag.
  bool reachedAfterCall = false;
  EXPECT_THROW(
    {
      UIStuff::gConfirm("Änderungen speichern?", "", true, "speichern", "nicht speichern");
      reachedAfterCall = true;
    },
    cUserCancelledException);
  EXPECT_FALSE(reachedAfterCall);
  // With cancelling allowed, a third button stands between the alternate and the action.
  EXPECT_EQ(buttons, (QStringList{"&nicht speichern", "Abbrechen", "speichern"}));
}

// Return presses the default button: the action of an ordinary question, the button that keeps of
// a question that destroys, so Delete then Return never deletes.
TEST_F(UIStuffDialogs, ReturnAnswersWithTheButtonThatKeepsWhenTheActionDestroys)
{
  // The flag destroys also selects the function called below. Both questions go without a cancel
  // button, so Return must end in true or false and not in an exception.
  const struct
  {
    const char* name;
    bool destroys;
    bool answer;
  } cases[] = {{"ordinary question", false, true}, {"destroying question", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString defaultCaption;
    answerNext([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      // A box without a default button gives an empty caption, which fails the comparison below
      // instead of dereferencing null.
      defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
      // The key goes to the box and not to a button, so the box has to find its default button
      // itself.
      QTest::keyClick(box, Qt::Key_Return);
    });
    const bool answer = c.destroys
                          ? UIStuff::gConfirmDestruction("Soll die Person wirklich gelöscht werden?", "", false,
                                                         "löschen", "nicht löschen")
                          : UIStuff::gConfirm("Soll die Person zugeteilt werden?", "", false, "Zuteilen", "Abbrechen");
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(defaultCaption, c.destroys ? "&nicht löschen" : "Zuteilen");
  }
}

// Escape is the cancel button when there is one; it never silently means "nicht speichern".
TEST_F(UIStuffDialogs, ConfirmEscapeCancels)
{
  // Must lead to the same exception as a click on "Abbrechen", so that a caller has one way of
  // being cancelled to handle.
  answerNext([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_THROW(UIStuff::gConfirm("Änderungen speichern?", "", true, "speichern", "nicht speichern"),
               cUserCancelledException);
}

TEST_F(UIStuffDialogs, ConfirmWithParentIsModalToThatWindow)
{
  QWidget window;
  window.show();
  // Owned by the window. The field, not the window, is handed to gConfirm, which must find the
  // window around it and attach the dialog there.
  auto* child = new QLineEdit(&window);
  // Both start with values the checks below reject, so the test also fails if the lambda never
  // runs.
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* parent = nullptr;
  answerNext([&](QWidget* dialog) {
    modality = dialog->windowModality();
    parent = dialog->parentWidget();
    button(dialog, "Zuteilen")->click();
  });
  EXPECT_TRUE(UIStuff::gConfirm("Zuteilen?", "", false, "Zuteilen", "Abbrechen", child));
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_EQ(parent, &window);
}

TEST_F(UIStuffDialogs, RequestCancelHandsBackNothingTyped)
{
  answerNext([](QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>("EF_RequestedText");
    ASSERT_NE(field, nullptr);
    // The default text is selected when the dialog opens, so a user can accept it or type over it.
    EXPECT_EQ(field->selectedText(), "Vorgabe");
    // Typing replaces the selected default text.
    QTest::keyClicks(field, "Projekt X");
    // Cancelled after typing, so that there is a text to be discarded. The result must hold
    // neither "Projekt X" nor the default "Vorgabe".
    button(dialog, "Abbrechen")->click();
  });
  const cRequestResult result = UIStuff::gRequest("Wie soll das Projekt heißen?", "Name:", "Vorgabe");
  EXPECT_TRUE(result.IsCancelled());
  EXPECT_TRUE(result.mEnteredString.isEmpty());
}

// The default comes back as if it had been typed. No caption for an additional button is given, so
// just two buttons may show.
TEST_F(UIStuffDialogs, RequestOkWithoutTypingReturnsTheDefaultAndShowsTwoButtons)
{
  QStringList buttons;
  QString message, label;
  answerNext([&](QWidget* dialog) {
    buttons = visibleButtons(dialog);
    message = labelText(dialog, "ST_Message");
    label = labelText(dialog, "ST_Label");
    button(dialog, "Ok")->click();
  });
  const cRequestResult result = UIStuff::gRequest("Bitte die Adresse eingeben", "facebook-url", "https://x");
  EXPECT_TRUE(result.IsOkButtonPressed());
  EXPECT_EQ(result.mEnteredString, "https://x");
  EXPECT_EQ(buttons, (QStringList{"Abbrechen", "Ok"}));
  EXPECT_EQ(message, "Bitte die Adresse eingeben");
  EXPECT_EQ(label, "facebook-url");
}

TEST_F(UIStuffDialogs, RequestAdditionalButtonAndPasswordMode)
{
  // Starts as Normal so that the check for Password proves the value was read from the field.
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  answerNext([&](QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>("EF_RequestedText");
    echo = field->echoMode();
    QTest::keyClicks(field, "geheim");
    button(dialog, "Anderer Benutzer")->click();
  });
  // The null pointer stands where a parent could be given; the caption after it adds the third
  // button and the final true hides the typing.
  const cRequestResult result = UIStuff::gRequest("Administrator", "Passwort:", "", nullptr, "Anderer Benutzer", true);
  // Unlike cancelling, the additional button hands back what was typed, and in plain form although
  // the field masks it.
  EXPECT_TRUE(result.IsOkviaAdditionalButton());
  EXPECT_EQ(result.mEnteredString, "geheim");
  EXPECT_EQ(echo, QLineEdit::Password);
}

TEST_F(UIStuffDialogs, RequestReturnKeyMeansOk)
{
  answerNext([](QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>("EF_RequestedText");
    QTest::keyClicks(field, "Neu");
    // Sent to the field, where the focus of a typing user is, so the dialog itself must turn it
    // into Ok.
    QTest::keyClick(field, Qt::Key_Return);
  });
  const cRequestResult result = UIStuff::gRequest("Name?", "Name:", "");
  EXPECT_TRUE(result.IsOkButtonPressed());
  EXPECT_EQ(result.mEnteredString, "Neu");
}

TEST_F(UIStuffDialogs, WindowMessageClosesItselfOrByOk)
{
  QWidget window;
  window.show();
  QElapsedTimer clock;
  clock.start();
  // No answer is registered, so the call can return only if the message closes itself, here after
  // one second.
  UIStuff::gMessageWithinParentWindow("Bereits versendete Kontakte können nicht gelöscht werden.", &window, 1);
  // The lower bound leaves room for a timer that fires slightly early, the upper one for a slow
  // machine.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(clock.elapsed(), 4000);

  QString text;
  answerNext([&](QWidget* dialog) {
    text = labelText(dialog, "ST_Message");
    // Modal to its window only, so other windows of the program stay usable.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    button(dialog, "Ok")->click();
  });
  UIStuff::gMessageWithinParentWindow("Gespeichert.", &window, 0);
  EXPECT_EQ(text, "Gespeichert.");
}

TEST_F(UIStuffDialogs, MessageFromWorkerThreadOnlyLogs)
{
  QStringList lines;
  // The sink writes into a local list by reference, so the previous sink must be back in place
  // before this test ends.
  auto previous = ExceptionHelpers::SetLogSink([&](const QString& line) { lines.append(line); });
  // QThread::create hands the thread to its caller, and the pointer deletes it at the end of the
  // test.
  std::unique_ptr<QThread> worker(
    QThread::create([] { UIStuff::gMessage("Senden fehlgeschlagen", "Titel", "Weiter"); }));
  worker->start();
  // Blocks the main thread until the worker is done. The message must therefore not wait for the
  // main thread, and the list can be read afterwards without a lock.
  worker->wait();
  // Delivers events the worker may have queued for the main thread, so a dialog posted that way
  // would be open by the time of the checks.
  QCoreApplication::processEvents();
  ExceptionHelpers::SetLogSink(previous);
  // Only the message is logged, without title and button caption.
  EXPECT_EQ(lines, QStringList{"Senden fehlgeschlagen"});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A box shown without being modal would escape the check above, so the top-level windows are
  // searched as well.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}
