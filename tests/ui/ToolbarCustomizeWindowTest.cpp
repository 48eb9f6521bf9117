/*
 * Drives the customize window of a toolbar and compares its two lists with the bar behind it.
 * ToolList shows the items on the bar, HiddenToolList the palette followed by the items set aside,
 * and changes in the window reach the bar at once, not on closing. The window's Modified flag
 * records changes to the items but not to the mode. The fixture supplies a bar with three buttons
 * and one set-aside item; most row numbers below rest on that start.
 */
#include "ModalDialogDriver.h"
#include "ScriptedPopupMenu.h"
#include "ToolbarTestSupport.h"
#include "UncutText.h"
#include "ui/kit/DWToolBarButton.h"
#include "ui/kit/DWToolbarSupportCustomizeWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using namespace ToolbarTest;

// Texts from top to bottom, so that one comparison covers content, order and count.
QStringList rows(const QListWidget* list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

QStringList captions(const std::vector<DWToolBarItemPtr>& items)
{
  QStringList list;
  for (const DWToolBarItemPtr& item : items)
    list << item->Caption();
  return list;
}

// Makes the row both current and selected, and clears any earlier selection.
void select(QListWidget* list, int row) { list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }

struct CustomizeFixture : ::testing::Test
{
  CustomizeFixture()
  {
    for (const char* caption : {"Adressen", "Briefe", "Export"})
      w.bar->AddItem(std::make_shared<DWToolBarButton>(QString::fromLatin1(caption), squareIcon(32, Qt::blue)));
    // Put straight into the set-aside items, behind the three palette entries the bar starts with.
    // "Drucken" therefore has row 3 in the left list.
    w.bar->HiddenItems.push_back(std::make_shared<DWToolBarButton>(QStringLiteral("Drucken")));
  }

  ToolbarWindow w;
};

TEST_F(CustomizeFixture, TheListsMirrorTheBarAndItsSetAsideItems)
{
  DWToolbarSupportCustomizeWindow window(w.bar);
  EXPECT_EQ(rows(window.ToolList), QStringList({"Adressen", "Briefe", "Export"}));
  EXPECT_EQ(rows(window.HiddenToolList),
            QStringList({"Trennlinie", "(Zwischenraum : 20 px)", "(Flexibler Zwischenraum)", "Drucken"}));
  EXPECT_FALSE(window.ToolList->item(0)->icon().isNull());
  EXPECT_FALSE(window.HiddenToolList->item(0)->icon().isNull());
  // The row number is the mode number, so row 0 stands for the bar's mode 0.
  EXPECT_EQ(window.ModePopup->currentIndex(), 0);
  EXPECT_EQ(window.ModePopup->itemText(2), "Kleine Symbole und Text") << "the popup lists the modes by number";
  EXPECT_FALSE(window.Modified);
}

TEST_F(CustomizeFixture, AddAndRemoveMoveItemsBothWays)
{
  DWToolbarSupportCustomizeWindow window(w.bar);

  // ">>" on a button: it leaves the left list and stands at the right end of the bar.
  select(window.HiddenToolList, 3);
  window.AddButton->click();
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Adressen", "Briefe", "Export", "Drucken"}));
  EXPECT_EQ(rows(window.ToolList).last(), "Drucken");
  EXPECT_FALSE(rows(window.HiddenToolList).contains("Drucken"));
  EXPECT_TRUE(window.Modified);

  // "<<" on a button: off the bar, the last row on the left.
  select(window.ToolList, 1);
  window.RemoveButton->click();
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Adressen", "Export", "Drucken"}));
  EXPECT_EQ(rows(window.HiddenToolList).last(), "Briefe");
  // Leaving the bar also makes the item invisible, not just absent from the list.
  EXPECT_FALSE(w.bar->HiddenItems.back()->Visible());

  // The palette's separator goes on the bar and stays on offer; taken off, it joins nothing.
  select(window.HiddenToolList, 0);
  window.AddButton->click();
  EXPECT_EQ(rows(window.ToolList).last(), "Trennlinie");
  EXPECT_EQ(rows(window.HiddenToolList).first(), "Trennlinie");
  // The separator stands behind Adressen, Export and Drucken, hence row 3.
  select(window.ToolList, 3);
  window.RemoveButton->click();
  EXPECT_EQ(window.ToolList->count(), 3);
  // Three palette entries and "Briefe": the separator taken off has not been added a second time.
  EXPECT_EQ(window.HiddenToolList->count(), 4);

  // Nothing selected: nothing moves.
  window.AddButton->click();
  window.RemoveButton->click();
  EXPECT_EQ(window.ToolList->count(), 3);
}

TEST_F(CustomizeFixture, TheModePopupSetsTheBarsModeWithoutCountingAsAChange)
{
  DWToolbarSupportCustomizeWindow window(w.bar);
  window.ModePopup->setCurrentIndex(DWToolbar::kTextOnly);
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kTextOnly);
  EXPECT_EQ(w.bar->height(), 21);
  EXPECT_FALSE(window.Modified);
}

TEST_F(CustomizeFixture, ABarWithModeMinusOneIsLoadedWithTheModeItHadWhenHidden)
{
  // The order matters: the bar has to be hidden while it still has the mode to be remembered. Only
  // then is the mode replaced by kModeHidden, for which the popup has no row.
  w.bar->setMode(DWToolbar::kSmallIcons);
  w.bar->Hide();
  w.bar->setMode(DWToolbar::kModeHidden);
  DWToolbarSupportCustomizeWindow window(w.bar);
  EXPECT_EQ(window.ModePopup->currentIndex(), DWToolbar::kSmallIcons);
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kSmallIcons) << "selecting the row applies it";
}

TEST_F(CustomizeFixture, ReorderingTheBarsListReordersTheBar)
{
  DWToolbarSupportCustomizeWindow window(w.bar);
  // What the list does when a row is dragged: Adressen to the end.
  window.ToolList->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3);
  // moveRow() names the row before which the moved one lands, counted before the move. Target 3 in
  // a list of three is therefore the end.
  EXPECT_EQ(rows(window.ToolList), QStringList({"Briefe", "Export", "Adressen"}));
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Briefe", "Export", "Adressen"}));
  EXPECT_TRUE(window.Modified);
  // Adressen goes from row 2 to before row 1, that is between Briefe and Export.
  window.ToolList->model()->moveRow(QModelIndex(), 2, QModelIndex(), 1);
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Briefe", "Adressen", "Export"}));

  // From the keyboard: Alt+Up and Alt+Down move the selected row.
  window.show();
  // The key presses are meant for the list, so it gets the focus once the window is shown.
  window.ToolList->setFocus();
  // Row 2 is Export; Alt+Up takes it above Adressen.
  select(window.ToolList, 2);
  QTest::keyClick(window.ToolList, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Briefe", "Export", "Adressen"}));
  EXPECT_EQ(rows(window.ToolList), captions(w.bar->Items()));
  QTest::keyClick(window.ToolList, Qt::Key_Down, Qt::AltModifier);
  // The first Alt+Down has already brought Export to the last row, so this one has nowhere to go
  // and must change nothing.
  QTest::keyClick(window.ToolList, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Briefe", "Adressen", "Export"}));
}

TEST_F(CustomizeFixture, AnpassenOpensTheWindowAndTheBarReportsTheChangesWhenItCloses)
{
  auto menus = std::make_shared<ScriptedPopupMenu>();
  // A named object, as a temporary would be destroyed at the end of this statement, before the
  // clicks that need the scripted menu.
  const PopupMenuPresenter::Scoped installed(menus);
  QSignalSpy reordered(w.bar, &DWToolbar::Reordered);
  QSignalSpy modified(w.bar, &DWToolbar::Modified);
  // One list for both signals, because their order is checked too: Reordered comes before
  // Modified.
  QStringList events;
  QObject::connect(w.bar, &DWToolbar::Reordered, w.bar, [&events] { events << "Reordered"; });
  QObject::connect(w.bar, &DWToolbar::Modified, w.bar, [&events] { events << "Modified"; });

  // Has to be set up before the click. The dialog is modal, so the click returns only after the
  // dialog has been answered.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* window = qobject_cast<DWToolbarSupportCustomizeWindow*>(dialog);
    // In a lambda, ASSERT_NE leaves only the lambda, not the test; it still keeps the lines below
    // from using a null pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isModal());
    // Moves Export from the last row to the first while the dialog is open.
    window->ToolList->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0);
    window->SaveButton->click();
  });
  menus->choose(QStringLiteral("Anpassen..."));
  QTest::mouseClick(w.bar, Qt::RightButton, Qt::NoModifier, QPoint(300, 20));
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Export", "Adressen", "Briefe"}));
  EXPECT_EQ(events, QStringList({"Reordered", "Modified"}));

  // Only the mode changed: no event, the mode stays.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* window = qobject_cast<DWToolbarSupportCustomizeWindow*>(dialog);
    ASSERT_NE(window, nullptr);
    window->ModePopup->setCurrentIndex(DWToolbar::kIcons);
    // Even a rejected dialog leaves the new mode on the bar, because the popup applied it when the
    // row was chosen.
    window->reject();
  });
  menus->choose(QStringLiteral("Anpassen..."));
  QTest::mouseClick(w.bar, Qt::RightButton, Qt::NoModifier, QPoint(300, 20));
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kIcons);
  // Still the two events of the first round.
  EXPECT_EQ(events.size(), 2);
}

TEST_F(CustomizeFixture, NoTextIsCutAtNormalAndLargerFonts)
{
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    // Declared before the window, so that the font size is in force while the window is built and
    // outlives it: locals are destroyed in reverse order.
    const UncutText::ScopedFontSize size(percent);
    DWToolbarSupportCustomizeWindow window(w.bar);
    window.show();
    // Lets pending layout work finish, so that the widths and heights measured below are the final
    // ones.
    QApplication::processEvents();
    for (QLabel* label : window.findChildren<QLabel*>())
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      // The width is held to the full size hint, the height only to the minimum one, so a button
      // may be lower than its preferred height.
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->text().toStdString();
    }
    EXPECT_GE(window.ModePopup->width(), window.ModePopup->sizeHint().width());
    // Larger fonts may widen the window, but it never gets narrower than its design width.
    EXPECT_GE(window.width(), DWToolbarSupportCustomizeWindow::kDesignWidth);
    UncutText::expectUncut(&window, QStringLiteral("DWToolbarSupportCustomizeWindow"));
  }
}

}  // namespace
