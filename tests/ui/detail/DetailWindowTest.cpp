#include "PlainQuery.h"
#include "UncutText.h"

#include "db/cRecordSet.h"
#include "model/IF_DetailWindow.h"
#include "model/cModel.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "settings/Preferences.h"
#include "ui/windows/detail/RecordInfoPanel.h"
#include "ui/windows/detail/winHUDPanel.h"
#include "ui/windows/main/RecentItemsMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// A record's detail window, found again while it is open and made anew after it closed; the
// recent-items menu and its preference; the information panel. Real widgets, offscreen.

namespace {

class cShownRecord : public cModel
{
public:
  static std::shared_ptr<cShownRecord> Make(qint64 id, const QString& name)
  {
    auto record = std::make_shared<cShownRecord>();
    record->setId(cID::NewInstance(id));
    record->mName = name;
    return record;
  }
  QString mName;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("companies")); }
  QString evBezeichnung(bool) const override { return mName; }
};

class FakeDetailWindow : public QWidget, public IF_DetailWindow
{
public:
  FakeDetailWindow() { setAttribute(Qt::WA_DeleteOnClose); }
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return isVisible(); }
  bool IsClosing() const override { return mClosing; }
  void InitModelData(const std::shared_ptr<cModel>& record) override { mBound.push_back(record); }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& navigation) override { mNavigation = navigation; }
  void ShowWindow(bool) override { show(); }

  std::vector<std::shared_ptr<cModel>> mBound;
  QList<cModelID> mNavigation;
  bool mClosing = false;

protected:
  void closeEvent(QCloseEvent* event) override
  {
    mClosing = true;
    QWidget::closeEvent(event);
  }
};

// Deferred deletes run only from the event loop.
void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class DetailWindows : public ::testing::Test
{
protected:
  void SetUp() override
  {
    cModel::setWindowFactory([this](cModel&) -> IF_DetailWindow* {
      ++mMade;
      auto* window = new FakeDetailWindow;
      window->mClosing = mMakeClosing;
      mLast = window;
      return window;
    });
  }
  void TearDown() override
  {
    cModel::setWindowFactory(nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
      window->close();
    deleteClosedWindows();
  }

  int mMade = 0;
  bool mMakeClosing = false;
  FakeDetailWindow* mLast = nullptr;
};

}  // namespace

TEST_F(DetailWindows, OneWindowPerRecordWhileItIsOpen)
{
  const auto record = cShownRecord::Make(5, "Beispiel GmbH");
  EXPECT_EQ(record->getInputWindow(false), nullptr);
  EXPECT_FALSE(record->IsDisplayedInInputWindow());
  EXPECT_EQ(mMade, 0);

  const QList<cModelID> navigation = {cModelID("companies:5"), cModelID("companies:6")};
  record->Show(nullptr, false, navigation);
  ASSERT_EQ(mMade, 1);
  FakeDetailWindow* first = mLast;
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->mNavigation, navigation);
  EXPECT_EQ(record->getInputWindow(false), first);
  EXPECT_TRUE(record->IsDisplayedInInputWindow());

  record->Show();
  EXPECT_EQ(mMade, 1);
  EXPECT_EQ(first->mBound.size(), 2u);
  EXPECT_EQ(first->mBound.back(), record);
  EXPECT_TRUE(first->mNavigation.isEmpty());

  // Another object of the same record has its own window.
  cShownRecord::Make(5, "Beispiel GmbH")->Show();
  EXPECT_EQ(mMade, 2);

  // Closed: the record does not keep the window, and the next Show makes a new one.
  first->close();
  deleteClosedWindows();
  EXPECT_EQ(record->getInputWindow(false), nullptr);
  EXPECT_FALSE(record->IsDisplayedInInputWindow());
  EXPECT_EQ(mMade, 2) << "asking opened none";
  record->Show();
  EXPECT_EQ(mMade, 3);
  EXPECT_NE(record->getInputWindow(false), nullptr);

  // A window that is hidden but still there counts as not open; one that is already closing is
  // refused, and nothing is shown.
  mLast->setAttribute(Qt::WA_DeleteOnClose, false);
  mLast->hide();
  const std::unique_ptr<FakeDetailWindow> hidden(mLast);  // closing no longer deletes it
  mMakeClosing = true;
  EXPECT_EQ(record->getInputWindow(true), nullptr);
  EXPECT_EQ(mMade, 4);
  // Nobody holds the refused window: it goes instead of staying behind unseen.
  const QPointer<FakeDetailWindow> refused(mLast);
  deleteClosedWindows();
  EXPECT_FALSE(refused);
}

class RecentItemsMenuTest : public DetailWindows
{
protected:
  void SetUp() override
  {
    DetailWindows::SetUp();
    ASSERT_TRUE(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    Preferences::reset();
    // The main menu bar's own submenu, emptied before and after each test.
    mMenu = MenuBars::FindItem(MenuBars::MainMenuBar(), RecentItemsMenu::kMenuName);
    ASSERT_NE(mMenu, nullptr);
    clearMenu();
    mInstalled = RecentItemsMenu::Install();
  }
  void TearDown() override
  {
    IF_RecentItems::install(nullptr);
    RecentRecordOpener::install(nullptr);
    if (mMenu)
      clearMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Preferences::reset();
    DetailWindows::TearDown();
  }

  QStringList captions() const
  {
    QStringList texts;
    for (int i = 0; i < mMenu->Count(); ++i)
      texts << mMenu->Item(i)->Text();
    return texts;
  }

  void clearMenu()
  {
    while (mMenu->Count() > 0)
      mMenu->Remove(0);
  }

  QTemporaryDir mConfig;
  MenuItem* mMenu = nullptr;
  std::shared_ptr<RecentItemsMenu> mInstalled;
};

TEST_F(RecentItemsMenuTest, NewestFirstOncePerRecordAtMostNineteen)
{
  std::vector<std::shared_ptr<cShownRecord>> records;
  for (int i = 1; i <= 20; ++i) {
    records.push_back(cShownRecord::Make(i, QStringLiteral("Firma %1").arg(i)));
    records.back()->RegisterToRecentItemsMenuItem();
  }
  ASSERT_EQ(mMenu->Count(), 19);
  EXPECT_EQ(captions().front(), "Companies-Datensatz Firma 20");
  EXPECT_EQ(captions().back(), "Companies-Datensatz Firma 2");

  // A record registered again moves to the top instead of standing there twice.
  records[9]->RegisterToRecentItemsMenuItem();
  EXPECT_EQ(mMenu->Count(), 19);
  EXPECT_EQ(captions().front(), "Companies-Datensatz Firma 10");
  EXPECT_EQ(captions().count("Companies-Datensatz Firma 10"), 1);

  // Names of several lines stand on one line; separators and tabs in a name stay as they are,
  // and the preference's text still holds 19 entries that come back intact.
  cShownRecord::Make(30, "Erste Zeile\nzweite Zeile $$ a §§ b\tc \\")->RegisterToRecentItemsMenuItem();
  const QString caption = "Companies-Datensatz Erste Zeile zweite Zeile $$ a §§ b\tc \\";
  EXPECT_EQ(captions().front(), caption);
  const QString text = Preferences::Prefs().Value(RecentItemsMenu::kPreference);
  EXPECT_FALSE(text.contains('\t'));
  clearMenu();
  RecentItemsMenu::Restore(MenuBars::MainMenuBar());
  EXPECT_EQ(mMenu->Count(), 19);
  EXPECT_EQ(captions().front(), caption);
  EXPECT_EQ(mMenu->Item(0)->Tag().value<cModelID>(), cModelID("companies:30"));
}

// The menu comes back from the preferences file after a restart.
TEST_F(RecentItemsMenuTest, SurviveARestart)
{
  for (int i = 1; i <= 3; ++i)
    cShownRecord::Make(i, QStringLiteral("Firma %1").arg(i))->RegisterToRecentItemsMenuItem();
  const QStringList before = captions();
  ASSERT_TRUE(Preferences::Prefs().Save());

  Preferences::reset();
  clearMenu();
  RecentItemsMenu::Restore(MenuBars::MainMenuBar());
  EXPECT_EQ(captions(), before);
  EXPECT_EQ(mMenu->Item(0)->Tag().value<cModelID>(), cModelID("companies:3"));
  // What choosing an entry opens is tested with the application (tests/app).
}

TEST_F(DetailWindows, InfoPanel)
{
  const QLocale locale;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const auto record = cShownRecord::Make(5, "Beispiel GmbH");
  auto stamps = cRecordSet::NewInstanceForRecordSet(
    plainQuery("select 'Anna Beispiel'::text as create_user, timestamp '2024-03-15 10:00' as created_on_at, "
               "'Emil Meier'::text as mod_user, timestamp '2024-04-01 09:30' as modified_on_at"),
    std::nullopt, 0);
  record->InitCreateData(*stamps, QString());
  record->InitModData(*stamps, QString());

  winHUDPanel* panel = RecordInfoPanel::ShowInfoInHUDWindow(*record);
  EXPECT_EQ(panel->windowTitle(), "Info");
  QStringList texts;
  for (const QLabel* label : panel->Labels())
    texts << label->text();
  EXPECT_EQ(texts, (QStringList{"Name", "Beispiel GmbH", "angelegt von", "Anna Beispiel", "angelegt am", "15.03.24",
                                "geändert von", "Emil Meier", "geändert am", "01.04.24"}));
  // Captions left, values right of them, one row under the other.
  EXPECT_LT(panel->Labels()[0]->geometry().right(), panel->Labels()[1]->geometry().left());
  EXPECT_LT(panel->Labels()[1]->geometry().bottom(), panel->Labels()[3]->geometry().top());
  delete panel;

  // A long name widens the panel rather than being cut, at either font size.
  record->mName = "Verlagsgesellschaft Süddeutsche Fachpresse mbH & Co. KG";
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    panel = RecordInfoPanel::ShowInfoInHUDWindow(*record);
    UncutText::expectUncut(panel, QStringLiteral("winHUDPanel-info"));
    delete panel;
  }
  QLocale::setDefault(locale);
}
