// The record list's context menu and record-menu commands: the entries the host allows, the
// selection a right click makes, the standard actions taken by entry text, and the record menu's
// items enabled for the selection.
#include "ListboxTestSupport.h"
#include "PointerEvents.h"
#include "ProcessEventsUntil.h"
#include "TestDatabase.h"
#include "TestTypeRecord.h"

#include "db/DB.h"
#include "model/cModel.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "ui/lists/cModelIDListbox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct MenuHost : QObject, IF_ModelIDListboxHost
{
  bool evModelsCanBeOpened(cModelIDListbox&) override { return true; }
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  bool evModelsCanBeExported(cModelIDListbox&) override { return true; }
  bool evModelsCanBeCut(cModelIDListbox&) override { return cut; }
  void evDoubleClick(cModelIDListbox&) override { ++doubleClicks; }
  bool evHandlesMouseDown(cModelIDListbox&, int, int) override
  {
    ++presses;
    return takesPresses;
  }
  void evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu, const std::shared_ptr<cModel>&) override
  {
    menu.addAction(QStringLiteral("Adresse Öffnen..."));
    menu.addAction(QStringLiteral("Datei Löschen..."));
  }
  bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& entry,
                                         const std::shared_ptr<cModel>& record) override
  {
    dealt.append(entry.text() + QStringLiteral(" / ") + record->ModelId(false).stringValue());
    return true;
  }
  bool cut = false;
  bool takesPresses = false;
  int presses = 0;
  int doubleClicks = 0;
  QStringList dealt;
};

class RecordListMenu : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase::instance().pointDBModuleAtAdministrator();
    DB::getUserConnection(true, true);
  }

  void SetUp() override
  {
    cTestType::CreateTable();
    cModel::setWindowFactory([this](cModel& record) -> IF_DetailWindow* {
      opened.append(record.ModelId(false).stringValue());
      return nullptr;
    });
    auto* layout = new QVBoxLayout(&mWindow);
    mList = new cModelIDListbox;
    mList->setModelIDHost(&mHost);
    mList->setSelectionType(Listbox::kSelectionMultiple);
    layout->addWidget(mList);
    const std::pair<const char*, qint64> rows[] = {{"Medien", 3}, {"Print", 7}, {"Tageszeitung", 8}};
    for (const auto& [name, id] : rows) {
      mList->AddRow(QString::fromUtf8(name));
      mList->setModelId(-2, cModelID(kTable, cID(id, false)));
    }
    mWindow.resize(320, 240);
    mWindow.show();
    QApplication::setActiveWindow(&mWindow);
    ProcessEventsUntil([] { return false; }, 20);
  }

  void TearDown() override { cModel::setWindowFactory({}); }

  QPoint centreOf(int row) const { return mList->visualRect(mList->rowIndex(row)).center(); }
  void rightClick(QPoint at) { PointerEvents::press(mList->viewport(), at, Qt::RightButton); }

  std::shared_ptr<ScriptedMenuPresenter> mMenus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped mScopedMenus{mMenus};
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  MenuHost mHost;
  QWidget mWindow;
  cModelIDListbox* mList = nullptr;
  QStringList opened;
};

}  // namespace

// A right click on an unselected row adds it to the selection and offers the host's entries
// only; "Adresse Öffnen..." opens the clicked row's record and never reaches the host.
TEST_F(RecordListMenu, ARightClickSelectsTheRowAndOffersWhatTheHostAllows)
{
  mList->setSelected(0, true);
  mMenus->answer(QStringLiteral("Adresse Öffnen..."));
  rightClick(centreOf(2));
  EXPECT_EQ(mList->SelectedRows(), (std::vector<int>{0, 2}));
  ASSERT_EQ(mMenus->offered().size(), 1);
  EXPECT_EQ(mMenus->offered().front(),
            (QStringList{QStringLiteral("Öffnen..."), QStringLiteral("Exportieren..."),
                         QStringLiteral("Informationen anzeigen..."), QStringLiteral("Adresse Öffnen..."),
                         QStringLiteral("Datei Löschen...")}));
  EXPECT_EQ(opened, QStringList{QStringLiteral("dd_types:8")});
  EXPECT_TRUE(mHost.dealt.isEmpty());
  EXPECT_EQ(mHost.presses, 1);
}

// Entries that are not the list's own go to the host with the clicked row's record: the export
// entries, and a host entry that only ends with "Löschen...".
TEST_F(RecordListMenu, OtherEntriesGoToTheHostWithTheClickedRecord)
{
  mMenus->answer(QStringLiteral("Excel-Datei"));
  rightClick(centreOf(1));
  mMenus->answer(QStringLiteral("Datei Löschen..."));
  rightClick(centreOf(0));
  EXPECT_EQ(mHost.dealt,
            (QStringList{QStringLiteral("Excel-Datei / dd_types:7"), QStringLiteral("Datei Löschen... / dd_types:3")}));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(mUi->confirmations().empty());
}

// Below the last row a right click shows nothing and leaves the selection; a host that takes
// presses suppresses the menu for rows as well; a row whose record is gone shows no menu and is
// not selected.
TEST_F(RecordListMenu, NoMenuBelowTheRowsForATakenPressOrAGoneRecord)
{
  mList->setSelected(1, true);
  rightClick(QPoint(20, mList->viewport()->height() - 4));
  EXPECT_TRUE(mMenus->offered().isEmpty());
  EXPECT_EQ(mList->SelectedRows(), std::vector<int>{1});

  mHost.takesPresses = true;
  rightClick(centreOf(0));
  EXPECT_TRUE(mMenus->offered().isEmpty());
  mHost.takesPresses = false;

  TestDatabase::instance().exec(QStringLiteral("delete from dd_types where id = 3"));
  rightClick(centreOf(0));
  EXPECT_TRUE(mMenus->offered().isEmpty());
  EXPECT_EQ(mList->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(mHost.presses, 3);
}

// The record menu follows the selection: information and open only for one selected row whatever
// the host answers, copy for any, cut as the host says; the commands reach the host.
TEST_F(RecordListMenu, TheRecordMenuFollowsTheSelection)
{
  MenuItem* info = MenuBars::DatensatzInformationen();
  MenuItem* open = MenuBars::DatensatzOeffnen();
  MenuItem* copy = MenuBars::EditCopy();
  MenuItem* cut = MenuBars::EditCut();
  ASSERT_TRUE(info && open && copy && cut);
  struct Case
  {
    std::vector<int> selected;
    bool cutAllowed;
    bool infoAndOpen, copies, cuts;
  };
  const Case cases[] = {
    {{}, true, false, false, false},
    {{1}, false, true, true, false},
    {{1}, true, true, true, true},
    {{0, 2}, true, false, true, true},
  };
  for (const Case& c : cases) {
    mList->Listbox::SelectRows(c.selected, true);
    mHost.cut = c.cutAllowed;
    mList->EnableMenuItems();
    SCOPED_TRACE(c.selected.size());
    EXPECT_EQ(info->Enabled(), c.infoAndOpen);
    EXPECT_EQ(open->Enabled(), c.infoAndOpen);
    EXPECT_EQ(copy->Enabled(), c.copies);
    EXPECT_EQ(cut->Enabled(), c.cuts);
  }

  mList->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return mList->hasFocus(); }));
  QSignalSpy changes(mList, &Listbox::Change);
  EXPECT_TRUE(MenuHandlers::Route(*open));
  EXPECT_EQ(mHost.doubleClicks, 1);
  EXPECT_TRUE(MenuHandlers::Route(*MenuBars::itemSelectAll()));
  EXPECT_EQ(mList->SelCount(), 3);
  EXPECT_EQ(changes.count(), 0);
}

// The real menu pops up at the row, striped rows and the hovered row behind it. With
// RELAVO_SCREENSHOT_DIR set (run under Xvfb with QT_QPA_PLATFORM=xcb) the screen is saved as
// recordlist-menu.png while the menu is open.
TEST_F(RecordListMenu, TheRealMenuPopsUpOverTheRows)
{
  class ShowingPresenter : public MenuPresenter
  {
  public:
    QAction* PopUp(QMenu& menu, QPoint global) override
    {
      menu.popup(global);
      ProcessEventsUntil([&] { return menu.isVisible(); });
      shown = menu.isVisible();
      if (const QString folder = qEnvironmentVariable("RELAVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        ProcessEventsUntil([] { return false; }, 200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath("recordlist-menu.png"));
      }
      menu.close();
      return nullptr;
    }
    bool shown = false;
  };
  const auto presenter = std::make_shared<ShowingPresenter>();
  const MenuPresenter::Scoped scoped(presenter);
  mList->mSupportsHoverOverHighlight = true;
  mList->setIsActive(2, false);
  const auto pointer = std::make_shared<FixedPointerPosition>(mList->viewport()->mapToGlobal(centreOf(1)));
  const PointerPosition::Scoped scopedPointer(pointer);
  mList->setSelected(0, true);
  rightClick(centreOf(1));
  EXPECT_TRUE(presenter->shown);
}

// The keyboard's menu key opens the menu of the current row.
TEST_F(RecordListMenu, TheMenuKeyOpensTheCurrentRowsMenu)
{
  mList->setListIndex(2);
  mList->setCurrentIndex(mList->rowIndex(2));
  mMenus->answer(QStringLiteral("Öffnen..."));
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), mList->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(mList, &event);
  ASSERT_EQ(mMenus->offered().size(), 1);
  EXPECT_EQ(opened, QStringList{QStringLiteral("dd_types:8")});
}
