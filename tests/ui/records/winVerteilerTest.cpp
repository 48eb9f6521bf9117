// The distribution list window in real widgets over stored lists: what binding fills in without
// counting as a change, what a click and typing write into the list, the read-only window, the
// keyboard and texts that are never cut.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/pickers/winSelectFromTable.h"
#include "ui/windows/records/winVerteiler.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A user whose answers the test controls. mayUpdate is read again at each question, so a test can
// withdraw the right after SetUp has installed the object.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  bool mayUpdate = true;
};

// Each test works on its own freshly inserted row, found through mListId. The connection and the
// window registration are made once for the whole suite.
class winVerteilerTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    winVerteiler::Install();
  }
  // The lists' window and picker are the program's, not for the suites after this one.
  static void TearDownTestSuite()
  {
    cVerteiler::setWindowMaker({});
    cVerteiler::setListPicker({});
  }
  // The current user is swapped before any window opens, and the previous one is kept so that
  // TearDown can put it back. The row goes in by plain SQL, past the model, so its values are
  // independent of the code under test.
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    mPreviousUser = IF_CurrentUser::install(mRights);
    mListId = plainValue(
                "insert into verteiler (bezeichnung, parent_id, verteilertyp_id, notiz, uniquesubs) "
                "values ('Presse', 3, 1, 'Nur Tageszeitungen', false) returning id")
                .toLongLong();
  }
  // close() may leave the widget waiting for a deferred delete, which processEvents() does not
  // deliver reliably outside a nested loop. Sending those events by hand destroys the windows
  // while the test's user is still installed.
  void TearDown() override
  {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<winDetail*>(window))
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IF_CurrentUser::install(mPreviousUser);
  }

  // The list shown in its own window, as the record opens it.
  winVerteiler* show(const std::shared_ptr<cVerteiler>& list)
  {
    // Returns null after a non-fatal failure when the record has no such window, so callers assert
    // on the result before using it. Waiting for exposure matters because focus checks and
    // simulated input need a window that is really on screen.
    list->Show();
    auto* window = dynamic_cast<winVerteiler*>(list->getInputWindow(false));
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
  }
  std::shared_ptr<cVerteiler> stored() const { return cModel::Load<cVerteiler>(cID(mListId, false)); }
  // The name is pasted into the SQL, so an expression works too. The cast binds tighter than ||,
  // so in "a || b" it applies to b alone. For a lone boolean column it gives "true" or "false"
  // instead of the server's short "t" or "f".
  QString column(const QString& name) const
  {
    return plainValue("select " + name + "::text from verteiler where id=" + QString::number(mListId));
  }

  // Declared before mScopedUi, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  qint64 mListId = 0;
};

}  // namespace

TEST_F(winVerteilerTest, AStoredListFillsItsControlsWithoutAChange)
{
  const auto list = stored();
  winVerteiler* window = show(list);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Verteiler");
  EXPECT_EQ(window->TF_Bezeichnung->text(), "Presse");
  EXPECT_EQ(window->TF_Notiz->toPlainText(), "Nur Tageszeitungen");
  EXPECT_FALSE(window->cb_UniqueSubs->isChecked());
  EXPECT_FALSE(window->cb_ForMyEyesOnly->isChecked());
  EXPECT_FALSE(window->TBar->TI_Save->isEnabled());
  EXPECT_FALSE(window->hasUnsavedChanges());
  // Both variants must hand out the very object the test holds. The check after the click relies
  // on it, because it reads the option from list and not from the window.
  EXPECT_EQ(window->getModel(true), list);
  EXPECT_EQ(window->getModel(false), list);
  EXPECT_EQ(QApplication::focusWidget(), window->TF_Bezeichnung);

  // Ticking the option writes it into the list ("mUniquesubs" reaches mUniqueSubs) and the
  // window has something to save.
  QTest::mouseClick(window->cb_UniqueSubs, Qt::LeftButton);
  EXPECT_TRUE(list->UniqueSubs());
  EXPECT_TRUE(window->TBar->TI_Save->isEnabled());
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The click changed only the record in memory; the row keeps its old value until a save.
  EXPECT_EQ(column("uniquesubs"), "false");
}

TEST_F(winVerteilerTest, WorkedFromTheKeyboardAndSaved)
{
  const auto list = stored();
  winVerteiler* window = show(list);
  ASSERT_NE(window, nullptr);
  // The name field has the focus; the note comes first in the focus order.
  window->TF_Notiz->setFocus();
  // The key goes to whatever has the focus at that moment, so one wrong stop also shifts the stops
  // after it. The first step proves that Tab leaves the note field instead of being typed into it.
  for (QWidget* next : QList<QWidget*>{window->TF_Bezeichnung, window->cb_UniqueSubs, window->cb_ForMyEyesOnly}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  window->TF_Bezeichnung->setFocus();
  // End puts the caret behind "Presse" and drops any selection, so the typed text is appended and
  // does not replace the name.
  QTest::keyClick(window->TF_Bezeichnung, Qt::Key_End);
  QTest::keyClicks(window->TF_Bezeichnung, " Nord");
  // The record follows the typing at once, before the field loses the focus.
  EXPECT_EQ(list->Bezeichnung(false), "Presse Nord");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->cb_UniqueSubs);
  QTest::keyClick(window->cb_UniqueSubs, Qt::Key_Space);
  EXPECT_TRUE(list->UniqueSubs());
  // Fatal on purpose: trigger() does nothing on a disabled action, and the database check below
  // would then fail for a misleading reason.
  ASSERT_TRUE(window->TBar->TI_Save->isEnabled());

  window->TBar->TI_Save->trigger();
  QCoreApplication::processEvents();
  // One query covers both edits: the name typed in and the option ticked with the space bar must
  // arrive with the same save.
  EXPECT_EQ(column("bezeichnung || '|' || uniquesubs"), "Presse Nord|true");
}

TEST_F(winVerteilerTest, AUserWhoMayNotChangeTheListGetsItReadOnly)
{
  // Withdrawn before the window opens, so the controls are bound with the right already missing.
  mRights->mayUpdate = false;
  winVerteiler* window = show(stored());
  ASSERT_NE(window, nullptr);
  for (QWidget* control : QList<QWidget*>{window->TF_Bezeichnung, window->TF_Notiz, window->cb_UniqueSubs,
                                          window->cb_ForMyEyesOnly, window->StaticText1, window->ST_Notiz})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_FALSE(window->TBar->TI_Save->isEnabled());
  EXPECT_TRUE(mUi->messages().empty());
  // Another record is no list: refused, and the window keeps its list.
  const auto list = window->getModel(true);
  const auto person = cModel::NewInstance(
    QStringLiteral("personen"),
    plainValue("insert into personen (vorname, nachname) values ('Paul', 'Liste') returning id").toLongLong(), false);
  ASSERT_NE(person, nullptr);
  // The person is a real stored record, so the refusal rests on its type alone. The check after
  // this one shows that the failed call did not replace the list.
  EXPECT_THROW(window->InitModelData(person), std::bad_cast);
  EXPECT_EQ(window->getModel(true), list);
}

TEST_F(winVerteilerTest, NoTextIsCutAtNormalAndLargerFonts)
{
  for (const int percent : UncutText::kFontPercents) {
    // The size is set before the window is built and lasts for one round. The window is closed and
    // destroyed inside the loop, so the next size is measured on a new one.
    const UncutText::ScopedFontSize size(percent);
    winVerteiler* window = show(stored());
    ASSERT_NE(window, nullptr);
    UncutText::expectUncut(window, QStringLiteral("winVerteiler"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The lists a record goes on are picked in the list picker: one list after OK, none after Cancel.
TEST_F(winVerteilerTest, ListsArePickedInTheListPicker)
{
  // The answer has to be registered first: the picker is modal, and the call that opens it does
  // not return until the dialog is finished.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* picker = qobject_cast<winSelectFromTable*>(dialog);
    ASSERT_NE(picker, nullptr);
    picker->TF_Searchfield->setText(QStringLiteral("Presse"));
    picker->OKCancelControl1->RightButton()->click();
  });
  const std::optional<cIDList> picked = cVerteiler::getIDsSelectedByUser();
  ASSERT_TRUE(picked);
  ASSERT_EQ(picked->Count(), 1);
  EXPECT_EQ(picked->TableName(), "verteiler");
  EXPECT_EQ(plainValue("select bezeichnung from verteiler where id=" + picked->FirstID().stringValue()), "Presse");

  // Closing the dialog must give no value at all, which callers can tell apart from a list of ids.
  ModalDialogDriver::answerNext([](QWidget* dialog) { dialog->close(); });
  EXPECT_EQ(cVerteiler::getIDsSelectedByUser(), std::nullopt);
}
