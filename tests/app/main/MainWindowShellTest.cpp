// The main window's shell: its controls where the design puts them and how they follow the
// window, the connections of their events, and the window's own undo stack against the server.
#include "AppTestSupport.h"
#include "UncutText.h"

#include "db/cRecordSet.h"
#include "db/cUndoableSQLCommand.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ScreenAreas.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/cInitializeableTextfield.h"
#include "ui/controls/cPopup.h"
#include "ui/kit/DWToolbar.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/cBusyStateProgressbar.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class MainWindowShell : public AppTest
{
protected:
  // A main window shown in its normal state with a content area of the given size.
  static winMain* openNormal(QSize content)
  {
    ApplicationState::setUserLoggedIn(true);
    winMain* window = winMain::OpenNew();
    if (!window)
      return nullptr;
    window->showNormal();
    const QSize chrome = window->size() - window->Content()->size();
    window->resize(content + chrome);
    QCoreApplication::processEvents();
    return window;
  }

  static QRect in(const QWidget* control, const winMain& window)
  {
    return QRect(control->mapTo(window.Content(), QPoint(0, 0)), control->size());
  }
};

TEST_F(MainWindowShell, ControlsStandWhereTheDesignPutsThemAndFollowTheWindow)
{
  winMain* window = openNormal(winMain::kDesignSize);
  ASSERT_NE(window, nullptr);
  const winMain& w = *window;
  ASSERT_EQ(w.Content()->size(), QSize(879, 515));

  // Fitted at open: the page panel fills the content, the bars (22 high once open) end on its
  // bottom edge.
  EXPECT_EQ(w.TB_Main->height(), 515);
  EXPECT_EQ(in(w.LBData, w), QRect(268, 0, 611, 493));
  EXPECT_EQ(in(w.LbVerteiler, w), QRect(0, 0, 268, 493));
  EXPECT_EQ(in(w.AB_Verteiler, w), QRect(0, 493, 268, 22));
  EXPECT_EQ(in(w.AB_Data, w), QRect(268, 493, 611, 22));
  EXPECT_EQ(w.AB_Clippings->y(), 493);

  // The kit toolbar is made but hidden; the window's own toolbar shows the module switcher.
  EXPECT_TRUE(w.DWToolbar1->isHidden());
  EXPECT_TRUE(w.Toolbar()->isVisible());
  for (const cc_BusyStateDisplayer* busy : {w.cc_BusyStateDisplayerCRM, w.CanvasLoaderContainerClippings,
                                            w.CanvasLoaderContainerSentStuff, w.CanvasLoaderContainerProjects})
    EXPECT_TRUE(busy->isHidden());
  EXPECT_TRUE(w.ProgressBarSentStuff->isHidden());
  EXPECT_EQ(w.LBSentStuff->ColumnCount(), 6);
  EXPECT_EQ(w.LB_Projects->ColumnCount(), 5);
  EXPECT_EQ(w.LbVerteiler->Cell(0, 0), "Verteiler");

  // Down to the minimum: the tree keeps its width, the data list and every other page's list
  // stretch, the bars stay on the bottom edge, the progress bars at their bars' right ends.
  window->resize(window->size() - QSize(279, 215));
  QCoreApplication::processEvents();
  ASSERT_EQ(w.Content()->size(), QSize(600, 300));
  EXPECT_EQ(in(w.LbVerteiler, w), QRect(0, 0, 268, 278));
  EXPECT_EQ(in(w.AB_Verteiler, w), QRect(0, 278, 268, 22));
  EXPECT_EQ(in(w.LBData, w), QRect(268, 0, 332, 278));
  EXPECT_EQ(in(w.AB_Data, w), QRect(268, 278, 332, 22));
  for (int page : {winMain::kPageClippings, winMain::kPageSentHistory, winMain::kPageProjects}) {
    window->TB_Main->setCurrentIndex(page);
    QCoreApplication::processEvents();
    SCOPED_TRACE(page);
    const QWidget* list = window->getRecordsListbox();
    EXPECT_EQ(in(list, w).right(), 600);
    EXPECT_EQ(in(list, w).top(), 0);
    EXPECT_EQ(in(list, w).bottom(), 277);
  }
  for (const QWidget* bar : {w.AB_Clippings, w.AB_SentStuff, w.AB_projects})
    EXPECT_EQ(in(bar, w).bottom(), 299);
  EXPECT_EQ(in(w.ProgressBarSentStuff, w).right(), 600 - 16);
  EXPECT_EQ(in(w.ProgressBarProjects, w).right(), 600 - 11);
  // The design's quick-search controls never show inside the content area.
  for (const QWidget* hidden :
       {static_cast<const QWidget*>(w.TF_QuickQuery), static_cast<const QWidget*>(w.PU_Searchfields)})
    EXPECT_FALSE(in(hidden, w).intersects(w.Content()->rect()));

  // Smaller than the minimum it does not go.
  window->resize(window->size() - QSize(100, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Content()->size(), QSize(600, 300));
}

TEST_F(MainWindowShell, EveryTextIsWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    winMain* window = openNormal(winMain::kDesignSize * (percent / 100.0));
    ASSERT_NE(window, nullptr);
    for (int page : {winMain::kPageCRM, winMain::kPageClippings, winMain::kPageSentHistory, winMain::kPageProjects}) {
      window->TB_Main->setCurrentIndex(page);
      QCoreApplication::processEvents();
      UncutText::expectUncut(window, QStringLiteral("winMain-page%1").arg(page));
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MainWindowShell, EveryResizeKeepsTheWindowBelowTheTopCentresTheIndicatorsAndIsStored)
{
  winMain* window = openNormal(QSize(700, 400));
  ASSERT_NE(window, nullptr);
  window->move(10, 5);
  window->resize(window->size() + QSize(20, 0));
  QCoreApplication::processEvents();
  EXPECT_GE(window->geometry().top(), 40);

  // The busy indicators stand over the middle of their lists.
  const QPoint listMiddle = window->LBData->mapTo(window->Content(), window->LBData->rect().center());
  const QPoint busyMiddle = window->cc_BusyStateDisplayerCRM->geometry().center();
  EXPECT_LE((listMiddle - busyMiddle).manhattanLength(), 2);

  QList<qint64> stored;
  Preferences::Prefs().get("winMain_LeftTopWidthHeight", stored);
  const QRect frame = window->geometry();
  EXPECT_EQ(stored, (QList<qint64>{frame.left(), frame.top(), frame.width(), frame.height()}));
}

// The controls' events reach the window's handlers: each row below sends an event as its control
// would and sees what the handler does. A row of the wiring that connects nothing fails here.
TEST_F(MainWindowShell, TheControlsEventsReachTheirHandlers)
{
  ApplicationState::setUserLoggedIn(true);
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const auto told = [this](const char* text) {
    return [this, text] { return !ui->messages().empty() && ui->messages().back().message == text; };
  };
  const struct
  {
    const char* row;
    std::function<void()> send;
    std::function<bool()> handled;
  } cases[] = {
    // Opened with the window: the tree's bar has its buttons.
    {"AB_Verteiler.Open", [] {}, [window] { return window->AB_Verteiler->hasAddButton(); }},
    {"AB_Data.RemoveButtonPressed", [window] { Q_EMIT window->AB_Data->RemoveButtonPressed(); },
     told("Bitte erst einen Datensatz zum Löschen auswählen.")},
    {"AB_Verteiler.RemoveButtonPressed", [window] { Q_EMIT window->AB_Verteiler->RemoveButtonPressed(); },
     told("Bitte einen Eintrag zum Löschen auswählen.")},
    {"TI_SearchfieldFocusSetter.Action",
     [window] {
       window->LBData->setFocus();
       window->TI_SearchfieldFocusSetter->start(0);
     },
     [window] { return window->SearchField()->hasFocus(); }},
    {"Splitter1.evSetBoundaries",
     [window] {
       window->Splitter1->setMaximum(-1);
       Q_EMIT window->Splitter1->evSetBoundaries();
     },
     [window] { return window->Splitter1->maximum() == 400 - window->LbVerteiler->width(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    c.send();
    EXPECT_TRUE(QTest::qWaitFor(c.handled, 2000));
  }
  // The resize timer fired once after the window was built and is off again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->TI_ResizeWindow->isActive(); }));
  EXPECT_FALSE(window->RecordSetDisplayTimer->isActive());
  EXPECT_FALSE(window->TI_OpenInfoDisplayTimer->isActive());
}

// The textured look read from the window it is given: its buttons and whether it can be resized
// make the style, and its content stands between the two borders.
TEST_F(MainWindowShell, TheTexturedLookFollowsTheWindowItIsGiven)
{
  QWidget resizable(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  auto* inside = new QLabel(QStringLiteral("Inhalt"), &resizable);
  (new QVBoxLayout(&resizable))->addWidget(inside);
  resizable.resize(300, 200);
  resizable.show();
  QDialog fixed(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  fixed.setFixedSize(200, 100);
  QWidget closable(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  closable.setFixedSize(120, 80);
  const struct
  {
    QWidget* window;
    int style;
  } cases[] = {{&resizable, 271}, {&fixed, 257}, {&closable, 259}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(winMain::AddUnifiedTopAndBottomBars(c.window, 30, 20, c.style == 271));
    EXPECT_EQ(c.window->property("styleMask").toInt(), c.style);
    EXPECT_EQ(c.window->property("movableByWindowBackground").toBool(), c.style == 271);
  }
  QCoreApplication::processEvents();
  resizable.layout()->activate();
  EXPECT_GE(inside->geometry().top(), 30);
  EXPECT_LE(inside->geometry().bottom(), resizable.height() - 20);
  EXPECT_FALSE(winMain::AddUnifiedTopAndBottomBars(nullptr, 30, 20, true));
  EXPECT_FALSE(winMain::AddUnifiedTopAndBottomBars(&fixed, -1, 20, true));
}

class UndoStack : public MainWindowShell
{
protected:
  void SetUp() override
  {
    MainWindowShell::SetUp();
    connectUser();
    TestDatabase::instance().exec("create table if not exists undo_probe (v text); truncate undo_probe");
    ApplicationState::setUserLoggedIn(true);
  }

  static QStringList probe()
  {
    QStringList values;
    const auto rs = DB::DB_Select("select v from undo_probe order by v");
    for (; !rs->isEOF(); rs->moveNext())
      values << rs->stringValue(1);
    return values;
  }

  static std::shared_ptr<cUndoableSQLCommand> insert(const QString& value, const QString& undo = QString())
  {
    auto command = std::make_shared<cUndoableSQLCommand>(
      "insert into undo_probe values ('" + value + "')",
      undo.isEmpty() ? "delete from undo_probe where v='" + value + "'" : undo, "Widerrufen: " + value);
    EXPECT_TRUE(command->DoCommand());
    return command;
  }

  static MenuItem* undoItem() { return MenuBars::FindItem(MenuBars::MainMenuBar(), "EditUndo"); }
  static void prepareMenus()
  {
    MenuHandlers::EnableMenuItems(*MenuBars::FindItem(MenuBars::MainMenuBar(), "BearbeitenMenu"));
  }
};

TEST_F(UndoStack, TheMostRecentCommandIsUndoneFirstAndTheItemShowsWhatIsNext)
{
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(window->LastUndoableAction(), nullptr);
  prepareMenus();
  EXPECT_FALSE(undoItem()->Enabled());
  EXPECT_EQ(undoItem()->Text(), "Widerrufen");

  window->registerUndoableCommand(insert("a"));
  window->registerUndoableCommand(insert("b"));
  EXPECT_EQ(probe(), (QStringList{"a", "b"}));
  prepareMenus();
  EXPECT_TRUE(undoItem()->Enabled());
  EXPECT_EQ(undoItem()->Text(), "Widerrufen: b");

  // Typing in the search field is taken back first; then the window's own commands.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->SearchField(); }));
  QTest::keyClicks(window->SearchField(), "x");
  prepareMenus();
  EXPECT_TRUE(undoItem()->Enabled());
  EXPECT_TRUE(undoItem()->Choose());
  EXPECT_EQ(window->SearchField()->text(), "");
  EXPECT_EQ(probe(), (QStringList{"a", "b"}));
  prepareMenus();
  EXPECT_EQ(undoItem()->Text(), "Widerrufen: b");

  // Through the menu, as the user chooses it.
  EXPECT_TRUE(undoItem()->Choose());
  EXPECT_EQ(probe(), QStringList{"a"});
  prepareMenus();
  EXPECT_EQ(undoItem()->Text(), "Widerrufen: a");
  EXPECT_EQ(window->UndoableActions().size(), 1u);

  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_TRUE(probe().isEmpty());
  prepareMenus();
  EXPECT_FALSE(undoItem()->Enabled());
  EXPECT_EQ(undoItem()->Text(), "Widerrufen");
  // Nothing left: nothing happens.
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(UndoStack, AFailingUndoIsToldAndOfferedAgain)
{
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  const auto failing = insert("c", "delete from undo_probe_missing where v='c'");
  window->registerUndoableCommand(failing);

  EXPECT_TRUE(window->_EditUndo_Action());
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Das Wiederrufen des Befehls schlug fehl.");
  EXPECT_EQ(window->LastUndoableAction(), failing);
  EXPECT_EQ(window->UndoableActions().size(), 1u);
  EXPECT_EQ(probe(), QStringList{"c"});
}

TEST_F(UndoStack, EachWindowUndoesOnlyItsOwnCommands)
{
  winMain* first = winMain::OpenNew();
  winMain* second = winMain::OpenNew();
  ASSERT_TRUE(first && second);
  first->registerUndoableCommand(insert("d"));
  EXPECT_EQ(second->LastUndoableAction(), nullptr);

  EXPECT_TRUE(second->_EditUndo_Action());
  EXPECT_EQ(probe(), QStringList{"d"});
  EXPECT_TRUE(first->_EditUndo_Action());
  EXPECT_TRUE(probe().isEmpty());
}

}  // namespace
