// The group dialog of the address-book export offscreen: what it answers for a selected row, a
// typed name, nothing and a close; refused access and refused names; no text cut.
#include "ModalDialogDriver.h"
#include "UncutText.h"

#include "foundation/UserInterfaceService.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/MemoryAddressBookStore.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cListbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using AB = AddressBook;

std::shared_ptr<AddressBookGroup> group(const QString& id, const QString& name)
{
  auto g = std::make_shared<AddressBookGroup>();
  g->setUniqueId(id);
  g->LoadValue(AB::kABGroupNameProperty, name);
  return g;
}

class GroupDialog : public ::testing::Test
{
protected:
  static std::shared_ptr<MemoryAddressBookStore> twoGroups()
  {
    auto store = std::make_shared<MemoryAddressBookStore>();
    store->Saved.groups = {group("g1", "Presse"), group("g2", "Kultur")};
    return store;
  }

  // Runs Init while the handler works the shown dialog.
  std::shared_ptr<AddressBookGroup> run(std::function<void(winAddressBookGroupSelect&)> handler)
  {
    ModalDialogDriver::answerNext([handler](QWidget* shown) {
      auto* dialog = qobject_cast<winAddressBookGroupSelect*>(shown);
      ASSERT_NE(dialog, nullptr);
      handler(*dialog);
    });
    return winAddressBookGroupSelect::Choose(nullptr);
  }

  static QPushButton* exportButton(winAddressBookGroupSelect& d) { return d.OKCancelControl1->RightButton(); }

  static void typeName(winAddressBookGroupSelect& d, const QString& name)
  {
    d.RB_CreateNew->click();
    QTest::keyClicks(d.TF_NewGroup, name);
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  std::shared_ptr<MemoryAddressBookStore> mStore = twoGroups();
  AddressBookStore::Scoped mScopedStore{mStore};
  std::shared_ptr<AddressBook> mBook = AB::open();
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST_F(GroupDialog, ASelectedGroupWinsOverATypedName)
{
  const auto chosen = run([](winAddressBookGroupSelect& d) {
    EXPECT_EQ(d.windowTitle(), "Adressbuch-Gruppen");
    ASSERT_EQ(d.LB->ListCount(), 2);
    EXPECT_EQ(d.LB->Cell(1, 0), "Kultur");
    EXPECT_FALSE(exportButton(d)->isEnabled());
    typeName(d, "Neu");
    EXPECT_TRUE(exportButton(d)->isEnabled());
    EXPECT_FALSE(d.LB->isEnabled());
    d.RB_SelectPresent->click();
    EXPECT_FALSE(d.TF_NewGroup->isEnabled());
    d.LB->Listbox::SelectRows({1}, true);
    EXPECT_TRUE(exportButton(d)->isEnabled());
    exportButton(d)->click();
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->uniqueId(), "g2");
  EXPECT_EQ(mBook->groups().size(), 2u);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(GroupDialog, NothingChosenAsksAndStaysOpenAndClosingIsCancel)
{
  const auto chosen = run([this](winAddressBookGroupSelect& d) {
    typeName(d, "x");
    QTest::keyClick(d.TF_NewGroup, Qt::Key_Backspace);
    EXPECT_FALSE(exportButton(d)->isEnabled());
    emit d.OKCancelControl1->OKAction();
    EXPECT_EQ(messages(), QStringList{winAddressBookGroupSelect::kChooseMessage});
    EXPECT_TRUE(d.isVisible());
    d.close();
  });
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(mBook->groups().size(), 2u);
}

TEST_F(GroupDialog, ANameLikeAnExistingGroupMakesASecondGroupNotYetSaved)
{
  // The typed name counts also after going back to the list with nothing selected in it.
  const auto chosen = run([](winAddressBookGroupSelect& d) {
    typeName(d, " Presse");
    d.RB_SelectPresent->click();
    EXPECT_TRUE(exportButton(d)->isEnabled());
    exportButton(d)->click();
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->DisplayName(), " Presse");
  EXPECT_TRUE(chosen->IsInDatabase());
  EXPECT_EQ(mBook->groups().size(), 3u);
  EXPECT_TRUE(mBook->hasUnsavedChanges());
  EXPECT_EQ(mStore->saves, 0);
}

TEST_F(GroupDialog, RefusalsAreToldAndGiveNoGroup)
{
  const struct
  {
    const char* name;
    std::optional<QString> error;
    bool refuseRecord;
    QString message;
  } cases[] = {
    {"name refused with a reason", QStringLiteral("Name gesperrt"), false,
     "Die Gruppe Neu konnte nicht angelegt werden.Name gesperrt"},
    {"name refused without one", std::nullopt, false, "Die Gruppe Neu konnte nicht angelegt werden."},
    {"group not added", std::nullopt, true, "Konnte die neue Gruppe nicht hinzufügen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = int(mUi->messages().size());
    mStore->refuseValue = [&](const AddressBookRecord&, const QString&, const QVariant&, std::optional<QString>& e) {
      e = c.error;
      return !c.refuseRecord;
    };
    mStore->refuseRecord = [&](const AddressBookRecord&) { return c.refuseRecord; };
    const auto chosen = run([](winAddressBookGroupSelect& d) {
      typeName(d, "Neu");
      exportButton(d)->click();
    });
    EXPECT_EQ(chosen, nullptr);
    ASSERT_EQ(int(mUi->messages().size()), before + 1);
    EXPECT_EQ(mUi->messages().back().message, c.message);
  }
  EXPECT_EQ(mBook->groups().size(), 2u);
}

TEST_F(GroupDialog, RefusedAccessIsToldWithoutShowingTheDialog)
{
  mStore->access = false;
  EXPECT_EQ(winAddressBookGroupSelect::Choose(nullptr), nullptr);
  EXPECT_EQ(messages(), QStringList{winAddressBookGroupSelect::kAccessMessage});
}

TEST_F(GroupDialog, NoTextCut)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winAddressBookGroupSelect dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    UncutText::expectUncut(&dialog, QStringLiteral("winAddressBookGroupSelect"));
    // Taller windows give the room to the list; the controls below it keep theirs.
    const int below = dialog.height() - dialog.TF_NewGroup->geometry().bottom();
    dialog.resize(dialog.width(), dialog.maximumHeight());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.height() - dialog.TF_NewGroup->geometry().bottom(), below);
    EXPECT_GT(dialog.LB->height(), 186);
  }
}
