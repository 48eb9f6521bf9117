// The department and company-type tree windows and the selection dialogs in real widgets against
// the test server: what they return, what they write, what they never offer, and that typed
// text reaches the server as a value.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/IF_NotificationReceivers.h"
#include "db/cClientNotificationHandler.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "model/ressorts/cRessort.h"
#include "model/ressorts/cRessortSelection.h"
#include "platform/ListboxModel.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "settings/RightsCheck.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cModelEditField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/pickers/PickerSearch.h"
#include "ui/windows/pickers/winCompanySelect.h"
#include "ui/windows/pickers/winCompanyUnitSelect.h"
#include "ui/windows/pickers/winCompanytypesModify.h"
#include "ui/windows/pickers/winPersonenSelect.h"
#include "ui/windows/pickers/winRessorts.h"
#include "ui/windows/pickers/winSelectFromTable.h"
#include "ui/windows/pickers/winSelectPlain.h"
#include "ui/windows/pickers/wincompanytypes.h"
#include "ui/windows/records/winClassificationDetail.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

namespace {

QString number(qint64 n) { return QString::number(n); }
// The statement has to end in "returning id", because the id is read from the single value that
// plainValue hands back. Text that is no number becomes 0 here, so a statement without that clause
// gives an id that no later look-up will find.
qint64 insertId(const QString& sql) { return plainValue(sql).toLongLong(); }

// Every right, unless a test takes the create right away; a refusal is told as the program's
// rights check tells it.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model& record, bool tell) override
  {
    // The message appears when the create right is missing and the caller asked for it with tell;
    // with tell false the refusal is just the return value. It goes through UIStuff::gMessage, so
    // a test can read it word for word in the transcript of the scripted user interface.
    if (!mayCreate && tell)
      UIStuff::gMessage(RightsCheck::RefusalMessage(RightsCheck::Action::Create, record.TableName(), false));
    return mayCreate;
  }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  // A test clears this through mRights, which is the same object that SetUp installed, so the
  // change takes effect at once. GoogleTest builds a new fixture for each test, so the next test
  // starts with the right granted again.
  bool mayCreate = true;
};

class Pickers : public ::testing::Test
{
protected:
  // This runs once for the whole suite and not per test, so all tests here share the login it
  // makes.
  static void SetUpTestSuite() { WindowLogins::Connect(); }
  void SetUp() override
  {
    // Each install returns the object that was in place before. The three results are kept as
    // members because TearDown has to hand back exactly these, otherwise later suites in the same
    // process would go on using this fixture's objects.
    mPreviousUser = IF_CurrentUser::install(mRights);
    mPreviousMenus = MenuPresenter::install(mMenus);
    mPreviousPointer = PointerPosition::install(mPointer);
    winDetail::setFadeSeconds(0);
  }
  void TearDown() override
  {
    IF_CurrentUser::install(mPreviousUser);
    MenuPresenter::install(mPreviousMenus);
    PointerPosition::install(mPreviousPointer);
    // Objects given to deleteLater wait for a DeferredDelete event, which Qt delivers from a
    // running event loop. No loop runs between tests, so the events are sent by hand and the
    // windows are gone before the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Callers read a negative result as "this record has no row in the list". Row numbers change
  // with each reload or opened folder, so tests look the row up by record id again instead of
  // keeping an old number.
  static int rowOf(cModelIDListbox& list, const QString& id) { return list.getRowForModelId(cModelID(id)); }
  // Ticks a row as the user would: the check state is set first and the signal sent afterwards, so
  // that whatever listens to CellAction already finds the new state. An ASSERT in here leaves this
  // helper and not the calling test, so a missing row is reported while the test carries on
  // without the tick.
  static void tick(winClassificationTree& window, int row)
  {
    ASSERT_GE(row, 0);
    const int column = window.CheckColumn();
    ASSERT_GE(column, 0);
    window.LB->setCellCheck(row, column, true);
    Q_EMIT window.LB->CellAction(row, column);
  }
  // Reads the rows the list holds at this moment. Children of a closed folder are not among them:
  // the unit picker test gets one text before it expands its company and two afterwards.
  static QStringList cells(Listbox& list, int column = 0)
  {
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
      texts << list.Cell(row, column);
    return texts;
  }

  // Must stay above mScopedUi. Members are built in the order of their declaration and mScopedUi
  // is made from this pointer; destruction runs the other way round, so the scope ends while the
  // service still exists.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<ScriptedMenuPresenter> mMenus = std::make_shared<ScriptedMenuPresenter>();
  // The editable company-type picker opens at this point, and its test compares the window
  // position with QPoint(140, 90). Change both together.
  std::shared_ptr<FixedPointerPosition> mPointer = std::make_shared<FixedPointerPosition>(QPoint(140, 90));
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  std::shared_ptr<MenuPresenter> mPreviousMenus;
  std::shared_ptr<PointerPosition> mPreviousPointer;
};

}  // namespace

// The department picker returns the ticked departments; "Abbrechen" returns an empty selection
// that is no null; Escape leaves it open; a reload (every activation) keeps the ticks.
TEST_F(Pickers, DepartmentTreeReturnsTickedDepartmentsAndKeepsTicksAcrossReloads)
{
  const qint64 politik = insertId("insert into ressorts (name, parent_id) values ('PK Politik', 1) returning id");
  const qint64 kultur = insertId("insert into ressorts (name, parent_id) values ('PK Kultur', 1) returning id");
  // Theater hangs below Kultur while the other two hang below record 1. The test needs this one
  // nested row to check the depth in the tree, and to show that a tick on a child leaves its
  // parent alone.
  const qint64 theater =
    insertId("insert into ressorts (name, parent_id) values ('PK Theater', " + number(kultur) + ") returning id");

  winRessorts window;
  // The answer has to be registered before InitMultiSelectMode is called, since that call does not
  // return until the dialog has ended. The lambda runs while the dialog is open and works on the
  // window by reference.
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    ASSERT_EQ(dialog, &window);
    EXPECT_EQ(window.windowTitle(), "Ressorts");
    // The sub-department stands below its department, the folder open.
    const int kulturRow = rowOf(*window.LB, "ressorts:" + number(kultur));
    ASSERT_GE(kulturRow, 0);
    EXPECT_EQ(rowOf(*window.LB, "ressorts:" + number(theater)), kulturRow + 1);
    EXPECT_EQ(window.LB->RowDepth(kulturRow + 1), 1);
    EXPECT_EQ(window.LB->Cell(kulturRow + 1, 0), "PK Theater");
    EXPECT_FALSE(window.PB_Accept->isEnabled());

    tick(window, rowOf(*window.LB, "ressorts:" + number(politik)));
    tick(window, rowOf(*window.LB, "ressorts:" + number(theater)));
    EXPECT_TRUE(window.PB_Accept->isEnabled());

    // sendEvent hands the key straight to the window and returns once it is handled, so the check
    // below needs neither keyboard focus nor waiting. The event may live on the stack because
    // sendEvent does not take ownership of it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.isVisible());

    // A reload builds the rows anew, so the ticks must survive by record and not by row number.
    // That is why each row is looked up again below. Kultur has to stay unticked although its
    // child Theater is ticked.
    window.Reload();
    const int check = window.CheckColumn();
    EXPECT_TRUE(window.LB->CellCheck(rowOf(*window.LB, "ressorts:" + number(politik)), check));
    EXPECT_TRUE(window.LB->CellCheck(rowOf(*window.LB, "ressorts:" + number(theater)), check));
    EXPECT_FALSE(window.LB->CellCheck(rowOf(*window.LB, "ressorts:" + number(kultur)), check));
    window.PB_Accept->click();
  });
  const std::shared_ptr<cRessortSelection> picked = window.InitMultiSelectMode();
  ASSERT_NE(picked, nullptr);
  // Kultur is missing from the names although its child was picked: a selection holds the ticked
  // records themselves and not the folders above them.
  EXPECT_EQ(picked->getModelBezeichnungen(","), "PK Politik,PK Theater");

  winRessorts cancelled;
  ModalDialogDriver::answerNext([&](QWidget*) {
    // A department is ticked before the cancel on purpose. Without the tick an empty result would
    // prove nothing, as the selection would have been empty anyway.
    tick(cancelled, rowOf(*cancelled.LB, "ressorts:" + number(politik)));
    cancelled.PB_Cancel->click();
  });
  const std::shared_ptr<cRessortSelection> none = cancelled.InitMultiSelectMode();
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->IsEmpty());
}

// "Übernehmen" is open while at least one department is ticked, whichever way the user ticks:
// Space on the current row or a click in its box, and closed again once the last tick is taken
// back.
TEST_F(Pickers, DepartmentPickerAcceptsOnlyWhileADepartmentIsTicked)
{
  const qint64 wirtschaft = insertId("insert into ressorts (name, parent_id) values ('PK Wirtschaft', 1) returning id");
  const qint64 sport = insertId("insert into ressorts (name, parent_id) values ('PK Sport', 1) returning id");

  winRessorts window;
  ModalDialogDriver::answerNext([&](QWidget*) {
    const int check = window.CheckColumn();
    ASSERT_GE(check, 0);
    const int wirtschaftRow = rowOf(*window.LB, "ressorts:" + number(wirtschaft));
    const int sportRow = rowOf(*window.LB, "ressorts:" + number(sport));
    ASSERT_GE(wirtschaftRow, 0);
    ASSERT_GE(sportRow, 0);
    // Space acts on the current row, so the row is made current first. The key goes to the list
    // itself, since the list is what turns it into a tick.
    const auto space = [&](int row) {
      window.LB->setListIndex(row);
      QTest::keyClick(window.LB, Qt::Key_Space);
    };
    // The box is smaller than its cell, so checkRect works out where it lies within the cell's
    // rectangle and the click goes to its centre. Item views count these coordinates from the
    // viewport, which is why the viewport and not the list receives the click.
    const auto click = [&](int row) {
      const QRect cell = window.LB->visualRect(window.LB->rowsModel().index(row, check));
      QTest::mouseClick(window.LB->viewport(), Qt::LeftButton, {}, window.LB->checkRect(row, check, cell).center());
    };
    // The steps build on one another, so their order matters: each row gives the state of both
    // boxes after all steps so far. After step three the first box is empty and the second still
    // ticked, so the button must stay enabled; step four empties the second as well and the button
    // must go off.
    const struct
    {
      const char* step;
      std::function<void()> act;
      bool wirtschaftTicked;
      bool sportTicked;
    } steps[] = {
      {"Space ticks", [&] { space(wirtschaftRow); }, true, false},
      {"a click ticks a second", [&] { click(sportRow); }, true, true},
      {"Space takes the first back", [&] { space(wirtschaftRow); }, false, true},
      {"a click takes the last back", [&] { click(sportRow); }, false, false},
      {"a click ticks again", [&] { click(wirtschaftRow); }, true, false},
      {"Space takes it back", [&] { space(wirtschaftRow); }, false, false},
    };
    EXPECT_FALSE(window.PB_Accept->isEnabled());
    for (const auto& s : steps) {
      SCOPED_TRACE(s.step);
      s.act();
      EXPECT_EQ(window.LB->CellCheck(wirtschaftRow, check), s.wirtschaftTicked);
      EXPECT_EQ(window.LB->CellCheck(sportRow, check), s.sportTicked);
      // The expected state of the button is derived from the two expected ticks, so a new step
      // needs no third value. It holds as long as no other department is ticked in this window.
      EXPECT_EQ(window.PB_Accept->isEnabled(), s.wirtschaftTicked || s.sportTicked);
    }
    window.PB_Cancel->click();
  });
  const std::shared_ptr<cRessortSelection> none = window.InitMultiSelectMode();
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->IsEmpty());
}

// A department's record id dropped on another row moves it there once the user confirms, and the
// tree shows it there; declining, its own row and a foreign record id change nothing.
TEST_F(Pickers, DepartmentDroppedOnAnotherRowMovesThereAfterConfirmation)
{
  const qint64 sport = insertId("insert into ressorts (name, parent_id) values ('PK Sport', 1) returning id");
  const qint64 fussball = insertId("insert into ressorts (name, parent_id) values ('PK Fußball', 1) returning id");
  const QString fussballId = "ressorts:" + number(fussball);

  winRessorts window;
  // The mode is set by hand and the tree loaded with Reload, because InitMultiSelectMode would
  // open the modal dialog and block. The test calls the drop handler directly and needs the window
  // without its modal loop.
  window.mIsInMultiSelectMode = true;
  window.Reload();
  const int sportRow = rowOf(*window.LB, "ressorts:" + number(sport));

  // A department dropped on its own row counts as handled but asks nothing. The transcript bears
  // this out: it ends with three entries, one for the foreign record id, one for the declined
  // question and one for the accepted one.
  EXPECT_TRUE(window.HandleDroppedText(fussballId, rowOf(*window.LB, fussballId)));
  window.HandleDroppedText("personen:1", sportRow);
  // The answer is queued before the drop, since the question is asked and answered inside
  // HandleDroppedText. Alternate is the declining answer, so the parent must still be 1, as
  // inserted.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window.HandleDroppedText(fussballId, sportRow);
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(fussball)), "1");

  // Dropped through the list: the row under the pointer takes it.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  // The window has to be on screen before positions are taken from it: the row's rectangle and its
  // place on the screen are needed for the drop.
  window.show();
  const QPoint centre = window.LB->visualRect(window.LB->rowIndex(sportRow)).center();
  // No real cursor moves in a test, so the scripted pointer is put on the same spot as the events
  // below. The list finds the receiving row from the pointer; if the two places differed, the drop
  // would land on another row.
  mPointer->moveTo(window.LB->viewport()->mapToGlobal(centre));
  QMimeData data;
  data.setText(fussballId);
  // Enter, move and drop follow in the order in which Qt sends them during a real drag, and the
  // same QMimeData serves all three. It has to outlive the drop, as the events hold no more than a
  // pointer to it.
  QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.LB->viewport(), &enter);
  QDragMoveEvent over(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.LB->viewport(), &over);
  QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.LB->viewport(), &drop);
  // The drop may be worked off after sendEvent has returned, so the test waits for its visible
  // sign, the third transcript entry. Checking the database straight after the drop could come too
  // early.
  ASSERT_TRUE(ProcessEventsUntil([&] { return mUi->transcript().size() == 3; }));
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(fussball)), number(sport));
  const QStringList asked = mUi->transcript();
  ASSERT_EQ(asked.size(), 3);
  EXPECT_EQ(asked[0], "message: Eine solche Zuteilung ist hier nicht vorgesehen.");
  EXPECT_EQ(asked[2], "confirm: Soll das Ressort PK Fußball als Untereintrag des Ressorts PK Sport geführt werden?");
  // The row is looked up anew because the move takes a row out of the upper level and rebuilds the
  // tree, so sportRow may no longer be right. The depth is compared with that of the new parent
  // and not with a fixed number.
  const int newSportRow = rowOf(*window.LB, "ressorts:" + number(sport));
  EXPECT_EQ(rowOf(*window.LB, fussballId), newSportRow + 1);
  EXPECT_EQ(window.LB->RowDepth(newSportRow + 1), window.LB->RowDepth(newSportRow) + 1);
}

namespace {
// Leads change notifications to the one company-type window the application holds. It names no
// main windows and ignores changed permissions, so a notification in this test can reach nothing
// but that window.
class HeldTypesWindow : public IF_NotificationReceivers
{
public:
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override { return {}; }
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool create) override { return wincompanytypes::Held(create); }
  void ReloadPermissionvalues() override {}
};
}  // namespace

// The company-type window the application holds reloads when another client changes a company
// type, and keeps the selected type selected by its record id though its row moved.
TEST_F(Pickers, HeldCompanyTypeWindowReloadsOnAnotherClientsChangeKeepingTheSelection)
{
  const qint64 zeitung = insertId("insert into companytypes (name, parent_id) values ('PK Zeitung', 51) returning id");
  // The receivers have to be in place before the second insert below, because its notification is
  // what should make the window reload.
  cClientNotificationHandler::SetReceivers(std::make_shared<HeldTypesWindow>());
  wincompanytypes* window = wincompanytypes::Held(true);
  // Held(true) creates the window if need be and Held(false) asks for the one that exists. Both
  // must give the same object, or the notification would reload a window other than the one under
  // test.
  ASSERT_EQ(window, wincompanytypes::Held(false));
  window->show();
  // PK Zeitung was inserted past the window, so the tree is read from the database once before its
  // row is looked up and selected.
  window->ReloadFromDB();
  const QString zeitungId = "companytypes:" + number(zeitung);
  const int before = rowOf(*window->LB, zeitungId);
  ASSERT_GE(before, 0);
  window->LB->setListIndex(before);

  const qint64 anzeiger =
    insertId("insert into companytypes (name, parent_id) values ('PK Anzeiger', 51) returning id");
  // The notification arrives on its own time, so the test runs the event loop until the new row
  // shows. No reload is called here; the row can appear only through the notification.
  ASSERT_TRUE(ProcessEventsUntil([&] { return rowOf(*window->LB, "companytypes:" + number(anzeiger)) >= 0; }));
  // "PK Anzeiger" sorts before "PK Zeitung" under the same parent, so the selected row moves down
  // by exactly one. If the selection were kept by row number, it would now stand on a different
  // record.
  EXPECT_EQ(rowOf(*window->LB, zeitungId), before + 1);
  // Row -2 stands for the selected row, so this reads the id of the current selection without
  // knowing its number.
  EXPECT_EQ(window->LB->ModelId(-2)->stringValue(), zeitungId);
  ASSERT_NE(window->getLoadedCompanyType(), nullptr);
  EXPECT_EQ(window->getLoadedCompanyType()->Bezeichnung(false), "PK Zeitung");

  // The receivers are taken away before the window is deleted, so that a late notification cannot
  // be led to a window that is gone.
  cClientNotificationHandler::SetReceivers(nullptr);
  delete window;
}

// The editable picker opens at the pointer; a new sub-type from the context menu is registered
// as new under "<name>-Sub", a rename in the cell (a change of letter case too) is one UPDATE at
// "Übernehmen", and "Abbrechen" writes nothing and picks nothing.
TEST_F(Pickers, EditableCompanyTypePickerCollectsEditsUntilUebernehmen)
{
  const qint64 radio = insertId("insert into companytypes (name, parent_id) values ('PK Radio', 51) returning id");
  const QString radioId = "companytypes:" + number(radio);

  // The menu entry is chosen by its full text and ahead of time, since ShowContextMenu opens the
  // menu and acts on the answer in one call. The text contains the name of the type, so it must
  // match the row the menu is opened on.
  mMenus->answer("Neuen Sub-Firmentyp zu PK Radio anlegen");
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* window = qobject_cast<winCompanytypesModify*>(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(140, 90));
    const int row = rowOf(*window->LB, radioId);
    window->LB->ShowContextMenu(row, QPoint(140, 90));
    ASSERT_GT(window->LB->ListCount(), row + 1);
    EXPECT_EQ(window->LB->RowDepth(row + 1), window->LB->RowDepth(row) + 1);
    EXPECT_EQ(window->LB->Cell(row + 1, 0), "PK Radio-Sub");
    // So far the new type exists only as a new record in the window's unit of work. The cancel
    // below drops it, and the count on the table after the dialog proves that no insert was sent.
    EXPECT_EQ(window->mUOW->NewModels().Count(), 1);
    window->PB_Cancel->click();
  });
  EXPECT_EQ(winCompanytypesModify::PickAtPointer(nullptr), nullptr);
  ASSERT_EQ(mMenus->offered().size(), 1);
  EXPECT_EQ(mMenus->offered()[0],
            QStringList({"Informationen anzeigen...", "Neuen Sub-Firmentyp zu PK Radio anlegen"}));
  EXPECT_EQ(plainValue("select count(*) from companytypes where name like 'PK Radio-Sub%'"), "0");

  std::shared_ptr<cUnitOfWork> work;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* window = qobject_cast<winCompanytypesModify*>(dialog);
    ASSERT_NE(window, nullptr);
    const int row = rowOf(*window->LB, radioId);
    window->LB->setCell(row, 0, "PK RADIO");
    // setCell changes the text without the user leaving the cell, so the handler for the lost
    // focus is called by hand. The same edit is made twice: "PK Radio" to "PK RADIO" is a change
    // although only the case differs, while the repeat must not add a second statement.
    window->Lbcompanytypes_evCellLostFocus(row, 0);
    window->LB->setCell(row, 0, "PK RADIO");
    window->Lbcompanytypes_evCellLostFocus(row, 0);
    // The script shows what would be written at this moment without writing it, so the single
    // UPDATE can be checked while the dialog is still open.
    const QStringList statements = window->mUOW->SQLScript().getCommands();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements[0].contains("Update companytypes set", Qt::CaseInsensitive)) << statements[0].toStdString();
    window->LB->setListIndex(row);
    EXPECT_TRUE(window->PB_Accept->isEnabled());
    window->PB_Accept->click();
  });
  const std::shared_ptr<cCompanyType> picked = winCompanytypesModify::PickAtPointer(nullptr);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->ModelId(false).stringValue(), radioId);
  EXPECT_EQ(plainValue("select name from companytypes where id=" + number(radio)), "PK RADIO");

  // A write the server refuses (the type went meanwhile) keeps the window open; the close box
  // then picks nothing.
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* window = qobject_cast<winCompanytypesModify*>(dialog);
    ASSERT_NE(window, nullptr);
    const int row = rowOf(*window->LB, radioId);
    window->LB->setCell(row, 0, "PK Radio neu");
    window->Lbcompanytypes_evCellLostFocus(row, 0);
    window->LB->setListIndex(row);
    // The record is deleted after the edit was taken over and before "Übernehmen", so the UPDATE
    // is already waiting when its row vanishes. Deleting it earlier could take the row out of the
    // tree and leave nothing to edit.
    plainValue("delete from companytypes where id=" + number(radio));
    window->PB_Accept->click();
    EXPECT_TRUE(window->isVisible());
    // The count covers the whole test, so it also says that the two dialogs before gave no
    // message.
    EXPECT_EQ(mUi->messages().size(), 1u);
    window->close();
  });
  EXPECT_EQ(winCompanytypesModify::PickAtPointer(nullptr), nullptr);
}

// The distribution-list picker binds the typed text: a quote is a plain character; the top of the
// plain lists, search-based lists and lists private to another person never appear; the first
// hit is selected and "Auswählen" enabled.
TEST_F(Pickers, DistributionListPickerOffersOnlyVisiblePlainListsForQuotedText)
{
  const qint64 person = insertId("insert into personen (vorname, nachname) values ('Vera', 'Privat') returning id");
  // The doubled quote is SQL's way to write one, so the stored name is a'b Presse. The other three
  // rows each fail for one reason: a different list type, a person it is private to, and a name
  // that matches only if the search takes a character as a wildcard.
  const qint64 plain = insertId(
    "insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('a''b Presse', 3, 1) returning id");
  insertId("insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('a''b Suche', 2, 2) returning id");
  insertId(
    "insert into verteiler (bezeichnung, parent_id, verteilertyp_id, visible_only_to_person_id) values "
    "('a''b Geheim', 3, 1, " +
    number(person) + ") returning id");
  insertId("insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('axb Falsch', 3, 1) returning id");

  winSelectFromTable picker(QStringLiteral("verteiler"));
  picker.show();
  // Setting the text is enough to search; this picker has no search button. The list is filled
  // when setText returns, so it can be read at once.
  picker.TF_Searchfield->setText("a'b");
  EXPECT_EQ(cells(*picker.LB), QStringList({"a'b Presse"}));
  EXPECT_EQ(picker.LB->ListIndex(), 0);
  EXPECT_EQ(picker.LB->ModelId(0)->stringValue(), "verteiler:" + number(plain));
  EXPECT_TRUE(picker.OKCancelControl1->ActionButtonEnabled());

  // As a LIKE wildcard the underscore stands for any one character, and "a_b" would then find both
  // "a'b Presse" and "axb Falsch". An empty list shows that it was escaped.
  picker.TF_Searchfield->setText("a_b");
  EXPECT_TRUE(cells(*picker.LB).isEmpty());
  EXPECT_FALSE(picker.OKCancelControl1->ActionButtonEnabled());
  picker.TF_Searchfield->setText("Verteiler");
  EXPECT_TRUE(cells(*picker.LB).isEmpty());
  picker.TF_Searchfield->setText("a'b");
  // An emptied field keeps the last hits. If it searched for everything, "axb Falsch" would show
  // up here too, and if it cleared the list, the expected row would be missing.
  picker.TF_Searchfield->setText(QString());
  EXPECT_EQ(cells(*picker.LB), QStringList({"a'b Presse"}));
  picker.OKCancelControl1->RightButton()->click();
  EXPECT_FALSE(picker.mAborted);
  EXPECT_FALSE(picker.isVisible());
}

// A pattern keeps the user's wildcards where the picker wants them and escapes the rest.
TEST_F(Pickers, LikePatternEscapesWhatMustStayPlain)
{
  struct Case
  {
    QString text;
    bool wildcards;
    QString pattern;
  };
  // The patterns here end in an added "%", so a text matches as the beginning of a name. With
  // wildcards off, 5%_x becomes 5\%\_x%. With wildcards on, "%" and "_" pass through, but the
  // backslash is still doubled because it is the escape character of LIKE itself. "M_ier%" thus
  // ends in two percent signs, which match the same as one.
  const Case cases[] = {
    {"a'b", false, "a'b%"},
    {"5%_x", false, "5\\%\\_x%"},
    {"c:\\d", true, "c:\\\\d%"},
    {"M_ier%", true, "M_ier%%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickerSearch::LikePattern(c.text, c.wildcards, true), c.pattern) << c.text.toStdString();
}

// "neue Firma ohne Formular anlegen" writes the company (type 51) and its head office in one
// transaction and ends the dialog with the unit; without the create right the user is told and
// nothing is written.
TEST_F(Pickers, CompanyUnitPickerCreatesCompanyWithHeadOfficeInOneTransaction)
{
  winCompanyUnitSelect picker(false);
  picker.show();
  EXPECT_EQ(picker.windowTitle(), "Neuer Job bei...");
  picker.TF_Name->setText("PK Neue AG");
  picker.PB_NewCompanyWithoutWindow->click();
  EXPECT_FALSE(picker.isVisible());
  const std::optional<cModelID> unit = picker.SelectedModelId();
  ASSERT_TRUE(unit.has_value());
  EXPECT_EQ(unit->TableName(), "companyunits");
  // In PostgreSQL xmin is the id of the transaction that wrote the row version. Equal values in
  // company and unit therefore show that both were written in one transaction, which a plain look
  // at the data could not tell.
  const PgResultPtr rows = plainQuery(
    "select c.companytypes_id, u.name, u.type, u.parent_id, c.xmin = u.xmin from companyunits u join companies c on "
    "c.id = u.companies_id where u.id = " +
    unit->getIdAsString() + " and c.name = 'PK Neue AG'");
  // PQgetvalue must not be asked for a row that does not exist, so the test stops here unless
  // there is exactly one.
  ASSERT_EQ(PQntuples(rows.get()), 1);
  EXPECT_STREQ(PQgetvalue(rows.get(), 0, 0), "51");
  EXPECT_STREQ(PQgetvalue(rows.get(), 0, 1), "Zentrale");
  EXPECT_STREQ(PQgetvalue(rows.get(), 0, 2), "Hauptstandort");
  EXPECT_STREQ(PQgetvalue(rows.get(), 0, 3), "1");
  // The result comes as text, and PostgreSQL writes a true boolean as "t".
  EXPECT_STREQ(PQgetvalue(rows.get(), 0, 4), "t");

  mRights->mayCreate = false;
  winCompanyUnitSelect refused(false);
  refused.show();
  refused.TF_Name->setText("PK Verboten AG");
  refused.PB_NewCompanyWithoutWindow->click();
  EXPECT_TRUE(refused.isVisible());
  EXPECT_FALSE(refused.SelectedModelId().has_value());
  EXPECT_EQ(plainValue("select count(*) from companies where name = 'PK Verboten AG'"), "0");
  // The transcript runs from the start of the test, so this single entry also shows that creating
  // the first company caused no message.
  EXPECT_EQ(mUi->transcript(),
            QStringList({"message: Für das Anlegen von companies-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte "
                         "wenden Sie sich an einen Administrator."}));
}

// The unit picker finds the units of the companies whose name begins with the text, as a tree;
// Escape gives nothing even with a row selected.
TEST_F(Pickers, CompanyUnitPickerShowsUnitsOfMatchingCompaniesAsATree)
{
  // The company name holds both LIKE wildcards as ordinary characters, and the search text below
  // is in lower case with the underscore kept. It must find the company by its beginning, whatever
  // the case.
  const qint64 company = insertId("insert into companies (name) values ('PK_Welle 100%') returning id");
  const qint64 top = insertId(
    "insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', "
    "'Hauptstandort', " +
    number(company) + ", 1) returning id");
  insertId("insert into companyunits (name, type, companies_id, parent_id) values ('Redaktion', 'Abteilung', " +
           number(company) + ", " + number(top) + ") returning id");

  winCompanyUnitSelect picker(false);
  picker.show();
  picker.TF_Name->setText("pk_welle 100");
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  // The top row joins company and unit name, since a unit called "Zentrale" would say nothing by
  // itself. The unit below it shows its own name alone and appears only once its parent is
  // expanded.
  ASSERT_EQ(cells(*picker.LB), QStringList({"PK_Welle 100% – Zentrale"}));
  EXPECT_EQ(picker.LB->Heading(0), "Name");
  picker.LB->setExpanded(0, true);
  EXPECT_EQ(cells(*picker.LB), QStringList({"PK_Welle 100% – Zentrale", "Redaktion"}));
  picker.LB->setListIndex(1);
  EXPECT_TRUE(picker.PB_Select->isEnabled());
  QTest::keyClick(&picker, Qt::Key_Escape);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_FALSE(picker.SelectedModelId().has_value());
  // A picker built for a single choice answers through SelectedModelId; asking it for several ids
  // throws and does not return an empty list.
  EXPECT_THROW(picker.SelectedIds(), RuntimeException);
}

// The unit picker's "Suchen" is on only while the name field holds a text, as it is typed and
// deleted, and Return searches only then; a second search replaces the rows and takes the choice
// away with "Auswählen".
TEST_F(Pickers, CompanyUnitPickerSearchesOnlyWithATextAndASecondSearchReplacesTheRows)
{
  for (const char* name : {"PKS Alpha", "PKS Beta"}) {
    const qint64 company =
      insertId(QStringLiteral("insert into companies (name) values ('%1') returning id").arg(name));
    insertId("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
             number(company) + ", 1) returning id");
  }
  winCompanyUnitSelect picker(false);
  picker.show();
  // Keyboard input and focus belong to the active window, so the picker is activated before keys
  // are typed into it.
  QApplication::setActiveWindow(&picker);
  EXPECT_FALSE(picker.PB_Query->isEnabled());
  EXPECT_FALSE(picker.PB_Select->isEnabled());
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  EXPECT_EQ(picker.LB->ListCount(), 0) << "Return searches nothing while the field is empty";
  // Typed key by key and not with setText, because the button has to follow each change: one
  // letter turns it on, and deleting that letter turns it off again.
  QTest::keyClicks(picker.TF_Name, "P");
  EXPECT_TRUE(picker.PB_Query->isEnabled());
  QTest::keyClick(picker.TF_Name, Qt::Key_Backspace);
  EXPECT_FALSE(picker.PB_Query->isEnabled());

  QTest::keyClicks(picker.TF_Name, "PKS Alpha");
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  EXPECT_EQ(cells(*picker.LB), QStringList({"PKS Alpha – Zentrale"}));
  picker.LB->setListIndex(0);
  EXPECT_TRUE(picker.PB_Select->isEnabled());
  // With the whole text selected, the first key replaces it; otherwise "PKS Beta" would be added
  // behind "PKS Alpha". The first search was started with Return and this one uses the button, so
  // both ways are covered.
  picker.TF_Name->selectAll();
  QTest::keyClicks(picker.TF_Name, "PKS Beta");
  picker.PB_Query->click();
  EXPECT_EQ(cells(*picker.LB), QStringList({"PKS Beta – Zentrale"}));
  EXPECT_EQ(picker.LB->SelCount(), 0);
  EXPECT_FALSE(picker.PB_Select->isEnabled());

  picker.TF_Name->selectAll();
  QTest::keyClick(picker.TF_Name, Qt::Key_Delete);
  EXPECT_FALSE(picker.PB_Query->isEnabled());
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  EXPECT_EQ(cells(*picker.LB), QStringList({"PKS Beta – Zentrale"})) << "the last search's rows stay";
  EXPECT_TRUE(picker.isVisible());
}

// The company picker lists visible companies by name with their circulation, grouped as figures are.
TEST_F(Pickers, CompanyPickerListsVisibleCompaniesByName)
{
  const qint64 person = insertId("insert into personen (vorname, nachname) values ('Otto', 'Eigen') returning id");
  const qint64 blatt = insertId("insert into companies (name, auflage) values ('PKM Blatt', 5000) returning id");
  // The second company begins with the same letters and differs in being private to a person other
  // than the one logged in, so only the visibility rule can keep it out of the hits.
  insertId("insert into companies (name, auflage, visible_only_to_person_id) values ('PKM Privat', 1, " +
           number(person) + ") returning id");
  winCompanySelect picker(false);
  picker.show();
  picker.TF_Name->setText("pkm");
  picker.PB_Query->click();
  EXPECT_EQ(cells(*picker.LB), QStringList({"PKM Blatt"}));
  // The figure 5000 is shown with a point between the thousands, as German figures are written, so
  // the cell's text is not the stored value.
  EXPECT_EQ(picker.LB->Cell(0, 1), "5.000");
  picker.LB->setListIndex(0);
  picker.PB_Select->click();
  EXPECT_EQ(picker.SelectedModelId()->stringValue(), "companies:" + number(blatt));
}

// The person picker: persons by the beginning of the last name, in job mode with their jobs below
// them from vw_list_allfields_persons; a picked job row is of table jobs; a person private to
// another person is absent in both modes; the getter of the other mode fails its assertion.
TEST_F(Pickers, PersonPickerFindsPersonsAndJobsButNoInvisiblePerson)
{
  const qint64 owner = insertId("insert into personen (vorname, nachname) values ('Iris', 'Eigner') returning id");
  const qint64 schade = insertId("insert into personen (vorname, nachname) values ('Paul', 'Schadepk') returning id");
  insertId("insert into personen (vorname, nachname, visible_only_to_person_id) values ('Geheim', 'Schattenpk', " +
           number(owner) + ") returning id");
  const qint64 company = insertId("insert into companies (name) values ('PK Verlag') returning id");
  const qint64 unit = insertId(
    "insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', "
    "'Hauptstandort', " +
    number(company) + ", 1) returning id");
  const qint64 job = insertId("insert into jobs (personen_id, companyunits_id, funktion) values (" + number(schade) +
                              ", " + number(unit) + ", 'Redakteur') returning id");

  winPersonenSelect persons(false, false);
  persons.show();
  persons.TF_Name->setText("sch");
  persons.PB_Query->click();
  QStringList found = cells(*persons.LB);
  // The test asks whether the name is contained and does not compare the whole list, because other
  // persons in the database may begin with "Sch" too. The private person is sought in the joined
  // text, so no way of writing the name can hide it.
  EXPECT_TRUE(found.contains("Paul Schadepk"));
  EXPECT_FALSE(found.join(' ').contains("Schattenpk"));

  winPersonenSelect jobs(false, true);
  jobs.show();
  jobs.TF_Name->setText("Sch");
  QTest::keyClick(jobs.TF_Name, Qt::Key_Return);
  found = cells(*jobs.LB);
  // In job mode the last name comes first, "Schadepk, Paul", while the plain mode above shows
  // "Paul Schadepk". Tests on either mode have to use its own form.
  EXPECT_TRUE(found.contains("Schadepk, Paul"));
  EXPECT_FALSE(found.join(' ').contains("Schattenpk"));
  EXPECT_EQ(QStringList({jobs.LB->Heading(0), jobs.LB->Heading(1), jobs.LB->Heading(2)}),
            QStringList({"Name", "Ort", "Firma"}));
  const int personRow = rowOf(*jobs.LB, "personen:" + number(schade));
  ASSERT_GE(personRow, 0);
  // The job has no row until its person is expanded. Afterwards it stands directly below the
  // person, with company and unit joined in the third column.
  jobs.LB->setExpanded(personRow, true);
  const int jobRow = rowOf(*jobs.LB, "jobs:" + number(job));
  ASSERT_EQ(jobRow, personRow + 1);
  EXPECT_EQ(jobs.LB->Cell(jobRow, 2), "PK Verlag, Zentrale");
  jobs.LB->setListIndex(jobRow);
  jobs.PB_Select->click();
  ASSERT_TRUE(jobs.SelectedModelId().has_value());
  EXPECT_EQ(jobs.SelectedModelId()->TableName(), "jobs");

  // Built for several choices and never shown: the getter checks the mode before anything else, so
  // it has to fail without a search or a selection.
  winPersonenSelect several(true, false);
  try {
    several.SelectedModelId();
    ADD_FAILURE() << "no assertion";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), "me.mAllowMultiSelect=false asserted to be true, but turned out to be false.");
  }
}

// Return presses "Auswählen" while a row of the hits for the name field's text is selected, in the
// list as in the name field; once the name is changed, Return searches again.
TEST_F(Pickers, ReturnTakesTheSelectedJobAndSearchesAgainForAChangedName)
{
  // Both last names begin with "Retourpk", so the first search gives two rows. Adding "zwei" later
  // leaves just the second person, which makes a new search easy to tell from the old hits.
  const qint64 person = insertId("insert into personen (vorname, nachname) values ('Rita', 'Retourpk') returning id");
  insertId("insert into personen (vorname, nachname) values ('Rolf', 'Retourpkzwei') returning id");
  const qint64 company = insertId("insert into companies (name) values ('PKR Verlag') returning id");
  const qint64 unit =
    insertId("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
             number(company) + ", 1) returning id");
  const qint64 job = insertId("insert into jobs (personen_id, companyunits_id, funktion) values (" + number(person) +
                              ", " + number(unit) + ", 'Redakteurin') returning id");
  winPersonenSelect picker(false, true);
  picker.show();
  QApplication::setActiveWindow(&picker);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  QTest::keyClicks(picker.TF_Name, "Retourpk");
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  ASSERT_EQ(picker.LB->ListCount(), 2);
  const int personRow = rowOf(*picker.LB, "personen:" + number(person));
  picker.LB->setExpanded(personRow, true);
  // The jobs of a person may come in after the row was expanded, so the test waits for the job's
  // row before taking its number.
  ASSERT_TRUE(ProcessEventsUntil([&] { return rowOf(*picker.LB, "jobs:" + number(job)) >= 0; }, 10000));
  const int jobRow = rowOf(*picker.LB, "jobs:" + number(job));

  // In the name field with its name unchanged, and in the list: the selected job is taken.
  for (QWidget* where : {static_cast<QWidget*>(picker.TF_Name), static_cast<QWidget*>(picker.LB)}) {
    SCOPED_TRACE(where->objectName().toStdString());
    // A choice hides the dialog but keeps rows, folders and search text, so it can be shown again
    // for the second round and jobRow still names the same job.
    picker.show();
    picker.LB->setListIndex(jobRow);
    where->setFocus();
    QTest::keyClick(where, Qt::Key_Return);
    EXPECT_FALSE(picker.isVisible());
    ASSERT_TRUE(picker.SelectedModelId().has_value());
    EXPECT_EQ(picker.SelectedModelId()->stringValue(), "jobs:" + number(job));
    EXPECT_TRUE(picker.LB->Expanded(personRow)) << "the tree stays as it was";
  }

  // A changed name searches, whatever is selected.
  picker.show();
  picker.LB->setListIndex(jobRow);
  picker.TF_Name->setFocus();
  // end(false) puts the cursor behind the last letter and drops any selection, so the keys are
  // added to the name and do not replace it. The assertion on the text makes sure of that before
  // Return is pressed.
  picker.TF_Name->end(false);
  QTest::keyClicks(picker.TF_Name, "zwei");
  ASSERT_EQ(picker.TF_Name->text(), "Retourpkzwei");
  QTest::keyClick(picker.TF_Name, Qt::Key_Return);
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(cells(*picker.LB), QStringList({"Retourpkzwei, Rolf"}));
  EXPECT_EQ(picker.LB->SelCount(), 0);
}

// A double click on a row chooses it, as "Auswählen" does: the dialog ends with that row, and no
// record window opens behind the modal dialog.
TEST_F(Pickers, ADoubleClickedRowIsChosen)
{
  const qint64 company = insertId("insert into companies (name) values ('PKD Doppel Blatt') returning id");
  const qint64 unit =
    insertId("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
             number(company) + ", 1) returning id");
  const qint64 person = insertId("insert into personen (vorname, nachname) values ('Dora', 'Pkdoppel') returning id");
  const qint64 list = insertId(
    "insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('PKD Doppelliste', 3, 1) returning id");
  // Opening a record from a picker would show here.
  QStringList opened;
  // This factory is asked whenever a record wants its window. It notes the record and opens
  // nothing, so a double click that also opened a record would be seen in the list.
  cModel::setWindowFactory([&opened](cModel& record) -> IF_DetailWindow* {
    opened << record.ModelId(true).stringValue();
    return nullptr;
  });
  // The factory holds a reference to the local list, so it must be removed on every way out, a
  // failed ASSERT included. The guard is declared after the list and therefore runs before the
  // list is destroyed.
  const auto restoreFactory = qScopeGuard([] { cModel::setWindowFactory(nullptr); });

  // A search picker shown with the hits of the text, the record it answers.
  struct Picked
  {
    // Owns the dialog, while rows and chosen merely point into it. Both are valid as long as this
    // Picked lives.
    std::unique_ptr<QDialog> dialog;
    Listbox* rows;
    std::function<QString()> chosen;
  };
  const auto searched = [](std::unique_ptr<winSearchSelect> picker, const QString& text) {
    picker->show();
    picker->TF_Name->setText(text);
    picker->PB_Query->click();
    // The plain pointer is taken before the unique_ptr is moved into the result, since picker is
    // empty after the move. The dialog itself stays at the same address, so the pointer and the
    // lambda that captures it remain good.
    winSearchSelect* shown = picker.get();
    return Picked{std::move(picker), shown->LB, [shown] {
                    const auto id = shown->SelectedModelId();
                    return id ? id->stringValue() : QString();
                  }};
  };
  const struct
  {
    const char* picker;
    // A function and not a finished dialog, so that each picker is built, searched and destroyed
    // within its own round of the loop and two of them are never open together.
    std::function<Picked()> make;
    QString expected;
  } cases[] = {
    {"Medien-Auswahl", [&] { return searched(std::make_unique<winCompanySelect>(false), "PKD Doppel"); },
     "companies:" + number(company)},
    {"Neuer Job bei...", [&] { return searched(std::make_unique<winCompanyUnitSelect>(false), "PKD Doppel"); },
     "companyunits:" + number(unit)},
    {"Person finden...", [&] { return searched(std::make_unique<winPersonenSelect>(false, false), "Pkdoppel"); },
     "personen:" + number(person)},
    {"Auswahl of a list",
     [] {
       auto picker = std::make_unique<winSelectFromTable>(QStringLiteral("verteiler"));
       picker->show();
       picker->TF_Searchfield->setText("PKD Doppel");
       winSelectFromTable* shown = picker.get();
       return Picked{std::move(picker), shown->LB, [shown] {
                       // An aborted dialog may still have a selected row, so the flag is asked
                       // first. The expected id then proves both that the row was chosen and that
                       // the dialog ended as accepted.
                       const auto id = shown->mAborted ? std::nullopt : shown->LB->ModelId(-2);
                       return id ? id->stringValue() : QString();
                     }};
     },
     "verteiler:" + number(list)},
    {"Auswahl of a text",
     [] {
       auto picker = std::make_unique<winSelectPlain>(QStringList{"<Vorname>", "<Nachname>"});
       picker->show();
       winSelectPlain* shown = picker.get();
       return Picked{std::move(picker), shown->LB,
                     [shown] { return shown->mAborted ? QString() : shown->SelectedText(); }};
     },
     "<Nachname>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picker);
    const Picked picked = c.make();
    Listbox& rows = *picked.rows;
    ASSERT_GE(rows.ListCount(), 1);
    // The last row is used: in the text picker that is "<Nachname>", the second of two, so an
    // answer that simply took the first row would be noticed.
    const QPoint at = rows.visualRect(rows.rowIndex(rows.ListCount() - 1)).center();
    // A user's double click begins with a plain click that selects the row, so one is sent first,
    // to the same point.
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(picked.dialog->isVisible());
    EXPECT_EQ(picked.chosen(), c.expected);
  }
  // Checked once after all pickers: if any double click had asked for a record window, its record
  // id would stand in this list.
  EXPECT_EQ(opened, QStringList());
}

// The string picker keeps the caller's order; "Auswählen" only with a row selected.
TEST_F(Pickers, StringPickerReturnsTheSelectedText)
{
  // One text is given twice, and the list must show three rows: the picker neither sorts the texts
  // nor drops repeats.
  winSelectPlain picker({"<Vorname>", "<Nachname>", "<Vorname>"});
  picker.show();
  EXPECT_EQ(picker.windowTitle(), "Auswahl");
  EXPECT_EQ(cells(*picker.LB).size(), 3);
  EXPECT_FALSE(picker.OKCancelControl1->ActionButtonEnabled());
  picker.LB->setListIndex(1);
  EXPECT_TRUE(picker.OKCancelControl1->ActionButtonEnabled());
  picker.OKCancelControl1->LeftButton()->click();
  EXPECT_TRUE(picker.mAborted);
  // The cancelled dialog is shown again with row 1 still selected. The right button must then set
  // mAborted back to false, or the caller would take the choice for a cancel.
  picker.show();
  picker.OKCancelControl1->RightButton()->click();
  EXPECT_FALSE(picker.mAborted);
  EXPECT_EQ(picker.SelectedText(), "<Nachname>");
}

// The detail window of a department edits its name; the company type's window is titled
// "CompanyType".
TEST_F(Pickers, DetailWindowsEditTheName)
{
  // Tests that open detail windows call this themselves before Show, so they do not depend on the
  // order in which the tests run, nor on a factory that another test has reset.
  winClassificationDetail::Install();
  const qint64 id = insertId("insert into ressorts (name, parent_id) values ('PK Wetter', 1) returning id");
  std::shared_ptr<cRessort> ressort = cRessort::NewInstance(cID(id, false));
  ASSERT_NE(ressort, nullptr);
  ressort->Show();
  // getInputWindow gives an interface that is no QObject by its type, so a dynamic_cast has to
  // cross over to the QObject side first; qobject_cast can then check for the exact window class.
  auto* window = qobject_cast<winRessort*>(dynamic_cast<QObject*>(ressort->getInputWindow(false)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Ressort");
  EXPECT_EQ(window->TF_Bezeichnung->text(), "PK Wetter");
  EXPECT_FALSE(window->hasUnsavedChanges());
  // The keys are added behind the loaded name, so "PK Wetter" becomes "PK Wetterdienst". The
  // window must count as changed from then on, while just loading the name must not count.
  QTest::keyClicks(window->TF_Bezeichnung, "dienst");
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select name from ressorts where id=" + number(id)), "PK Wetterdienst");
  window->close();

  std::shared_ptr<cCompanyType> type = cCompanyType::NewInstance(cID(51, false));
  type->Show();
  auto* typeWindow = qobject_cast<winCompanyType*>(dynamic_cast<QObject*>(type->getInputWindow(false)));
  ASSERT_NE(typeWindow, nullptr);
  EXPECT_EQ(typeWindow->windowTitle(), "CompanyType");
  EXPECT_EQ(typeWindow->TF_Bezeichnung->text(), "Medien");
  typeWindow->close();
}

// Every picker shows its texts whole at 100 % and 125 % of the font.
TEST_F(Pickers, TextsStandWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    // Declared before the windows, so it is destroyed after them: they are built, measured and
    // closed while the scaled font is in force.
    const UncutText::ScopedFontSize size(percent);
    winRessorts ressorts;
    ressorts.show();
    UncutText::expectUncut(&ressorts, QStringLiteral("winRessorts"));
    winCompanytypesModify types;
    types.show();
    UncutText::expectUncut(&types, QStringLiteral("winCompanytypesModify"));
    winCompanyUnitSelect units(false);
    units.show();
    UncutText::expectUncut(&units, QStringLiteral("winCompanyUnitSelect"));
    winCompanySelect companies(false);
    companies.show();
    UncutText::expectUncut(&companies, QStringLiteral("winCompanySelect"));
    winPersonenSelect persons(true, true);
    persons.show();
    UncutText::expectUncut(&persons, QStringLiteral("winPersonenSelect"));
    winSelectFromTable lists(QStringLiteral("verteiler"));
    lists.show();
    UncutText::expectUncut(&lists, QStringLiteral("winSelectFromTable"));
    winSelectPlain plain({QStringLiteral("<Vorname>")});
    plain.show();
    UncutText::expectUncut(&plain, QStringLiteral("winSelectPlain"));
  }
}

// The person picker with jobs shows long names, towns, functions and companies whole at its
// default size, the jobs of a person opened below it too; the window takes the width of the hits
// and keeps it as rows are opened, the list scrolling sideways to what it does not show.
TEST_F(Pickers, ThePersonPickerShowsLongNamesAndCompaniesWhole)
{
  // The texts are long on purpose, so that the columns for name, town and company all need more
  // room than short test data would ask for. Shortening them would weaken the test without making
  // it fail.
  const qint64 home = insertId(
    "insert into hausadressen (street, plz, city) values ('Am Alten Schlachthof 12', '82031', "
    "'Grünwald bei München') returning id");
  const qint64 person = insertId(
    "insert into personen (vorname, nachname, hausadressen_id) values ('Maximiliane-Charlotte', "
    "'Schmidt-Hohenberger von Lindenau', " +
    number(home) + ") returning id");
  const qint64 office = insertId(
    "insert into hausadressen (street, plz, city) values ('Hellerhofstraße 2-4', '60327', "
    "'Frankfurt am Main-Gallusviertel') returning id");
  const qint64 company =
    insertId("insert into companies (name) values ('Frankfurter Allgemeine Zeitung GmbH') returning id");
  const qint64 unit = insertId(
    "insert into companyunits (name, type, companies_id, parent_id, hausadressen_id) values ('Redaktion Wirtschaft "
    "und Finanzen', 'Abteilung', " +
    number(company) + ", 1, " + number(office) + ") returning id");
  insertId("insert into jobs (personen_id, companyunits_id, funktion) values (" + number(person) + ", " + number(unit) +
           ", 'Stellvertretende Ressortleiterin Wirtschaftspolitik') returning id");
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winPersonenSelect picker(false, true);
    picker.show();
    picker.TF_Name->setText("Schmidt-Hohenberger");
    picker.PB_Query->click();
    // The hits side by side, unless the dialog has grown as wide as the screen lets it.
    const int room = picker.screen()->availableGeometry().width() * 9 / 10;
    // Either all columns fit, or the window has reached nine tenths of the screen's free width; on
    // a screen 1920 px wide that is 1728. One pixel less is accepted, and the text after the
    // condition gives the measured widths if it fails.
    EXPECT_TRUE(picker.LB->header()->length() <= picker.LB->viewport()->width() ||
                picker.frameGeometry().width() >= room - 1)
      << picker.LB->header()->length() << " px of columns in " << picker.LB->viewport()->width() << " px, "
      << picker.frameGeometry().width() << " of " << room << " px wide";
    // Remembered before the person is opened, to show afterwards that the longer job texts did not
    // make the window grow.
    const int searched = picker.frameGeometry().width();
    const int row = rowOf(*picker.LB, "personen:" + number(person));
    ASSERT_GE(row, 0);
    picker.LB->setExpanded(row, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return picker.LB->ListCount() == 2; }, 10000)) << "the person and its job";
    EXPECT_EQ(picker.LB->Cell(1, 2), "Frankfurter Allgemeine Zeitung GmbH, Redaktion Wirtschaft und Finanzen");
    UncutText::expectUncut(&picker, QStringLiteral("winPersonenSelect-Jobs"));
    EXPECT_EQ(picker.frameGeometry().width(), searched) << "the window kept its width";
    // Whether a scroll bar is needed depends on screen and font, so it is checked only when the
    // columns are wider than the view. With 900 px of columns in a view of 700 its end must be at
    // 200, which brings the last column fully into sight.
    if (picker.LB->header()->length() > picker.LB->viewport()->width()) {
      EXPECT_TRUE(picker.LB->horizontalScrollBar()->isVisible());
      EXPECT_EQ(picker.LB->horizontalScrollBar()->maximum(),
                picker.LB->header()->length() - picker.LB->viewport()->width());
    }
  }
}

// The detail windows of a department and a company type, at both font sizes.
TEST_F(Pickers, TheDetailWindowsShowTheirTextsWhole)
{
  winClassificationDetail::Install();
  const qint64 id =
    insertId("insert into ressorts (name, parent_id) values ('Wirtschaft und Börse (überregional)', 1) returning id");
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    std::shared_ptr<cRessort> ressort = cRessort::NewInstance(cID(id, false));
    ASSERT_NE(ressort, nullptr);
    ressort->Show();
    auto* window = qobject_cast<winRessort*>(dynamic_cast<QObject*>(ressort->getInputWindow(false)));
    ASSERT_NE(window, nullptr);
    UncutText::expectUncut(window, QStringLiteral("winRessort"));
    window->close();
    std::shared_ptr<cCompanyType> type = cCompanyType::NewInstance(cID(51, false));
    type->Show();
    auto* typeWindow = qobject_cast<winCompanyType*>(dynamic_cast<QObject*>(type->getInputWindow(false)));
    ASSERT_NE(typeWindow, nullptr);
    UncutText::expectUncut(typeWindow, QStringLiteral("winCompanyType"));
    typeWindow->close();
    // No event loop runs between the rounds, so whatever close() left for later deletion is
    // removed here. The next round then opens its windows fresh at the other font size and does
    // not meet those of this round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
