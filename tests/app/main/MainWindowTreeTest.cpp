// The tree of lists, departments and company types beside the CRM list: the statements it sends,
// its view preference, which rows take a drop, its drawing, and, against the test database, its
// loading and expansion per user, what choosing rows shows in the CRM list, marks, renaming,
// deleting, undoable moves and the window's change notifications.
#include "AllRightsUser.h"
#include "AppTestSupport.h"
#include "UncutText.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "db/cModelID.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cUndoableSQLCommand.h"
#include "model/companytypes/cCompanyType.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/persons/cPerson.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/NamedPictures.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainTreePainting.h"
#include "ui/windows/main/MainTreeStatements.h"
#include "ui/windows/main/MainWindowChanges.h"
#include "ui/windows/main/MainWindowMail.h"

#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

using namespace MainTreeStatements;

namespace {

using AllRights = AllRightsUser;

QString plain(const QString& sql)
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql);
  return rs && !rs->isEOF() ? rs->stringValue(1) : QString();
}

cModelIDSelection selectionOf(const QStringList& ids)
{
  cModelIDSelection selection;
  for (const QString& id : ids)
    selection.AddModelId(cModelID(id));
  return selection;
}

class MainWindowTree : public AppTest
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    if (!sRole.isEmpty())
      return;
    sRole = db.createLoginRole(QStringLiteral("treeuser"), QStringLiteral("Baum-Pass-77"), {"relavo_users"});
    db.grantEveryRight(sRole);
    sOther = db.createLoginRole(QStringLiteral("treeother"), QStringLiteral("Baum-Pass-78"), {"relavo_users"});
    db.grantEveryRight(sOther);
    db.exec(
      "insert into personen (id, vorname, nachname) values (9501, 'Anna', 'Astbaum'), (9502, 'Bert', 'Birke'), "
      "(9503, 'Carl', 'Christdorn');"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, suchabfrage, personenquery) values "
      "(9501, 'Wald Presse', 3, 1, null, null), (9502, 'Wald Unterliste', 9501, 1, null, null), "
      "(9503, 'Wald Funk', 3, 1, null, null), "
      "(9504, 'Wald Suche', 2, 2, '{\"version\":1,\"personen\":{\"rows\":[{\"field\":\"Nachname\","
      "\"comparator\":\"beginnt mit\",\"value\":\"Birke\",\"join\":\"und\"}]}}', null), "
      "(9505, 'Wald Alt', 2, 2, null, 'select id from personen');"
      "insert into personen_verteiler (verteiler_id, personen_id) values (9501, 9501), (9502, 9503), (9503, 9502);"
      "select f_verteiler_fixeintraegecount();"
      "insert into ressorts (id, name, parent_id) values (9501, 'Wald Ressort', 1);"
      "insert into personen_ressorts (ressorts_id, personen_id) values (9501, 9503);"
      "insert into companytypes (id, name, parent_id) values (9501, 'Wald Typ', 1)");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    login(sRole, QStringLiteral("Baum-Pass-77"));
    mPreviousUser = IF_CurrentUser::install(std::make_shared<AllRights>());
    ApplicationState::setUserLoggedIn(true);
  }

  void TearDown() override
  {
    IF_CurrentUser::install(mPreviousUser);
    cClippedModelIDs::Shared() = cModelIDSelection();
    AppTest::TearDown();
  }

  static void login(const QString& role, const QString& password)
  {
    DB::reset();
    TestDatabase::instance().pointDBModule(role, password);
    DB::DB_InitUserConnection();
  }

  // A new main window once its tree and its first CRM list (every record) have arrived.
  static winMain* openWindow()
  {
    winMain* window = winMain::OpenNew();
    if (window) {
      (void)QTest::qWaitFor([window] { return !window->IsLoadingPage(winMain::kPageCRM); }, 20000);
      treeLoaded(*window);
    }
    return window;
  }

  // The tree and the rows of its expanded entries load in the query thread: once they are shown.
  static void treeLoaded(winMain& window)
  {
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Tree().IsLoading(); }, 20000));
  }

  static int rowOf(winMain& window, const QString& id) { return window.LbVerteiler->getRowForModelId(cModelID(id)); }

  // Selects the tree row of the record alone, as a click does.
  static void choose(winMain& window, const QString& id)
  {
    const int row = rowOf(window, id);
    ASSERT_GE(row, 0) << id.toStdString();
    window.LbVerteiler->setListIndex(row);
    window.LbVerteiler->setCurrentIndex(window.LbVerteiler->rowIndex(row));
  }

  // The CRM list's records once they have arrived (the list loads in the background).
  static QStringList shown(winMain& window, const QStringList& expected)
  {
    (void)QTest::qWaitFor([&] { return shownRecords(window) == expected && !window.IsLoadingPage(winMain::kPageCRM); },
                          10000);
    return shownRecords(window);
  }

  static QStringList shownRecords(winMain& window)
  {
    QStringList ids;
    for (const cModelID& id : window.LBData->ModelIDs())
      ids << id.stringValue();
    ids.sort();
    return ids;
  }

  static inline QString sRole;
  static inline QString sOther;
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  std::shared_ptr<ScriptedMenuPresenter> menus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped installedMenus{menus};
};

}  // namespace

TEST_F(MainWindowTree, StatementsOfExpansionAndRename)
{
  EXPECT_EQ(ExpandStatement(cModelID("verteiler:12")),
            "Insert into verteiler_expanded (verteiler_id,rvusers_id)values(12,f_rvusers_get_current_id()) "
            "on conflict do nothing");
  EXPECT_EQ(CollapseStatement(cModelID("verteiler:12")), "Select f_tree_collapse('verteiler',12)");
  EXPECT_EQ(ExpandStatement(cModelID("companytypes:3")),
            "Insert into companytypes_expanded (companytypes_id,rvusers_id)values(3,f_rvusers_get_current_id()) "
            "on conflict do nothing");
  EXPECT_EQ(CollapseStatement(cModelID("ressorts:4")), "Select f_tree_collapse('ressorts',4)");
  EXPECT_EQ(ExpandStatement(cModelID("personen:4")), "");

  EXPECT_EQ(RenameStatement(cModelID("verteiler:17"), "Presse Nord"),
            "update verteiler set bezeichnung=E'Presse Nord' where id=17");
  EXPECT_EQ(RenameStatement(cModelID("ressorts:4"), "O'Brien\\X"),
            "update ressorts set name=E'O''Brien\\\\X' where id=4");
  EXPECT_EQ(RenameStatement(cModelID("companytypes:2"), "Radio"), "update companytypes set name=E'Radio' where id=2");
  EXPECT_EQ(RenameStatement(cModelID("jobs:2"), "x"), "");
  EXPECT_EQ(ParentIds("{1,3,5}"), (QList<qint64>{1, 3, 5}));
  EXPECT_EQ(ParentIds("ARRAY[4, 9]"), (QList<qint64>{4, 9}));
  EXPECT_TRUE(ParentIds("").isEmpty());
}

TEST_F(MainWindowTree, ViewPreferenceIsNormalisedAndRewritten)
{
  const struct
  {
    const char* stored;
    const char* view;
  } cases[] = {
    {"", "vw_hllist_verteiler_companytypes_ressorts_recursive"},
    {"VW_Verteiler_Companytypes_Ressorts_WithNumOfSubs",
     "vw_hllist_verteiler_companytypes_ressorts_recursive_numOfSubs"},
    {"vw_hllist_verteiler_companytypes_ressorts_withnumofsubs",
     "vw_hllist_verteiler_companytypes_ressorts_recursive_numOfSubs"},
    {"vw_verteiler_companytypes_ressorts_recursive_numofsubs",
     "vw_hllist_verteiler_companytypes_ressorts_recursive_numOfSubs"},
    {"vw_something_else; drop table verteiler", "vw_hllist_verteiler_companytypes_ressorts_recursive"},
  };
  DB::reset();
  for (const auto& c : cases) {
    if (QString(c.stored).isEmpty())
      Preferences::Prefs().Clear("verteilerlistviewname");
    else
      Preferences::Prefs().Set("verteilerlistviewname", QString(c.stored));
    winMain* window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Tree().CurrentVerteilerView(), c.view) << c.stored;
    EXPECT_EQ(Preferences::Prefs().Value("verteilerlistviewname"), c.view) << c.stored;
    EXPECT_TRUE(window->Tree().getCurVerteilerSQL()->getSelectSQL(false).toLower().contains(QString(c.view).toLower()));
    window->close();
  }
  // Only the two views are ever read.
  EXPECT_EQ(TreeSQL("x; delete from verteiler"), "Select * from vw_hllist_verteiler_companytypes_ressorts_recursive");
}

TEST_F(MainWindowTree, WhichRowsTakeADrop)
{
  const struct
  {
    const char* dragged;
    const char* target;
    bool rootOrSearch;
    const char* ancestors;
    bool refused;
  } cases[] = {
    {"verteiler:5", "verteiler:3", true, "{1}", true},       // a top row
    {"verteiler:5", "verteiler:8", true, "{1,2}", true},     // a search-based list
    {"verteiler:5", "ressorts:7", false, "{1}", true},       // a department
    {"verteiler:5", "companytypes:7", false, "{1}", true},   // a company type
    {"verteiler:5", "verteiler:5", false, "{1,3}", true},    // itself
    {"verteiler:5", "verteiler:9", false, "{1,3,5}", true},  // below itself
    {"verteiler:5", "verteiler:6", false, "{1,3}", false},   // another plain list
    {"ressorts:4", "ressorts:6", false, "{1}", false},
    {"personen:4", "companytypes:6", false, "{1}", true},
    {"personen:4,personen:5", "companytypes:6", false, "{1}", false},
    {"companies:4", "verteiler:6", false, "{1,3}", false},
    {"companies:4", "companytypes:6", false, "{1}", false},
    {"clippings:4", "verteiler:6", false, "{1,3}", true},
    {"personen:4,personen:5", "verteiler:8", true, "{1,2}", true},
  };
  for (const auto& c : cases) {
    DropRow row{cModelID(QString(c.target)), c.rootOrSearch, ParentIds(c.ancestors)};
    EXPECT_EQ(RejectsDrop(selectionOf(QString(c.dragged).split(',')), row), c.refused)
      << c.dragged << " on " << c.target;
  }
  // Nothing of this window's dragged: refused.
  EXPECT_TRUE(RejectsDrop(std::nullopt, DropRow{cModelID("verteiler:6"), false, {1, 3}}));
}

TEST_F(MainWindowTree, DataListStatementForTheTreeSelection)
{
  const QString lists = DataListSQL(selectionOf({"verteiler:4", "verteiler:9"}), nullptr);
  EXPECT_TRUE(
    lists.endsWith(" from f_list_for_verteilerids(ARRAY[4,9]::integer[]) order by "
                   "f_getorderbyfriendlyversion(Name)"))
    << lists.toStdString();
  EXPECT_FALSE(lists.contains("hassubs"));
  const QString types = DataListSQL(selectionOf({"companytypes:3", "companytypes:5"}), nullptr);
  EXPECT_TRUE(types.endsWith(" from f_list_for_companytypesids1(ARRAY[3,5]::integer[])")) << types.toStdString();
  EXPECT_TRUE(types.contains("hassubs"));
  EXPECT_TRUE(DataListSQL(selectionOf({"ressorts:2", "ressorts:7"}), nullptr)
                .endsWith(" from f_list_for_ressortsids(ARRAY[2,7]::integer[]) order by name"));
  EXPECT_EQ(DataListSQL(cModelIDSelection(), nullptr), "");
  EXPECT_EQ(DataListSQL(selectionOf({"personen:2"}), nullptr), "");

  // A search-based list runs its structured search; the SQL texts of older lists never run.
  const auto search =
    SearchOfRow(R"({"rows":[{"field":"Nachname","comparator":"beginnt mit","value":"O'Br","join":"und"}]})", QString());
  ASSERT_NE(search, nullptr);
  const QString searched = DataListSQL(selectionOf({"verteiler:8"}), search.get());
  EXPECT_TRUE(searched.contains(" from vw_hllist_personen vwl where ")) << searched.toStdString();
  EXPECT_FALSE(searched.contains("O'Br")) << searched.toStdString();
  EXPECT_EQ(SearchOfRow("select id from personen; delete from personen", QString()), nullptr);
  EXPECT_EQ(SearchOfRow(QString(), QString()), nullptr);
}

TEST_F(MainWindowTree, RowsArePaintedDarkWithBadgesAndPins)
{
  QImage image(200, 28, QImage::Format_ARGB32);
  const auto paint = [&](const MainTreePainting::RowLook& look, bool pinned) {
    image.fill(Qt::white);
    QPainter g(&image);
    MainTreePainting::PaintBackground(g, image.size(), pinned, NamedPictures::pic_pinred16());
    return MainTreePainting::PaintText(g, image.size(), look);
  };
  const QRgb background = MainTreePainting::kBackground;
  MainTreePainting::RowLook plainList{"Presse", "12", false, false, false, true, {}};
  const int right = paint(plainList, false);
  EXPECT_EQ(image.pixel(199, 0) & 0xFFFFFF, background);
  EXPECT_LT(right, 190);  // the badge stands at the right, the text ends before it
  // The badge's fill lies between the text's end and the right margin.
  bool badgeFill = false;
  for (int x = right; x < 192; ++x)
    badgeFill = badgeFill || (image.pixel(x, 14) & 0xFFFFFF) == MainTreePainting::kBadgeFill;
  EXPECT_TRUE(badgeFill);
  // No badge for an empty count, for top rows and for search-based lists.
  for (const auto& look : {MainTreePainting::RowLook{"Presse", "", false, false, false, true, {}},
                           MainTreePainting::RowLook{"Verteiler", "12", false, true, false, true, {}},
                           MainTreePainting::RowLook{"Suche", "12", false, false, true, true, {}}})
    EXPECT_EQ(paint(look, false), 200) << look.text.toStdString();
  // A selected row shows the lighter box.
  paint(MainTreePainting::RowLook{"Presse", "", true, false, false, true, {}}, false);
  EXPECT_EQ(image.pixel(100, 3) & 0xFFFFFF, MainTreePainting::kSelectedFill);
  // The pin only where asked for.
  paint(plainList, true);
  bool pin = false;
  // Above the text's capitals.
  for (int x = 2; x < 18; ++x)
    for (int y = 0; y < 7; ++y)
      pin = pin || (image.pixel(x, y) & 0xFFFFFF) != background;
  EXPECT_EQ(pin, !NamedPictures::pic_pinred16().isNull());
  paint(plainList, false);
  EXPECT_EQ(image.pixel(6, 2) & 0xFFFFFF, background);
}

// The rows' painted text grows with the font, and so does the row: at 125 % the text is larger and
// still stands whole inside its row.
TEST_F(MainWindowTree, RowTextGrowsWithTheFontAndStaysInsideItsRow)
{
  int inkAt100 = 0;
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    QImage image(300, DesignUnit::pixels(28, QApplication::font()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    MainTreePainting::PaintBackground(g, image.size(), false, QPixmap());
    MainTreePainting::PaintText(g, image.size(),
                                MainTreePainting::RowLook{"Üppige Jagd", "", false, false, false, true, {}});
    g.end();
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != MainTreePainting::kBackground) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(bottom, 0) << percent;
    EXPECT_GT(top, 0) << percent << " %: the text reaches the row's top edge";
    EXPECT_LT(bottom, image.height() - 1) << percent << " %: the text reaches the row's bottom edge";
    const int ink = bottom - top + 1;
    if (percent == 100)
      inkAt100 = ink;
    else
      EXPECT_GE(ink * 100, inkAt100 * 115) << "the text at " << percent << " % is not larger";
  }
}

TEST_F(MainWindowTree, LoadsAndKeepsEachUsersOpenRows)
{
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  cModelIDListbox& tree = *window->LbVerteiler;
  // The three trees with their top rows, the lists below their top rows.
  for (const char* id : {"verteiler:3", "verteiler:2", "ressorts:1", "companytypes:1", "verteiler:9501",
                         "verteiler:9504", "ressorts:9501", "companytypes:9501"})
    EXPECT_GE(rowOf(*window, id), 0) << id;
  EXPECT_EQ(tree.Cell(rowOf(*window, "verteiler:9501"), 0), "Wald Presse");
  EXPECT_TRUE(window->Tree().LBVerteilerRowIsRoot(rowOf(*window, "verteiler:3")));
  EXPECT_TRUE(window->Tree().LBVerteilerRowIsQueryVerteiler(rowOf(*window, "verteiler:9504")));
  EXPECT_TRUE(window->Tree().LBVerteilerRowIsQueryVerteiler(rowOf(*window, "verteiler:9505")));
  EXPECT_FALSE(window->Tree().LBVerteilerRowIsQueryVerteiler(rowOf(*window, "verteiler:9501")));
  EXPECT_EQ(rowOf(*window, "verteiler:9502"), -1);  // below a closed list

  // Opening the list records it for this user and shows the sub-list.
  const int presse = rowOf(*window, "verteiler:9501");
  ASSERT_TRUE(tree.RowIsFolder(presse));
  tree.setExpanded(presse, true);
  treeLoaded(*window);
  EXPECT_GE(rowOf(*window, "verteiler:9502"), 0);
  EXPECT_EQ(plain("select count(*) from verteiler_expanded where verteiler_id = 9501"), "1");
  // The same opening from a second window does not fail.
  EXPECT_TRUE(DB::DB_SQLExecute(ExpandStatement(cModelID("verteiler:9501"))));
  window->Tree().LoadVerteilerToVerteilerListbox();
  treeLoaded(*window);
  EXPECT_TRUE(tree.Expanded(rowOf(*window, "verteiler:9501")));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Another user sees it closed.
  login(sOther, QStringLiteral("Baum-Pass-78"));
  winMain* other = openWindow();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->LbVerteiler->Expanded(rowOf(*other, "verteiler:9501")));
  EXPECT_EQ(rowOf(*other, "verteiler:9502"), -1);
  other->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  login(sRole, QStringLiteral("Baum-Pass-77"));
  window = openWindow();
  cModelIDListbox& again = *window->LbVerteiler;
  // Opened by the displayer at load: no statement; closing forgets it.
  const int row = rowOf(*window, "verteiler:9501");
  EXPECT_TRUE(again.Expanded(row));
  EXPECT_EQ(plain("select count(*) from verteiler_expanded where verteiler_id = 9501"), "1");
  again.setExpanded(row, false);
  EXPECT_EQ(plain("select count(*) from verteiler_expanded where verteiler_id = 9501"), "0");
  EXPECT_EQ(rowOf(*window, "verteiler:9502"), -1);
}

TEST_F(MainWindowTree, ChoosingRowsNarrowsTheCrmList)
{
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  choose(*window, "verteiler:9501");
  EXPECT_EQ(shown(*window, QStringList{"personen:9501"}), QStringList{"personen:9501"});
  choose(*window, "verteiler:9503");
  EXPECT_EQ(shown(*window, QStringList{"personen:9502"}), QStringList{"personen:9502"});
  // The search-based list runs its structured search.
  choose(*window, "verteiler:9504");
  EXPECT_TRUE(window->Tree().IsOneQueryVerteilerSelected());
  EXPECT_EQ(shown(*window, QStringList{"personen:9502"}), QStringList{"personen:9502"});
  EXPECT_EQ(window->Tree().getLoadedVerteilerIfExactlyOneSelected(false), nullptr);
  EXPECT_NE(window->Tree().getLoadedVerteilerIfExactlyOneSelected(true), nullptr);
  // An older list's SQL text is not run: it shows its (no) entries.
  choose(*window, "verteiler:9505");
  EXPECT_EQ(shown(*window, QStringList{}), QStringList{});
  choose(*window, "ressorts:9501");
  EXPECT_EQ(shown(*window, QStringList{"personen:9503"}), QStringList{"personen:9503"});

  // A department chosen beside selected lists stays selected; the lists go.
  choose(*window, "verteiler:9501");
  cModelIDListbox& tree = *window->LbVerteiler;
  // As a click with the command key: the clicked row becomes the current one and joins the selection.
  const int department = rowOf(*window, "ressorts:9501");
  tree.selectionModel()->setCurrentIndex(tree.rowIndex(department), QItemSelectionModel::NoUpdate);
  tree.setSelected(department, true);
  EXPECT_EQ(tree.SelCount(), 1);
  EXPECT_TRUE(tree.Selected(department));
  EXPECT_EQ(shown(*window, QStringList{"personen:9503"}), QStringList{"personen:9503"});

  // The lists that hold the chosen record carry a pin.
  window->LBData->setListIndex(0);
  window->Tree().TI_MarkVerteiler_Action();
  EXPECT_EQ(window->Tree().SelectedRecordsVerteilerIDs().stringValue(),
            plain("select string_agg(verteiler_id::text, ',') from f_verteiler_getIdsfor_model_id('personen',9503)"));
  EXPECT_EQ(window->Tree().SelectedRecordsVerteilerIDs().stringValue(), "9502");
}

// Rows chosen in one list are no choice in the next: a request that takes the selected rows
// would act on rows the user cannot see. A reload of the same list keeps them.
TEST_F(MainWindowTree, AnotherListChosenStartsWithNothingSelected)
{
  TestDatabase::instance().exec(
    "insert into personen (id, vorname, nachname, emailadresse, anrede_brief) values "
    "(9511, 'Dora', 'Dickicht', 'dora@wald.example', 'Liebe Dora'), "
    "(9512, 'Emil', 'Eibe', 'emil@wald.example', 'Lieber Emil'), "
    "(9513, 'Fritz', 'Farn', 'fritz@wald.example', 'Lieber Fritz'), "
    "(9514, 'Gabi', 'Ginster', 'gabi@wald.example', 'Liebe Gabi'), "
    "(9515, 'Hans', 'Hasel', 'hans@wald.example', 'Lieber Hans');"
    "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values (9511, 'Wald Zwei', 3, 1), "
    "(9512, 'Wald Fünf', 3, 1);"
    "insert into personen_verteiler (verteiler_id, personen_id) values (9511, 9511), (9511, 9512), (9512, 9511), "
    "(9512, 9512), (9512, 9513), (9512, 9514), (9512, 9515);"
    "select f_verteiler_fixeintraegecount()");
  const auto cleanUp = qScopeGuard([] {
    TestDatabase::instance().exec(
      "delete from verteiler where id in (9511, 9512);"
      "delete from personen where id between 9511 and 9515");
  });
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  const QStringList two{"personen:9511", "personen:9512"};
  const QStringList five{"personen:9511", "personen:9512", "personen:9513", "personen:9514", "personen:9515"};
  cModelIDListbox& list = *window->LBData;

  choose(*window, "verteiler:9511");
  ASSERT_EQ(shown(*window, two), two);
  list.SelectAllRows(false);
  ASSERT_EQ(list.SelCount(), 2);
  choose(*window, "verteiler:9512");
  ASSERT_EQ(shown(*window, five), five);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->RecordSetDisplayTimer->isActive(); }, 10000));
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->AB_Data->displayText().startsWith("0 markiert"); }, 2000))
    << window->AB_Data->displayText().toStdString();
  const std::shared_ptr<cContactPartnerSelection> recipients = window->Mail().getEMailReceiverCandidates();
  ASSERT_TRUE(recipients);
  EXPECT_EQ(recipients->Count(), 5);

  // The same list loaded again keeps the rows the user chose in it.
  list.setSelected(list.getRowForModelId(cModelID("personen:9513")), true);
  ASSERT_EQ(list.SelCount(), 1);
  window->Tree().LoadDataListbox();
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->RecordSetDisplayTimer->isActive(); }, 10000));
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.ModelId(list.ListIndex()), cModelID("personen:9513"));
}

TEST_F(MainWindowTree, RenamingAndDeletingEntries)
{
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  cModelIDListbox& tree = *window->LbVerteiler;
  const int funk = rowOf(*window, "verteiler:9503");
  tree.setCell(funk, 0, "Wald Funk Nord");
  EXPECT_TRUE(window->Tree().evCellLostFocus(tree, funk, 0));
  EXPECT_EQ(plain("select bezeichnung from verteiler where id = 9503"), "Wald Funk Nord");
  // Unchanged: nothing is sent.
  EXPECT_FALSE(window->Tree().evCellLostFocus(tree, funk, 0));
  // Empty: refused, the old name comes back.
  tree.setCell(funk, 0, "  ");
  EXPECT_FALSE(window->Tree().evCellLostFocus(tree, funk, 0));
  EXPECT_EQ(tree.Cell(funk, 0), "Wald Funk Nord");
  EXPECT_EQ(plain("select bezeichnung from verteiler where id = 9503"), "Wald Funk Nord");
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_TRUE(ui->messages().back().message.startsWith("Bitte einen Namen eingeben"));
  const int department = rowOf(*window, "ressorts:9501");
  tree.setCell(department, 0, "O'Brien\\X");
  EXPECT_TRUE(window->Tree().evCellLostFocus(tree, department, 0));
  EXPECT_EQ(plain("select name from ressorts where id = 9501"), "O'Brien\\X");

  // Deleting: exactly one entry, then a question; the sub-lists go along.
  tree.DeselectAllRows(true);
  window->Tree().AB_Verteiler_RemoveButtonPressed();
  EXPECT_EQ(ui->messages().back().message, "Bitte einen Eintrag zum Löschen auswählen.");
  TestDatabase::instance().exec(
    "insert into verteiler (id, bezeichnung, parent_id) values (9511, 'Wald Weg', 3), "
    "(9512, 'Wald Weg Unten', 9511)");
  window->Tree().LoadVerteilerToVerteilerListbox();
  treeLoaded(*window);
  choose(*window, "verteiler:9511");
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->Tree().AB_Verteiler_RemoveButtonPressed();
  ASSERT_FALSE(ui->confirmations().empty());
  EXPECT_EQ(ui->confirmations().back().message, "Soll der Verteiler Wald Weg wirklich gelöscht werden?");
  EXPECT_EQ(ui->confirmations().back().explanation, "Die Unterverteiler werden mitgelöscht");
  EXPECT_EQ(plain("select count(*) from verteiler where id in (9511, 9512)"), "2");
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->Tree().AB_Verteiler_RemoveButtonPressed();
  EXPECT_EQ(plain("select count(*) from verteiler where id in (9511, 9512)"), "0");
}

TEST_F(MainWindowTree, DraggedListMovesUndoablyAndOnlyFromThisWindow)
{
  TestDatabase::instance().exec("insert into verteiler (id, bezeichnung, parent_id) values (9521, 'Wald Wandern', 3)");
  // The list goes again, and the person pasted onto it with it: the other tests count the lists
  // of the person.
  const auto cleanUp = qScopeGuard([] { TestDatabase::instance().exec("delete from verteiler where id = 9521"); });
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  cModelIDListbox& tree = *window->LbVerteiler;
  MainTreeOfLists& lists = window->Tree();
  QMimeData data;
  ASSERT_TRUE(lists.DragRow(tree, data, rowOf(*window, "verteiler:9521")));
  EXPECT_EQ(data.text(), "verteiler:9521");
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "verteiler:3")));
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "verteiler:9504")));
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "ressorts:9501")));
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "verteiler:9521")));
  EXPECT_FALSE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "verteiler:9501")));
  // The same text from elsewhere names nothing of this window's.
  QMimeData foreign;
  foreign.setText("verteiler:9521");
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, foreign, rowOf(*window, "verteiler:9501")));

  tree.mLastDraggedOverRow = rowOf(*window, "verteiler:9501");
  EXPECT_TRUE(lists.evDropHandled(tree, data, Qt::MoveAction));
  lists.DragEnded();
  // Ended: refused from now on.
  EXPECT_TRUE(lists.evRejectsThisDragItem(tree, data, rowOf(*window, "verteiler:9501")));
  EXPECT_TRUE(QTest::qWaitFor([] { return plain("select parent_id::text from verteiler where id = 9521") == "9501"; }));
  ASSERT_NE(window->LastUndoableAction(), nullptr);
  EXPECT_EQ(window->LastUndoableAction()->MenuItemText(), "Verteiler zuordnen widerrufen");
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(plain("select parent_id::text from verteiler where id = 9521"), "3");

  // Pasting: an empty clipboard and a missing target are told; a person goes on the list.
  lists.PasteClippedModelIDSelection();
  EXPECT_EQ(ui->windowMessages().back().message, "Die Zwischenablage ist leer.");
  cClippedModelIDs::Shared() = selectionOf({"personen:9503"});
  tree.DeselectAllRows(true);
  lists.PasteClippedModelIDSelection();
  EXPECT_EQ(ui->windowMessages().back().message,
            "Bitte einen Verteiler oder ein Ressorts oder einen Firmentypen zum Einfügen auswählen.");
  // As the server's notification of the moves does.
  window->HandleVerteilerNotification();
  treeLoaded(*window);
  choose(*window, "verteiler:9521");
  lists.PasteClippedModelIDSelection();
  EXPECT_EQ(plain("select count(*) from personen_verteiler where verteiler_id = 9521 and personen_id = 9503"), "1");
  EXPECT_EQ(lists.SelectedRecordsVerteilerIDs().stringValue(), "9502,9521");
  EXPECT_EQ(shown(*window, QStringList{"personen:9503"}), QStringList{"personen:9503"});
}

TEST_F(MainWindowTree, ChangeNotificationsKeepTheListsInStep)
{
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  int loads = 0;
  window->Tree().setStatementRunner([&](const QString&) { ++loads; });
  choose(*window, "verteiler:9501");
  ASSERT_EQ(loads, 1);
  MainWindowChanges changes(*window);
  const auto person = cModel::NewInstance(cModelID("personen:9501"), false);
  const auto type = cModel::NewInstance(cModelID("companytypes:9501"), false);
  TestDatabase::instance().exec(
    "delete from contacts where id = 9551; insert into contacts (id, name) values (9551, 'Anruf')");
  // A contact belongs to the sent history only: the CRM list does not load for it.
  const auto contact = cModel::NewInstance(cModelID("contacts:9551"), false);
  ASSERT_NE(person, nullptr);
  ASSERT_NE(type, nullptr);
  ASSERT_NE(contact, nullptr);
  const struct
  {
    std::shared_ptr<cModel> record;
    int page;
    bool committed;
    int loads;
  } cases[] = {
    {person, winMain::kPageCRM, true, 1},       {person, winMain::kPageCRM, false, 0},
    {person, winMain::kPageClippings, true, 0}, {type, winMain::kPageCRM, true, 0},
    {contact, winMain::kPageCRM, true, 0},
  };
  for (const auto& c : cases) {
    window->TB_Main->setCurrentIndex(c.page);
    loads = 0;
    if (c.committed)
      changes.HandleNotification(cCommittedUpdateNotification(c.record));
    else
      changes.HandleNotification(cUncommittedUpdateNotification(c.record));
    EXPECT_EQ(loads, c.loads) << c.record->TableName().toStdString() << ' ' << c.page << ' ' << c.committed;
  }
  // A deleted record's row leaves the shown list; nothing is loaded.
  window->TB_Main->setCurrentIndex(winMain::kPageCRM);
  window->LBData->DeleteAllRows(true);
  window->LBData->AddRow(QStringLiteral("Astbaum, Anna"));
  window->LBData->setModelId(-2, cModelID("personen:9501"));
  loads = 0;
  changes.HandleNotification(cCommittedDeleteNotification(person));
  EXPECT_EQ(window->LBData->getRowForModelId(cModelID("personen:9501")), -1);
  EXPECT_EQ(loads, 0);

  // Other clients: the tree reloads; after a renewed connection the sent history reloads once.
  TestDatabase::instance().exec("insert into verteiler (id, bezeichnung, parent_id) values (9531, 'Wald Neu', 3)");
  window->HandleVerteilerNotification();
  treeLoaded(*window);
  EXPECT_GE(rowOf(*window, "verteiler:9531"), 0);
  auto* sent =
    new cFlatRecordSetDisplayer(window->LBSentStuff, std::make_shared<cSQLQuery>("select 1 as id"), std::nullopt);
  sent->setParent(window);
  sent->Display(nullptr);
  int shown = 0;
  QObject::connect(sent, &cRecordSetDisplayer::Displayed, [&] { ++shown; });
  window->HandleContactsNotification(QString());
  EXPECT_EQ(shown, 1);
}

TEST_F(MainWindowTree, ContextMenusOfferWhatTheEntryAllows)
{
  TestDatabase::instance().exec("insert into companytypes (id, name, parent_id) values (9541, 'Wald Untertyp', 9501)");
  ASSERT_TRUE(DB::DB_SQLExecute(ExpandStatement(cModelID("companytypes:9501"))));
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  cModelIDListbox& tree = *window->LbVerteiler;
  const QStringList base = {"Öffnen...", "Löschen...", "Umbenennen...", "Informationen anzeigen..."};
  menus->answer(QString());
  tree.ShowContextMenu(rowOf(*window, "verteiler:9504"), QPoint(10, 10));
  menus->answer(QString());
  const int plainList = rowOf(*window, "verteiler:9503");
  tree.ShowContextMenu(plainList, QPoint(10, 10));
  ASSERT_EQ(menus->offered().size(), 2);
  // A search-based list: the list's own entries only; a list at the top: no move to the top.
  EXPECT_EQ(menus->offered().at(0), base);
  EXPECT_EQ(menus->offered().at(1),
            base + QStringList{"Neuen Unterverteiler zu " + tree.Cell(plainList, 0) + " anlegen"});

  // A sub-type moves to the top with its tag, whatever the letter case.
  const int subType = rowOf(*window, "companytypes:9541");
  ASSERT_GE(subType, 0);
  menus->answer("Wald Untertyp auf oberster Ebene führen");
  tree.ShowContextMenu(subType, QPoint(10, 10));
  const QStringList typeItems =
    base + QStringList{"Neuen Sub-Firmentyp zu Wald Untertyp anlegen", "Wald Untertyp auf oberster Ebene führen"};
  EXPECT_EQ(menus->offered().last(), typeItems);
  EXPECT_EQ(plain("select parent_id::text from companytypes where id = 9541"), "1");
}

// What the tree does beside its rows: a click on a top row leaves the search-based lists
// unselected, losing the focus shows the count again, and the rename editor starts with the
// whole name selected, so that typing replaces it.
TEST_F(MainWindowTree, MouseUpFocusLossAndTheRenameEditor)
{
  winMain* window = openWindow();
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  cModelIDListbox& tree = *window->LbVerteiler;
  const int search = rowOf(*window, "verteiler:9504");
  const int list = rowOf(*window, "verteiler:9501");
  int top = -1;
  for (int row = 0; row < tree.ListCount() && top < 0; ++row)
    if (window->Tree().LBVerteilerRowIsRoot(row))
      top = row;
  ASSERT_GE(search, 0);
  ASSERT_GE(top, 0);
  tree.setSelected(search, true);
  tree.setSelected(list, true);
  const QPoint onTop(40, tree.visualRect(tree.rowIndex(top)).center().y());
  QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, onTop);
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, onTop);
  EXPECT_FALSE(tree.Selected(search));
  EXPECT_TRUE(tree.Selected(list));

  // The counts the selection asked for have been shown.
  QTest::qWait(100);
  window->AB_Verteiler->DisplayText("veraltet");
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(&tree, &out);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->AB_Verteiler->displayText() != "veraltet"; }, 2000));
  EXPECT_TRUE(window->AB_Verteiler->displayText().startsWith(QString::number(tree.ListCount())))
    << window->AB_Verteiler->displayText().toStdString();

  const int funk = rowOf(*window, "verteiler:9503");
  tree.setFocus();
  tree.EditCell(funk, 0);
  QLineEdit* editor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = tree.findChild<QLineEdit*>()) && editor->hasFocus(); }, 2000));
  // As after a click into the cell: the editor comes with its cursor put, nothing selected.
  editor->deselect();
  editor->setCursorPosition(2);
  Q_EMIT qApp->focusChanged(&tree, editor);
  // The name as stored: an earlier test of the suite may have renamed the list.
  const QString name = plain("select bezeichnung from verteiler where id = 9503");
  ASSERT_TRUE(name.startsWith("Wald Funk")) << name.toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->text() == name && editor->selectedText() == name; }, 2000))
    << editor->selectedText().toStdString();
}
