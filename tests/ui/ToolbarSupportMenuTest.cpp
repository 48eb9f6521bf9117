/*
 * Checks how a menu given as one text or as separate rows becomes pop-up rows, and how the chosen
 * row gets back to the acceptor. In the fixture a scripted presenter takes the place of the real
 * pop-up: it records the rows it is handed and answers with the choice set beforehand, so choose
 * has to come before the opening call. Without a choice the menu counts as dismissed. The last
 * test uses Qt's own pop-up, which holds the opening call until it closes, so its keys are sent
 * from a timer started earlier.
 */
#include "ScriptedPopupMenu.h"
#include "foundation/ModalLoops.h"
#include "ui/kit/DWToolBarSupportMenu.h"
#include "ui/kit/MenuActionAcceptor.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies the texts and the tag out of the row during the call, because the next opening rebuilds
// the rows and a kept pointer would dangle. A null row is recorded as empty strings.
struct RecordingAcceptor : MenuActionAcceptor
{
  struct Choice
  {
    QString text;
    QString rowText;
    QString tag;
  };
  void MenuAction(const QString& text, MenuItem* row) override
  {
    choices.push_back({text, row ? row->Text() : QString(), row ? row->Tag().toString() : QString()});
  }
  std::vector<Choice> choices;
};

// The order of the members matters: the presenter exists before it is installed, and the acceptor
// outlives the menu that holds its address.
struct MenuFixture : ::testing::Test
{
  std::shared_ptr<ScriptedPopupMenu> presenter = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped installed{presenter};
  RecordingAcceptor acceptor;
  DWToolBarSupportMenu menu{&acceptor};
};

TEST_F(MenuFixture, AMenuTextBecomesRowsWithSeparatorsAndCheckMarksEachCarryingTheTag)
{
  menu.OpenFromString(QStringLiteral("  +Foo;-;Bar "), QStringLiteral("ITEM"), -1, -1);
  ASSERT_EQ(presenter->menus.size(), 1u);
  const ScriptedPopupMenu::Shown& shown = presenter->menus[0];
  ASSERT_EQ(shown.rows.size(), 3u);
  EXPECT_EQ(shown.rows[0].text, "Foo");
  EXPECT_TRUE(shown.rows[0].checked);
  EXPECT_TRUE(shown.rows[1].separator);
  EXPECT_EQ(shown.rows[2].text, "Bar");
  EXPECT_FALSE(shown.rows[2].checked);
  for (const ScriptedPopupMenu::Row& row : shown.rows) {
    EXPECT_EQ(row.tag.toString(), "ITEM");
    EXPECT_TRUE(row.enabled);
  }
  EXPECT_FALSE(shown.position) << "-1 opens the menu at the pointer";
  EXPECT_TRUE(acceptor.choices.empty()) << "a dismissed menu delivers nothing";
}

TEST_F(MenuFixture, RowsKeepTheirInnerBlanksAndOnlyASingleMinusIsASeparator)
{
  // Blanks are cut from the ends of the whole text, not from each part: " a; b ;--;-" loses the
  // blank before a, while " b " keeps both of its own.
  menu.OpenFromString(QStringLiteral(" a; b ;--;-"), QStringLiteral("BASE"), 40, 50);
  const ScriptedPopupMenu::Shown& shown = presenter->menus.at(0);
  EXPECT_EQ(shown.texts(), QStringList({"a", " b ", "--", "-"}));
  EXPECT_FALSE(shown.rows[2].separator);
  EXPECT_TRUE(shown.rows[3].separator);
  EXPECT_EQ(shown.position, QPoint(40, 50));
}

TEST_F(MenuFixture, AChoiceIsDeliveredOnceWhetherThePopupTriggersTheRowOrOnlyNamesIt)
{
  for (const bool trigger : {true, false}) {
    SCOPED_TRACE(trigger);
    // Emptied for each round, so the count of 1 below shows a second delivery as well as a missing
    // one.
    acceptor.choices.clear();
    presenter->choose(QStringLiteral("Foo"), trigger);
    menu.OpenFromString(QStringLiteral("+Foo;-;Bar"), QStringLiteral("ITEM"), -1, -1);
    ASSERT_EQ(acceptor.choices.size(), 1u);
    EXPECT_EQ(acceptor.choices[0].text, "Foo") << "delivered without the +";
    EXPECT_EQ(acceptor.choices[0].rowText, "Foo");
    EXPECT_EQ(acceptor.choices[0].tag, "ITEM");
  }
}

TEST_F(MenuFixture, EveryOpeningRebuildsTheRowsWithItsOwnTag)
{
  // Nothing has been chosen yet, so this opening is dismissed; the single choice counted below
  // comes from the second one, with that opening's tag.
  menu.OpenFromString(QStringLiteral("Eins;Zwei"), QStringLiteral("BASE"), -1, -1);
  presenter->choose(QStringLiteral("Drei"));
  menu.OpenFromString(QStringLiteral("Drei"), QStringLiteral("HILM"), -1, -1);
  EXPECT_EQ(presenter->menus[1].texts(), QStringList({"Drei"}));
  ASSERT_EQ(acceptor.choices.size(), 1u);
  EXPECT_EQ(acceptor.choices[0].tag, "HILM");
  EXPECT_EQ(menu.Tag().toString(), "HILM");
}

TEST_F(MenuFixture, AddRowMarksARowByItsPlusOrByTheMarkArgument)
{
  menu.AddRow(QStringLiteral("+Plus"), true, false);
  // The second argument enables the row and the third marks it, so this row is checked without a
  // plus and is disabled.
  menu.AddRow(QStringLiteral("Marke"), false, true);
  menu.AddSeparator();
  ASSERT_EQ(menu.Count(), 3);
  EXPECT_EQ(menu.Item(0)->Text(), "Plus");
  EXPECT_TRUE(menu.Item(0)->Checked());
  EXPECT_EQ(menu.Item(1)->Text(), "Marke");
  EXPECT_TRUE(menu.Item(1)->Checked());
  EXPECT_FALSE(menu.Item(1)->Enabled());
  EXPECT_TRUE(menu.Item(2)->IsSeparator());
  menu.DeleteAllRows();
  EXPECT_EQ(menu.Count(), 0);
}

TEST_F(MenuFixture, RowsGivenOneByOneMayHoldSemicolonsAndPlusSigns)
{
  presenter->choose(QStringLiteral("+A;B"));
  // Row texts are taken as they are: no split at the semicolon, and the leading plus stays in the
  // text instead of becoming a check mark.
  menu.OpenFromRows({{QStringLiteral("+A;B"), false, false}, {QStringLiteral("-"), true, false}},
                    QStringLiteral("HILM"), -1, -1);
  EXPECT_EQ(presenter->menus[0].texts(), QStringList({"+A;B", "-"}));
  ASSERT_EQ(acceptor.choices.size(), 1u);
  EXPECT_EQ(acceptor.choices[0].text, "+A;B");
}

TEST(ToolbarSupportMenu, AMenuDeletedWhileItsPopupRunsDeliversNothing)
{
  auto presenter = std::make_shared<ScriptedPopupMenu>();
  const PopupMenuPresenter::Scoped installed(presenter);
  RecordingAcceptor acceptor;
  // On the heap, because it is deleted while its own OpenFromString is still running. After that
  // call the pointer must not be used, and the test has nothing left to free.
  auto* menu = new DWToolBarSupportMenu(&acceptor);
  presenter->whileOpen([menu] { delete menu; });
  menu->OpenFromString(QStringLiteral("Eins"), QStringLiteral("BASE"), -1, -1);
  EXPECT_TRUE(acceptor.choices.empty());
}

// Presses the keys in Qt's pop-up menu once it is open.
// Types the keys into the next pop-up menu; openLoops gets the open loops it found.
void typeIntoNextPopup(QList<Qt::Key> keys, int* openLoops = nullptr)
{
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, keys, openLoops] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The menu is not open yet; the timer looks again 10 ms later.
    if (!popup)
      return;
    // Deleted later and not at once, since this lambda runs inside the timer's own signal.
    // Stopping it before the keys go out keeps it from firing again while they are handled.
    poll->deleteLater();
    poll->stop();
    // Read before the keys are sent, because they close the menu and end its loop. The pointer may
    // refer to a local of the caller, which is still waiting in the opening call.
    if (openLoops)
      *openLoops = ModalLoops::openCount();
    for (const Qt::Key key : keys)
      QTest::keyClick(popup, key);
  });
  poll->start(10);
}

TEST(ToolbarSupportMenu, QtsPopupMenuHandsTheChosenRowOverOnce)
{
  RecordingAcceptor acceptor;
  DWToolBarSupportMenu menu(&acceptor);
  int openLoops = 0;
  // The first Down selects Eins, the second skips the separator and lands on Zwei, and Return
  // chooses it.
  typeIntoNextPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, &openLoops);
  menu.OpenFromString(QStringLiteral("Eins;-;Zwei"), QStringLiteral("BASE"), 20, 20);
  EXPECT_EQ(openLoops, 1) << "the menu's own loop counts while it is open";
  EXPECT_EQ(ModalLoops::openCount(), 0);
  ASSERT_EQ(acceptor.choices.size(), 1u);
  EXPECT_EQ(acceptor.choices[0].text, "Zwei");
  EXPECT_EQ(acceptor.choices[0].tag, "BASE");

  typeIntoNextPopup({Qt::Key_Escape});
  menu.OpenFromString(QStringLiteral("Eins"), QStringLiteral("BASE"), -1, -1);
  // The one choice is still that of the first opening; Escape has added none.
  EXPECT_EQ(acceptor.choices.size(), 1u) << "a dismissed menu delivers nothing";
}

}  // namespace
