// The columns of the main window's page lists: the German headings each page shows by default,
// a stored choice and what makes it unusable, and the all-records list of the CRM page with
// each record once.
#include "AppTestSupport.h"
#include "PlainQuery.h"

#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "db/cVersandAktionenRecordSet.h"
#include "model/cModel.h"
#include "platform/gui/GraphicsHelpers.h"
#include "settings/ListColumnSets.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/person/winPerson.h"

#include <QLineEdit>
#include <QScopeGuard>
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QStackedWidget>
#include <QTest>

namespace {

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so only a failing
// wait uses the full ten seconds.
constexpr int kWaitMs = 10000;

// Joining a list into one string lets a single comparison check the texts, their number and their
// order.
QString joined(const QStringList& items) { return items.join(QLatin1Char('|')); }

// Fixture for tests that read the main window's lists. Its records are stored once for the suite,
// while connection and login are renewed for each test. Tests get their window from open() and
// wait with settled() before reading a page.
class MainWindowColumns : public AppTest
{
protected:
  static void SetUpTestSuite()
  {
    // The deletes come first so that a repeated run can insert the same ids. Units and jobs are
    // not deleted by name, so the script relies on them going with their company and person. Two
    // persons share the surname Sortwald, one with one job and one with two, so a search for that
    // name gives 2 + 3 = 5 rows.
    TestDatabase::instance().exec(
      "delete from personen where id between 94900 and 94919;"
      "delete from companies where id between 94900 and 94919;"
      "insert into personen (id, vorname, nachname) values (94901, 'Greta', 'Spaltenreich');"
      "insert into companies (id, name) values (94910, 'Spaltenwerk GmbH');"
      "insert into companyunits (id, name, companies_id, parent_id, type) values "
      "(94911, 'Zentrale', 94910, 1, 'Hauptstandort');"
      "insert into personen (id, vorname, nachname) values (94903, 'Anton', 'Sortwald'), (94904, 'Berta', 'Sortwald');"
      "insert into jobs (id, personen_id, companyunits_id, funktion) values (94902, 94901, 94911, 'Leitung'), "
      "(94905, 94903, 94911, 'Koch'), (94906, 94904, 94911, 'Gast'), (94907, 94904, 94911, 'Wirt')");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
  }

  void TearDown() override
  {
    AppTest::TearDown();
    // The select names live for the whole run: the next test starts from the defaults.
    cListViewRecordSet::SetDisplayedFields({});
  }

  // Returns the window once its CRM page has settled. The checks here are EXPECTs because a
  // googletest ASSERT cannot be used in a function that returns a value, so a caller must test the
  // pointer itself before using it.
  winMain* open()
  {
    winMain* window = winMain::OpenNew();
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(settled(*window, winMain::kPageCRM));
    }
    return window;
  }

  // A page counts as settled when it is no longer loading and the display timer has stopped;
  // either one alone is not enough. qWaitFor runs the event loop meanwhile, so timers and loads
  // can go on. The result is false after kWaitMs.
  static bool settled(winMain& window, int page)
  {
    return QTest::qWaitFor([&] { return !window.IsLoadingPage(page) && !window.RecordSetDisplayTimer->isActive(); },
                           kWaitMs);
  }

  // Every row under the row of its person, and every row with rows under it expanded.
  static void expectEachJobUnderItsPerson(cModelIDListbox* list)
  {
    const ListRows& rows = list->rows();
    // Maps job to person for the Sortwald records only. A job missing here gives 0 from value()
    // and fails the comparison, so the helper suits the searched list and not the list of all
    // records.
    const QHash<qint64, qint64> personOf = {{94905, 94903}, {94906, 94904}, {94907, 94904}};
    for (int row = 0; row < rows.rowCount(); ++row) {
      const ListRows::RecordKey record = rows.record(row);
      SCOPED_TRACE(QString("%1:%2").arg(record.table).arg(record.id).toStdString());
      if (record.table == "jobs") {
        // The parent is the nearest row above with a smaller depth. With depths 0, 1, 1 the last
        // row skips its sibling at depth 1 and stops at the person at depth 0. If there is none,
        // parent ends at -1 and the ASSERT leaves this helper, though not the calling test.
        int parent = row - 1;
        while (parent >= 0 && rows.depth(parent) >= rows.depth(row))
          --parent;
        ASSERT_GE(parent, 0);
        EXPECT_EQ(rows.record(parent).table, "personen");
        EXPECT_EQ(rows.record(parent).id, personOf.value(record.id));
      } else {
        EXPECT_EQ(rows.depth(row), 0);
      }
      // A deeper next row means that this row has rows under it, and those are in the list, so it
      // must report itself as expanded.
      if (row + 1 < rows.rowCount() && rows.depth(row + 1) > rows.depth(row)) {
        EXPECT_TRUE(rows.isExpanded(row));
      }
    }
  }

  static QString visibleHeadings(cModelIDListbox* list) { return joined(list->getHeadings(true)); }
};

TEST_F(MainWindowColumns, EveryPageShowsItsGermanHeadings)
{
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  ASSERT_GT(window->LBData->ListCount(), 0);
  EXPECT_EQ(visibleHeadings(window->LBData), "Name|Firma|Ort|E-Mail|PLZ|Ressorts");

  // The page string is what the window is asked to show; the index is the same page as settled()
  // knows it. Both must name the page that holds the list.
  const struct
  {
    const char* page;
    int index;
    cModelIDListbox* list;
    const char* headings;
  } cases[] = {
    {"Clippings", winMain::kPageClippings, window->LBClippings,
     "Medium|Kunde|Headline|Erscheinungsdatum|Tendenz|Auflage"},
    {"Versandhistorie", winMain::kPageSentHistory, window->LBSentStuff,
     "Betreff|Sender/Empfänger|Anzahl Empfänger|erstellt am|für Kunde|Status|track data"},
    {"Projekte", winMain::kPageProjects, window->LB_Projects,
     "Kunde|Projekt|Tätigkeit|von|bis|angelegt von|Zeit|Status"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    window->HandleShowHideModulRequest(c.page);
    ASSERT_TRUE(settled(*window, c.index));
    EXPECT_EQ(visibleHeadings(c.list), c.headings);
    // The list shows the columns it was asked for, in that order, whatever the statement adds.
    EXPECT_FALSE(c.list->getHeadings(true).contains("hassubs"));
  }
  // Back on the CRM page the headings stay German.
  window->HandleShowHideModulRequest("CRM");
  // Read without waiting, so the German headings must be in place as soon as the page is switched
  // back.
  EXPECT_EQ(visibleHeadings(window->LBData), "Name|Firma|Ort|E-Mail|PLZ|Ressorts");
}

TEST_F(MainWindowColumns, AStoredChoiceIsShownAndAnUnusableOneGivesTheDefault)
{
  NamedStrings& prefs = Preferences::Prefs();
  // Items are separated by "§". An entry with a digit or one not offered is dropped and the rest
  // stays: "1x§Nachname§Ort" leaves Nachname and Ort. A heading in another letter case is still
  // known and shown in its offered spelling, so "ort" appears as Ort. When nothing is left, or Alt
  // and Shift are held, the default columns appear.
  const struct
  {
    const char* name;
    const char* headings;
    const char* selectNames;
    Qt::KeyboardModifiers keys;
    const char* shown;
  } cases[] = {
    {"stored", "Nachname§Ort§Geburtsdatum", "Nachname§city§\"Geburtsdatum\"", Qt::NoModifier,
     "Nachname|Ort|Geburtsdatum"},
    {"digits dropped", "1x§Nachname§Ort", "Nachname§2y§city", Qt::NoModifier, "Nachname|Ort"},
    {"one item is a choice", "Nachname", "Nachname", Qt::NoModifier, "Nachname"},
    // The file names headings only: select names come from the offered table.
    {"names not offered are ignored", "Nachname§Kennwort\"),(select 1§ort", "Nachname§x§\"; drop table x; --",
     Qt::NoModifier, "Nachname|Ort"},
    {"nothing offered", "Kennwort§Geheim", "Kennwort§Geheim", Qt::NoModifier, "Name|Firma|Ort|E-Mail|PLZ|Ressorts"},
    {"Alt and Shift", "Nachname§Ort", "Nachname§city", Qt::AltModifier | Qt::ShiftModifier,
     "Name|Firma|Ort|E-Mail|PLZ|Ressorts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.Set("DisplayedListViewUserFriendlyFields", QString::fromUtf8(c.headings));
    prefs.Set("DisplayedListViewSQLFriendlyFields", QString::fromUtf8(c.selectNames));
    // Preferences and keys must both be set before open(), since each case is judged by the
    // columns of a newly opened window.
    ui->setKeyboardModifiers(c.keys);
    winMain* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(visibleHeadings(window->LBData), c.shown);
    // The cells are those of the columns named, for a known person.
    const int row = window->LBData->getRowForModelId(cModelID("personen:94901"));
    ASSERT_GE(row, 0);
    const QStringList headings = window->LBData->getHeadings(false);
    // A shown heading proves little if the select names have slipped against it, as they could
    // with "Nachname§2y§city", so the cell under Nachname must hold the surname. Where no such
    // heading exists, indexOf gives -1 and the check is skipped.
    if (const int surname = int(headings.indexOf("Nachname")); surname >= 0) {
      EXPECT_EQ(window->LBData->Cell(row, surname), "Spaltenreich");
    }
    // Nothing was written back.
    EXPECT_EQ(prefs.Value("DisplayedListViewUserFriendlyFields"), QString::fromUtf8(c.headings));
    window->close();
    // Runs pending deferred deletions now, so that objects released by the close do not linger
    // into the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui->setKeyboardModifiers(Qt::NoModifier);
  }
}

TEST_F(MainWindowColumns, TheListOfAllRecordsShowsEachRecordOnce)
{
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  // The job stands under its person and under its company in the view; the flat list holds it once.
  EXPECT_EQ(list->rows().rowsOfRecord("jobs", 94902).size(), 1);
  EXPECT_EQ(list->rows().rowsOfRecord("personen", 94901).size(), 1);
  EXPECT_EQ(list->rows().rowsOfRecord("companies", 94910).size(), 1);
  // The checks above cover three known records; this loop covers the whole list, where no table
  // and id may come up twice.
  QSet<QString> seen;
  for (int row = 0; row < list->ListCount(); ++row) {
    const std::optional<cModelID> id = list->ModelId(row);
    ASSERT_TRUE(id);
    EXPECT_FALSE(seen.contains(id->stringValue())) << id->stringValue().toStdString();
    seen.insert(id->stringValue());
  }
}

// Each row of the list of all records shows the picture of its record's kind, as the list paints
// it: persons, jobs, units and companies look different, and the text starts after the picture.
TEST_F(MainWindowColumns, EveryRowShowsThePictureOfItsRecordsKind)
{
  // A unit below the head office has a row of its own.
  TestDatabase::instance().exec(
    "insert into companyunits (id, name, companies_id, parent_id, type) values (94913, 'Bildredaktion', 94910, "
    "94911, 'Abteilung')");
  // Created before the window and run on every way out, including a failed ASSERT, so the extra
  // unit does not remain for the other tests.
  const auto dropUnit = qScopeGuard([] { TestDatabase::instance().exec("delete from companyunits where id = 94913"); });
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  std::vector<QImage> painted;
  for (const char* record : {"personen:94901", "jobs:94902", "companyunits:94913", "companies:94910"}) {
    SCOPED_TRACE(record);
    const cModelID id{QString::fromLatin1(record)};
    const int row = list->getRowForModelId(id);
    ASSERT_GE(row, 0);
    const QVariant picture = list->RowPicture(row);
    ASSERT_EQ(picture.userType(), QMetaType::QIcon);
    // QIcon has no equality operator. Copies of one icon share their cache key, so this checks
    // that the row uses the very icon kept for its table.
    EXPECT_EQ(picture.value<QIcon>().cacheKey(), GraphicsHelpers::getIconForTableName(id.TableName()).cacheKey());
    // visualRect and the grab below work in viewport coordinates, so the row has to be scrolled
    // into view before its picture can be captured.
    list->scrollTo(list->rowIndex(row));
    const QRect cell = list->visualRect(list->rowIndex(row));
    const QRect area = list->pictureRect(row, cell);
    // textLeft is measured from the cell's left edge but the picture's rectangle from the
    // viewport, hence the subtraction. With a cell at 4 and a picture ending at 20, the text may
    // start at 16 or later.
    EXPECT_GE(list->textLeft(row, 0), area.right() - cell.left());
    painted.push_back(list->viewport()->grab(area).toImage());
  }
  // Compares each pair once: four pictures give six comparisons.
  for (std::size_t i = 0; i < painted.size(); ++i)
    for (std::size_t j = i + 1; j < painted.size(); ++j)
      EXPECT_NE(painted[i], painted[j]) << "rows " << i << " and " << j << " look alike";
}

TEST_F(MainWindowColumns, ASearchedAndASortedListKeepEachRowUnderItsParent)
{
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  window->InitSearchFieldMenu("Personen - Nachname");
  window->HandleQuickSearchRequest("Sortwald");
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().rowsOfRecord("jobs", 94907).size() == 1; }, kWaitMs));
  ASSERT_TRUE(settled(*window, winMain::kPageCRM));
  // Anton with one job and Berta with two: 2 persons + 3 jobs.
  EXPECT_EQ(list->ListCount(), 5);
  expectEachJobUnderItsPerson(list);

  // Both persons have the same surname, so their first names decide the order. Ascending puts
  // Anton first and descending puts Berta first; either way the jobs must move along with their
  // person.
  for (const int direction : {Listbox::kSortDescending, Listbox::kSortAscending}) {
    SCOPED_TRACE(direction);
    list->setSortedColumn(0);
    list->setColumnSortDirection(0, direction);
    list->Sort();
    expectEachJobUnderItsPerson(list);
    const int anton = list->getRowForModelId(cModelID("personen:94903"));
    const int berta = list->getRowForModelId(cModelID("personen:94904"));
    EXPECT_EQ(anton < berta, direction == Listbox::kSortAscending);
  }
}

TEST(ListColumnSets, HeadingsNameTheirColumns)
{
  // PostgreSQL folds unquoted names to lower case, so a column whose name has capitals, spaces or
  // punctuation must be quoted with its exact spelling. Nachname can stay unquoted because it
  // folds to nachname.
  const struct
  {
    const char* heading;
    const char* name;
  } cases[] = {
    {"Bundesland/Region", "region"},
    {"Ort", "city"},
    {"Straße", "strasse"},
    {"Firmentyp", "companies_type"},
    {"Geburtsdatum", "\"Geburtsdatum\""},
    {"E-Mail", "\"E-Mail\""},
    {"Firma (ohne Abt.)", "\"Firma (ohne Abt.)\""},
    {"angelegt von", "\"angelegt von\""},
    {"Sender/Empfänger", "\"Sender/Empfänger\""},
    {"Nachname", "Nachname"},
    // Known in any letter case; a quoted name is spelt as its column is.
    {"ort", "city"},
    {"STRAßE", "strasse"},
    {"bundesland/region", "region"},
    {"geburtsdatum", "\"Geburtsdatum\""},
    {"firma (ohne abt.)", "\"Firma (ohne Abt.)\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(ListColumnSets::SelectNameOf(QString::fromUtf8(c.heading)), QString::fromUtf8(c.name));
  }
  // Every heading the CRM page offers names a column of its list view.
  const QString columns = plainValue(
    "select string_agg(attname, '|') from pg_attribute where attrelid = 'vw_list_allfields'::regclass and attnum > 0");
  for (const QString& heading : ListColumnSets::CrmVocabulary()) {
    QString name = ListColumnSets::SelectNameOf(heading);
    // Brings the select name to the form the catalogue stores: a quoted name loses its quotes and
    // keeps its case, an unquoted one is lowered as the server would do it.
    if (name.startsWith('"'))
      name = name.mid(1, name.size() - 2);
    else
      name = name.toLower();
    EXPECT_TRUE(columns.split('|').contains(name)) << heading.toStdString();
  }
}

}  // namespace

namespace {

// A fixture without records of its own, since the layout test looks at geometry and not at rows.
class MainWindowCrmListInput : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
  }
};

TEST_F(MainWindowCrmListInput, TheTreeAndTheListNeverOverlapWhateverTheWindowsSize)
{
  // Stored before the window is opened, so that the window starts with this width on record.
  Preferences::Prefs().Set("LBVerteilerWidth", QStringLiteral("210"));
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  for (const QSize size : {QSize(1200, 800), QSize(900, 600), QSize(1500, 900)}) {
    SCOPED_TRACE(size.width());
    window->showNormal();
    window->resize(size);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    const QRect tree = window->LbVerteiler->geometry();
    const QRect list = window->LBData->geometry();
    // QRect::right() is the last pixel inside the rectangle, so touching neighbours pass: a tree
    // from 0 with width 210 ends at 209, and a list starting at 210 gives 209 <= 209.
    EXPECT_LE(tree.right(), list.left() - 1);
    // Clicks at the list's left edge, beyond the divider's grip, reach the list.
    for (const int x : {8, 30, 55}) {
      const QPoint inPage = list.topLeft() + QPoint(x, list.height() / 2);
      // childAt finds the topmost visible child at the point, so anything lying over the list
      // would be returned in its place. A hit on the list's viewport is fine too, which is why
      // descendants are accepted below.
      QWidget* hit = window->LBData->parentWidget()->childAt(inPage);
      ASSERT_NE(hit, nullptr);
      EXPECT_TRUE(hit == window->LBData || window->LBData->isAncestorOf(hit)) << hit->objectName().toStdString();
    }
  }
}

}  // namespace

namespace {

TEST_F(MainWindowColumns, ClearingTheQuickSearchBringsBackEveryRecord)
{
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  // Taken before the search, so the test does not depend on how many records the database holds.
  const int all = list->ListCount();
  window->InitSearchFieldMenu("Personen - Nachname");
  QTest::keyClicks(window->SearchField(), "Sortwald");
  QTest::keyClick(window->SearchField(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->ListCount() == 5; }, kWaitMs));
  ASSERT_TRUE(settled(*window, winMain::kPageCRM));

  // Emptying the field as a user does: every record again, each once.
  window->SearchField()->selectAll();
  // No Return follows: emptying the field must be enough to bring the full list back.
  QTest::keyClick(window->SearchField(), Qt::Key_Backspace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->ListCount() == all; }, kWaitMs));
  EXPECT_EQ(list->rows().rowsOfRecord("jobs", 94902).size(), 1);
}

TEST_F(MainWindowColumns, ReturnOpensTheHighlightedRecord)
{
  QStringList opened;
  // Replaces the window for persons with a recorder that returns no window, so the test sees which
  // record was asked for without opening anything.
  RecordWindows::Register("personen", [&](cModel& record) -> IF_DetailWindow* {
    opened << record.ModelId(false).stringValue();
    return nullptr;
  });
  // The recorder refers to the local list of ids, so the real maker must be registered again
  // before that list goes. The guard is declared later and therefore runs first, even after a
  // failed ASSERT.
  const auto restore = qScopeGuard([] { RecordWindows::Register("personen", &winPerson::MakeFor); });
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  const int row = list->getRowForModelId(cModelID("personen:94901"));
  ASSERT_GE(row, 0);
  list->setListIndex(row);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  // Comparing the whole list also shows that Return asked for the record just once.
  EXPECT_EQ(opened, QStringList{"personen:94901"});
}

}  // namespace

namespace {

TEST_F(MainWindowColumns, TheTreesTopEntryShowsEveryRecordAndOpensNoWindow)
{
  winMain* window = open();
  ASSERT_NE(window, nullptr);
  cModelIDListbox* list = window->LBData;
  const int all = list->ListCount();
  window->InitSearchFieldMenu("Personen - Nachname");
  window->HandleQuickSearchRequest("Sortwald");
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->ListCount() == 5; }, kWaitMs));

  const int top = window->LbVerteiler->getRowForModelId(cModelID("verteiler:3"));
  ASSERT_GE(top, 0);
  // The list was narrowed to five rows first, so its return to the full count must come from
  // selecting this entry.
  window->LbVerteiler->setListIndex(top);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->ListCount() == all; }, kWaitMs));

  const auto shownWindows = [] {
    QStringList titles;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible())
        titles << widget->windowTitle();
    }
    return titles;
  };
  const QStringList before = shownWindows();
  window->Tree().evDoubleClick(*window->LbVerteiler);
  // Gives a window that opens through the event loop time to appear before the titles are
  // compared.
  QTest::qWait(50);
  EXPECT_EQ(shownWindows(), before);
}

}  // namespace
