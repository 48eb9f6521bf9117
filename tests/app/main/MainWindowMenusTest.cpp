// The main window's toolbar, its menu items and their enabling, and the requests they reach:
// export and print, e-mail and serial letters, taking in a mail, and the tools they open.
#include "../settings/UserTestSupport.h"
#include "AllRightsUser.h"
#include "AppTestSupport.h"
#include "PlainQuery.h"
#include "ScriptedPopupMenu.h"

#include "db/IF_CurrentUser.h"
#include "db/RecordSetExport.h"
#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "model/addresses/IF_ReceiverSelect.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "settings/cCurUser.h"
#include "tools/gui/QueryEditorOpener.h"
#include "tools/gui/winStats.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowTools.h"
#include "ui/windows/main/StatisticsDisplay.h"
#include "ui/windows/main/winDisplayOptions.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/records/winClipping.h"
#include "ui/windows/records/winWorkUnitDetail.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

using Answer = UserInterfaceService::ConfirmAnswer;

using AllRights = AllRightsUser;

class PickingReceiverSelect : public IF_ReceiverSelect
{
public:
  std::optional<cModelID> Init(const QString& address, cRecordSet& rows) override
  {
    asked << address + QStringLiteral(" (") + QString::number(rows.rowCount()) + u')';
    return answer;
  }
  std::optional<cModelID> answer;
  QStringList asked;
};

// The cells of the first sheet of a workbook, one line per row, cells joined by "|", as Python's
// own zip and XML readers see them.
QStringList workbookRows(const QString& path)
{
  // A cell of type "s" holds an index into the shared strings, an "inlineStr" cell holds its own
  // text, and other cells give their raw value. Formulas are not read, so a text such as "=Gleich"
  // comes out only if it was stored as text. Empty cells are dropped, so the position in a line is
  // not the column number.
  static const char* const script = R"(
import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'s': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('s:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['s'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for row in sheet.iter('{%s}row' % ns['s']):
    cells = []
    for c in row.findall('s:c', ns):
        v = c.find('s:v', ns)
        t = c.get('t')
        if t == 's' and v is not None:
            cells.append(shared[int(v.text)])
        elif t == 'inlineStr':
            cells.append(''.join(x.text or '' for x in c.iter('{%s}t' % ns['s'])))
        elif v is not None:
            cells.append(v.text)
    text = '|'.join(x for x in cells if x)
    if text:
        print(text)
)";
  QProcess python;
  // With -c the script comes from the command line, and the path after it arrives as sys.argv[1].
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
  // A reader that does not start, runs longer than 20 seconds or fails gives one line with its
  // error text. The callers' check of the row count then fails and prints that line.
  if (!python.waitForFinished(20000) || python.exitCode() != 0)
    return {QStringLiteral("unreadable: ") + QString::fromUtf8(python.readAllStandardError())};
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class MainWindowMenus : public AppTest
{
protected:
  // Deletes before it inserts, so leftovers of an earlier run do no harm. The persons are built
  // for the cases: 94801 and 94802 share an address that differs only in case, 94806 and 94807
  // share another, 94804 has none, and 94803 has characters that must be encoded in a link. Only
  // 94801 to 94803 have the house address 94890.
  static void SetUpTestSuite()
  {
    TestDatabase::instance().exec(
      "delete from contacts where personen_id between 94800 and 94899;"
      "delete from documents where name = 'storedEmail.eml';"
      "delete from personen where id between 94800 and 94899;"
      "delete from companies where id between 94800 and 94899;"
      "delete from verteiler where id between 94800 and 94899;"
      "delete from hausadressen where id = 94890;"
      "insert into hausadressen (id, street, plz, city) values (94890, 'Weg 1', '20095', 'Hamburg');"
      "insert into personen (id, vorname, nachname, anrede_adresse, emailadresse, anrede_brief, hausadressen_id, "
      "adressenprefmodes_id) values "
      "(94801, 'Anna', 'Arm', 'Frau', 'a@x.de', 'Liebe Anna', 94890, 2), "
      "(94802, 'Bert', 'Berg', 'Herrn', 'A@x.de', 'Lieber Bert', 94890, 2), "
      "(94803, 'Carl', 'Chor', 'Herrn', 'c+d&e@x.de', 'Lieber Carl', 94890, 2), "
      "(94804, 'Dora', 'Dach', 'Frau', null, 'Liebe Dora', 1, 1), "
      "(94805, 'Emil', 'Eck', 'Herrn', 'e@x.de', 'Lieber Emil', 1, 1), "
      "(94806, 'Fritz', 'Fix', 'Herrn', 'same@x.de', 'Lieber Fritz', 1, 1), "
      "(94807, 'Gabi', 'Gut', 'Frau', 'same@x.de', 'Liebe Gabi', 1, 1);"
      "insert into companies (id, name) values (94810, 'Zeta GmbH');"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, personenquery) values "
      "(94831, 'Presse A', 3, 1, null), (94834, 'Suche', 2, 2, 'select 94801')");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    // Looked up before the main window is opened, so that TearDown removes the menu only if it
    // appeared during this test.
    hadWindowMenu = MenuBars::MainMenuBar().Child("WindowMenu") != nullptr;
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    // The clipped records are shared by the whole process; without this, those of an earlier test
    // would still be there to paste.
    cClippedModelIDs::Shared() = cModelIDSelection();
    // Each setter returns the opener it replaces, which is kept for TearDown. The replacements
    // open nothing and write a line to opened instead: four recipients give "template:4", and a
    // null pointer gives "template:-1", which tells a new mailing from one with an empty
    // selection.
    previousTemplate =
      MainWindowTools::setTemplateWindowOpener([this](const std::shared_ptr<cContactPartnerSelection>& recipients) {
        opened << QStringLiteral("template:%1").arg(recipients ? recipients->Count() : -1);
        templateRecipients = recipients;
      });
    previousImport = MainWindowTools::setImportWindowOpener([this](MainWindowTools::ImportSource source) {
      opened << (source == MainWindowTools::ImportSource::ExcelFile ? "import:excel" : "import:addressbook");
    });
    // The list's object name goes into the line, so that a test can tell which page's list was
    // printed.
    previousPrinter = MainWindowTools::setListPrinter(
      [this](cModelIDListbox& list, QWidget*) { opened << QStringLiteral("print:") + list.objectName(); });
    previousMailMerge = MainWindowTools::setMailMergeStarter(
      [this](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& path) {
        // Only the file name is noted, because the folder is a temporary one with a different path
        // in each run.
        opened << QStringLiteral("mailmerge:%1:%2").arg(recipients->Count()).arg(QFileInfo(path).fileName());
      });
    previousAddressBook =
      MainWindowTools::setAddressBookExporter([this](const std::shared_ptr<cContactPartnerSelection>& recipients) {
        opened << QStringLiteral("addressbook:%1").arg(recipients->Count());
      });
    previousContactBatch =
      MainWindowTools::setContactBatchOpener([this](const std::shared_ptr<cContactSelection>& contacts) {
        opened << QStringLiteral("contacts:%1").arg(contacts->Count());
      });
    // There is no mail source by default; the tests that take in a mail install their own.
    previousIntake = MainWindowTools::setMailIntake({});
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    // Statements that the tree passes to its runner are dropped here and do not reach the
    // database.
    window->Tree().setStatementRunner([](const QString&) {});
    // The tests put their own rows into the list and the tree. A load still on its way could
    // overwrite them, so both must have finished first.
    ASSERT_TRUE(
      QTest::qWaitFor([&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->Tree().IsLoading(); }, 10000));
    QTest::qWait(20);
    // Qt reports a focus widget only for the active window, and the rules for the menu items
    // depend on the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  void TearDown() override
  {
    window = nullptr;
    // The replacements capture this fixture, so they have to go before it is destroyed.
    MainWindowTools::setTemplateWindowOpener(previousTemplate);
    MainWindowTools::setImportWindowOpener(previousImport);
    MainWindowTools::setListPrinter(previousPrinter);
    MainWindowTools::setMailMergeStarter(previousMailMerge);
    MainWindowTools::setAddressBookExporter(previousAddressBook);
    MainWindowTools::setContactBatchOpener(previousContactBatch);
    MainWindowTools::setMailIntake(previousIntake);
    // No earlier opener was kept for the statistics, so the one that shows the real window is set
    // outright. A test may have installed one that refers to its own local variable.
    StatisticsDisplay::setOpener([](const QString& function) { (new winStats(function))->show(); });
    AppTest::TearDown();
    // The start-up's Window menu belongs to the tests of the start-up.
    if (MenuItem* windowMenu = MenuBars::MainMenuBar().Child("WindowMenu"); windowMenu && !hadWindowMenu)
      MenuBars::MainMenuBar().Remove(windowMenu);
    // Objects given to deleteLater are destroyed only when this event is delivered. Sending it
    // here ends them within this test and not during the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Rows "table:id=text" in this order.
  static void fill(cModelIDListbox* list, const QStringList& rows) { fillRecordRows(list, rows); }
  static void select(cModelIDListbox* list, const QList<int>& rows) { selectRows(list, rows); }
  // The row texts are made up, as 94801 becomes "Person 94801", but the ids are those of real
  // records. Whatever goes by id, such as the recipients' addresses, comes from the database,
  // while an export of the list shows the made-up text.
  void fillPersons(const QList<int>& ids)
  {
    QStringList rows;
    for (const int id : ids)
      rows << QStringLiteral("personen:%1=Person %1").arg(id);
    fill(window->LBData, rows);
  }
  QStringList confirmations() const
  {
    QStringList texts;
    for (const auto& question : ui->confirmations())
      texts << question.message;
    return texts;
  }
  // Plain messages come first and those over a window after them, so the order between the two
  // kinds is lost. Compare a tail only where one kind is involved.
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : ui->messages())
      texts << message.message;
    for (const auto& message : ui->windowMessages())
      texts << message.message;
    return texts;
  }
  // The probe carries nothing but the name, so routing can go by that alone. The result tells
  // whether a handler took the item, not whether it did anything: a handler that only shows a
  // refusal also gives true.
  static bool route(const char* name)
  {
    MenuItem probe(QString(), QString::fromUtf8(name));
    return MenuHandlers::Route(probe);
  }
  // Gives null for an unknown name; enabled() uses the result unchecked, so its names must exist
  // in the main menu bar.
  static MenuItem* item(const char* name)
  {
    return MenuBars::FindItem(MenuBars::MainMenuBar(), QString::fromUtf8(name));
  }
  // The enabled state of the items after the menus were prepared, in the order given.
  static QString enabled(std::initializer_list<const char*> names)
  {
    // The menus are prepared once for all the names, so the states belong to the same moment. The
    // result reads like "EditCut- EditPaste-", with + for an enabled item.
    MenuHandlers::EnableAllMenuItems(MenuBars::MainMenuBar());
    QStringList states;
    for (const char* name : names)
      states << QString::fromUtf8(name) + (item(name)->Enabled() ? "+" : "-");
    return states.join(u' ');
  }
  // Only builds the path. The file need not exist, and the folder is removed together with the
  // fixture.
  QString tempPath(const QString& name) const { return mFiles.filePath(name); }

  // Installed as members, the rights and the popup script are in place before SetUp opens the
  // window, and each Scoped is destroyed before the object it installed.
  std::shared_ptr<AllRights> rights = std::make_shared<AllRights>();
  IF_CurrentUser::Scoped installedRights{rights};
  std::shared_ptr<ScriptedPopupMenu> popups = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped installedPopups{popups};
  MainWindowTools::TemplateWindowOpener previousTemplate;
  MainWindowTools::ImportWindowOpener previousImport;
  MainWindowTools::ListPrinter previousPrinter;
  MainWindowTools::MailMergeStarter previousMailMerge;
  MainWindowTools::AddressBookExporter previousAddressBook;
  MainWindowTools::ContactBatchOpener previousContactBatch;
  MainWindowTools::MailIntake previousIntake;
  // What the replaced openers were asked to do, in order. It adds up within a test, so a later
  // check sees the earlier lines unless they are taken out.
  QStringList opened;
  std::shared_ptr<cContactPartnerSelection> templateRecipients;
  QTemporaryDir mFiles;
  bool hadWindowMenu = false;
  winMain* window = nullptr;
};

}  // namespace

// Toolbar ----------------------------------------------------------------------------------------

TEST_F(MainWindowMenus, TheToolbarHoldsItsSixteenEntriesInOrderAndTheFrontmostWindowActs)
{
  QStringList entries;
  for (QAction* action : window->Toolbar()->actions())
    entries << action->objectName() + u'=' + action->text();
  // Spaces, the separator and the search field have no text, hence the bare "=" at the end.
  // Comparing the whole list checks the order and the number of entries at once.
  EXPECT_EQ(entries, (QStringList{"displayoptions=Anzeige", "Export=Export", "E-Mail=E-Mail", "letter=Brief",
                                  "print=Drucken", "stats=Statistik", "workunit=Zeiterfassung",
                                  "NSToolbarFlexibleSpaceItem=", "NSToolbarSeparatorItem=", "CRM=CRM",
                                  "clippings=Clippings", "Versandhistorie=Versandhistorie", "Projekte=Projekte",
                                  "NSToolbarFlexibleSpaceItem=", "queryeditor=Sucheditor", "searchfield="}));
  // Takes the window as an argument because every main window has a toolbar of its own. Actions
  // are found by object name, which can differ from the text, as in "clippings" and "Clippings".
  const auto action = [](winMain* main, const char* name) {
    return main->Toolbar()->findChild<QAction*>(QString::fromLatin1(name));
  };
  EXPECT_TRUE(action(window, "CRM")->isChecked());
  EXPECT_FALSE(action(window, "Export")->icon().isNull());
  EXPECT_TRUE(window->SearchField()->isEnabled());

  // The e-mail item offers its three entries; dismissed, nothing is sent.
  popups->dismiss();
  action(window, "E-Mail")->trigger();
  // This one menu is the baseline for the second window below, where the count must still be 1.
  ASSERT_EQ(popups->menus.size(), 1u);
  EXPECT_EQ(popups->menus[0].texts(), winMain::EMailMenuEntries());
  EXPECT_EQ(popups->menus[0].texts(),
            (QStringList{"E-Mail in Relavo erstellen", "E-Mail in Standardmailprogramm erstellen", "E-Mail einlesen"}));
  EXPECT_TRUE(opened.isEmpty());

  // A module item switches the page and moves the marker; the page switched otherwise moves it too.
  action(window, "clippings")->trigger();
  EXPECT_TRUE(window->AreClippingsDisplayed());
  // Switches the page without the toolbar, so the marker has to follow the page and not the click.
  window->HandleShowHideModulRequest("Versandhistorie");
  EXPECT_TRUE(action(window, "Versandhistorie")->isChecked());
  EXPECT_FALSE(window->SearchField()->isEnabled()) << "no quick search on the sent-history page";

  // With a second window in front, the first window's "Export" acts on the second (whose list
  // is empty: the message instead of the format menu).
  fillPersons({94801, 94802});
  window->HandleShowHideModulRequest("CRM");
  winMain* second = winMain::OpenNew();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second->IsLoadingPage(winMain::kPageCRM); }, 10000));
  // Emptied only after its page has loaded, since the load would otherwise put rows back.
  second->LBData->DeleteAllRows();
  second->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(second));
  // The check below means something only if the second window really is the frontmost one. The
  // first has two rows, so acting on that one would bring up the format menu.
  ASSERT_EQ(winMain::Frontmost(), second);
  action(window, "Export")->trigger();
  EXPECT_EQ(popups->menus.size(), 1u) << "no format menu";
  EXPECT_EQ(messages(), QStringList{"Es stehen keine Datensätze zum Exportieren zur Verfügung"});
  second->close();
}

// Routing and enabling --------------------------------------------------------------------------

TEST_F(MainWindowMenus, TheWindowsRulesEnableTheEditAndRecordItems)
{
  fillPersons({94801, 94802, 94803});
  fill(window->LbVerteiler, {"verteiler:94831=Presse A", "verteiler:94834=Suche"});
  // Filling sets only the text and the id. The statement in column 3 is what marks row 1 as a
  // search-based list, as the expectations for that row need.
  window->LbVerteiler->setCell(1, 3, "select 94801");
  select(window->LbVerteiler, {0});
  select(window->LBData, {0, 1});
  // Gives the paste item a record to paste.
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:94805")));
  window->LBData->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window->LBData);
  // With auto this is a std::initializer_list whose values live as long as the variable, so it can
  // be passed on more than once.
  const auto all = {"EditCopy", "EditCut", "EditDelete", "EditPaste", "DatensatzRVUser", "EditUndo", "itemSelectAll"};
  // Two data rows are selected here, which is why "DatensatzRVUser" is off; it goes on below once
  // a single row is selected.
  EXPECT_EQ(enabled(all), "EditCopy+ EditCut+ EditDelete+ EditPaste+ DatensatzRVUser- EditUndo- itemSelectAll+");
  EXPECT_EQ(item("EditUndo")->Text(), "Widerrufen");

  // The search-based list takes cut, delete and paste away; so do two rows of the tree.
  select(window->LbVerteiler, {1});
  EXPECT_EQ(enabled(all), "EditCopy+ EditCut- EditDelete- EditPaste- DatensatzRVUser- EditUndo- itemSelectAll+");
  select(window->LbVerteiler, {0, 1});
  EXPECT_EQ(enabled({"EditCut", "EditPaste"}), "EditCut- EditPaste-");

  // One data row: "als Benutzer führen", also with the tree focused, where select all is off.
  select(window->LbVerteiler, {0});
  select(window->LBData, {1});
  window->LbVerteiler->setFocus();
  // With the focus in the tree there is no data row to copy, yet paste stays on, because its
  // target is the one ordinary list selected there.
  EXPECT_EQ(enabled({"DatensatzRVUser", "itemSelectAll", "EditCopy", "EditPaste"}),
            "DatensatzRVUser+ itemSelectAll- EditCopy- EditPaste+");
  // For administrators only.
  rights->administrator = false;
  EXPECT_EQ(enabled({"DatensatzRVUser"}), "DatensatzRVUser-");
  rights->administrator = true;
  EXPECT_TRUE(route("itemSelectAll")) << "the window swallows select all in the tree";
  // The tree has two rows and one is selected. Had select all gone through, this would be 2.
  EXPECT_EQ(window->LbVerteiler->SelCount(), 1);

  // The quick-search field keeps the edit items for its text.
  window->SearchField()->setFocus();
  window->SearchField()->setText("abc");
  // Without rows in the list, an enabled "select all" can come only from the text in the search
  // field.
  window->LBData->DeleteAllRows();
  EXPECT_EQ(enabled({"itemSelectAll"}), "itemSelectAll+");

  // The clippings page: "Neues Clipping", no new company; the sent-history page leaves the text.
  window->HandleShowHideModulRequest("Clippings");
  EXPECT_EQ(enabled({"DatensatzNeueFirma"}), "DatensatzNeueFirma-");
  // The same menu item changes its text and its effect with the page, so both are checked as the
  // pages change.
  EXPECT_EQ(item("DatensatzNeuePerson")->Text(), "Neues Clipping");
  window->HandleShowHideModulRequest("Versandhistorie");
  window->LBSentStuff->setFocus();
  EXPECT_EQ(enabled({"EditCopy", "EditCut", "EditDelete", "EditPaste", "itemSelectAll", "DatensatzRVUser"}),
            "EditCopy- EditCut- EditDelete- EditPaste- itemSelectAll- DatensatzRVUser-");
  // The text is the one the clippings page set before: preparing the menus for the sent history
  // does not touch it, though the item starts a mailing there.
  EXPECT_EQ(item("DatensatzNeuePerson")->Text(), "Neues Clipping");
  EXPECT_TRUE(route("DatensatzNeuePerson"));
  EXPECT_EQ(opened, QStringList{"template:-1"}) << "a new, empty mailing";
  window->HandleShowHideModulRequest("CRM");
  EXPECT_EQ(enabled({"DatensatzNeueFirma"}), "DatensatzNeueFirma+");
  EXPECT_EQ(item("DatensatzNeuePerson")->Text(), "Neue Person");
}

// Export and print -------------------------------------------------------------------------------

TEST_F(MainWindowMenus, TheExportWritesWhatItsTitleCounts)
{
  QList<int> ids;
  for (int id = 94801; id <= 94807; ++id)
    ids << id;
  fillPersons(ids);
  // These ids have no record in the database. The export writes the cells of the list, so the
  // texts alone matter.
  int extraId = 94811;
  // Texts that are easily spoiled on export: a leading "=" or "+", which a spreadsheet reads as a
  // formula, and quotes, which have to be doubled in CSV.
  for (const char* extra : {"=Gleich", "+Plus", "Zehn \"Z\""}) {
    window->LBData->AddRow(QString::fromUtf8(extra));
    window->LBData->setModelId(-2, cModelID(QStringLiteral("personen:%1").arg(extraId++)));
  }
  ASSERT_EQ(window->LBData->ListCount(), 10);
  // The seven persons are rows 0 to 6 and the extra texts rows 7 to 9, so this picks Person 94802,
  // "+Plus" and the text with quotes.
  select(window->LBData, {1, 8, 9});

  // The answer is queued before the command, which asks for the file and writes it before it
  // returns.
  ui->answerFile(tempPath("three.csv"));
  window->HandleCommand("CSV-Datei", nullptr);
  ASSERT_EQ(ui->fileRequests().size(), 1u);
  EXPECT_EQ(ui->fileRequests()[0].title, "3 Datensätze exportieren");
  EXPECT_EQ(ui->fileRequests()[0].suggestedName, "Relavo-Export.csv");
  QFile csv(tempPath("three.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // One header line and the three selected rows.
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[1].startsWith("\"Person 94802\""));
  // The apostrophe in front keeps a spreadsheet from reading the text as a formula.
  EXPECT_TRUE(lines[2].startsWith("\"'+Plus\"")) << "no formula";
  EXPECT_TRUE(lines[3].startsWith("\"Zehn \"\"Z\"\"\""));

  // No selection: all ten rows, in a workbook read back by another reader.
  window->LBData->clearSelection();
  ui->answerFile(tempPath("all.xlsx"));
  window->HandleCommand("Excel-Datei", nullptr);
  EXPECT_EQ(ui->fileRequests()[1].title, "10 Datensätze exportieren");
  EXPECT_EQ(ui->fileRequests()[1].suggestedName, "Relavo-Export.xlsx");
  const QStringList rows = workbookRows(tempPath("all.xlsx"));
  // The header and ten rows. List row n is therefore line n + 1, so "=Gleich" from row 7 is found
  // at index 8.
  ASSERT_EQ(rows.size(), 11) << rows.join('\n').toStdString();
  EXPECT_EQ(rows[1], "Person 94801");
  // No apostrophe is needed here as in the CSV file, because the workbook gives the cell the type
  // of a text.
  EXPECT_EQ(rows[8], "=Gleich") << "a text cell, not a formula";
  // Comparing the whole list also shows that the CSV export before it raised no notice.
  EXPECT_EQ(notifier->notices, QStringList{"Excel-Export|Der Excel-Export ist erfolgreich abgeschlossen."});

  // A file that cannot be written is told, for text and for the workbook.
  ui->answerFile(tempPath("missing/folder.txt"));
  window->HandleCommand("Text-Datei", nullptr);
  ui->answerFile(tempPath("missing/folder.xlsx"));
  window->HandleCommand("Excel-Datei", nullptr);
  // Each failure gives its own message, with the file name and without the folder's path.
  EXPECT_EQ(messages(),
            (QStringList{"Die Datei „folder.txt“ konnte nicht geschrieben werden: Den Ordner gibt es nicht.",
                         "Die Datei „folder.xlsx“ konnte nicht geschrieben werden: Den Ordner gibt es nicht."}));

  // Without a type the format menu; its entry comes back as the command.
  ui->answerFile(QString());
  popups->choose("Text-Datei");
  window->HandleCommand("export", nullptr);
  // The commands that named a type brought up no menu, so this is the first one.
  ASSERT_EQ(popups->menus.size(), 1u);
  EXPECT_EQ(popups->menus[0].texts(),
            (QStringList{"Text-Datei", "CSV-Datei", "Excel-Datei", "vCard-Datei", "Kontakte"}));
  EXPECT_EQ(ui->fileRequests().back().suggestedName, "Relavo-Export.txt");

  // The CSV entry writes every row, which Python's csv reads back cell for cell.
  ui->answerFile(tempPath("menu.csv"));
  popups->choose("CSV-Datei");
  window->HandleCommand("export", nullptr);
  EXPECT_EQ(ui->fileRequests().back().suggestedName, "Relavo-Export.csv");
  QProcess python;
  // With strict, Python's reader raises an error on bad quoting and does not guess, so a malformed
  // file ends with a nonzero exit code. The empty newline argument leaves the line ends to the
  // reader.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import csv, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                               "    for row in csv.reader(f, strict=True):\n"
                               "        print(row[0])\n"),
                tempPath("menu.csv")});
  ASSERT_TRUE(python.waitForFinished(20000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QStringList firstCells = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(firstCells.size(), 11) << firstCells.join('|').toStdString();
  EXPECT_EQ(firstCells[1], "Person 94801");
  // The doubled quotes are single again after reading, so the text survives the way out and back
  // unchanged.
  EXPECT_EQ(firstCells[10], "Zehn \"Z\"");

  // The sent-history page counts one selected row at most.
  window->HandleShowHideModulRequest("Versandhistorie");
  window->LBSentStuff->clearSelection();
  window->HandleCommand("Export", nullptr);
  EXPECT_EQ(messages().back(), "Es stehen keine Datensätze zum Exportieren zur Verfügung");
  // Both menus come from the two "export" commands above; this one ended with its message before
  // it got to a menu.
  EXPECT_EQ(popups->menus.size(), 2u) << "no format menu without records";
}

TEST_F(MainWindowMenus, TheContactHistoryIsAWorkbookAndPrintingTakesThePagesList)
{
  TestDatabase::instance().exec(
    "insert into contacts (contacttype_id, name, notiz, to_table, personen_id, datetimesentonat) values "
    "(1, 'Anruf', 'wegen Termin', 'personen', 94801, '2026-03-04 10:00'), "
    "(3, 'Nachfrage', null, 'personen', 94805, '2026-03-05 11:00')");
  cModelIDSelection companiesOnly;
  companiesOnly.AddModelId(cModelID(QStringLiteral("companies:94810")));
  // A company by itself adds no id to any of the three arrays. The casts are needed because
  // PostgreSQL cannot tell the type of an empty ARRAY[] on its own.
  EXPECT_EQ(winMain::ContactHistoryExportSQL(companiesOnly),
            "Select * from f_contactpartner_getcontactsexportdata(ARRAY[]::integer[],ARRAY[]::integer[],"
            "ARRAY[]::integer[])");
  // Person 94805 also has a contact but is not in the list, so its "Nachfrage" must not turn up in
  // the workbook.
  fill(window->LBData, {"personen:94801=Anna", "companies:94810=Zeta"});
  ui->answerFile(tempPath("history.xlsx"));
  window->HandleCommand("Kontakthistorie-Export", nullptr);
  EXPECT_EQ(ui->fileRequests()[0].suggestedName, "Kontakthistorie-Export.xlsx");
  // The export hands the finished workbook to the desktop, so the Open call is the sign that the
  // file can be read.
  ASSERT_TRUE(QTest::qWaitFor(
    [&] {
      for (const auto& call : desktop->calls)
        if (call.first == RecordingDesktopLauncher::Action::Open)
          return true;
      return false;
    },
    20000));
  const QStringList rows = workbookRows(tempPath("history.xlsx"));
  // The header and the one contact of 94801; the company adds no line.
  ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows[0].startsWith("Datum|Uhrzeit|Betreff|Art|Kontaktpartner")) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith("04.03.2026|10:00|Anruf|Kontakt|Anna Arm|")) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith("|wegen Termin")) << rows[1].toStdString();

  window->LBData->DeleteAllRows();
  window->HandleCommand("Kontakthistorie-Export", nullptr);
  // With an empty list the user gets a message and no workbook.
  EXPECT_EQ(messages(), QStringList{"Es sind keine Datensätze ausgewählt, deren Kontakte exportiert werden könnten."});

  // "Drucken", Ctrl+P and the toolbar print the list of the page shown.
  window->Toolbar()->findChild<QAction*>("print")->trigger();
  window->HandleShowHideModulRequest("Projekte");
  EXPECT_TRUE(route("BearbeitenDrucken"));
  // The CRM page's list comes first, from the toolbar, then the project page's list, from the menu
  // item, so the list printed follows the page and not the way in.
  EXPECT_EQ(opened,
            (QStringList{"print:" + window->LBData->objectName(), "print:" + window->LB_Projects->objectName()}));
}

// E-mail -----------------------------------------------------------------------------------------

TEST_F(MainWindowMenus, TheRecipientsAreCleanedBeforeTheTemplateWindowOpens)
{
  fillPersons({94801, 94802, 94803, 94804, 94805});
  // Two questions follow one another, and the answers are used in this order: leave out the
  // recipient without an address, then go on in spite of the shared ones.
  ui->answerConfirm(Answer::Action);
  ui->answerConfirm(Answer::Action);
  window->HandleCommand("E-Mail in Relavo erstellen", nullptr);
  EXPECT_EQ(confirmations(), (QStringList{"1 der ausgewählten Empfänger hat keine gültige E-Mailadresse.",
                                          "Bei 2 Empfängern ist E-Mailadresse mehrfach aufgeführt."}));
  // Of five persons 94804 has no address and drops out. 94801 and 94802 differ only in the case of
  // their address and are reported as two, but both are kept, so four remain.
  EXPECT_EQ(opened, QStringList{"template:4"});

  // "markieren" selects those sharing an address and opens nothing.
  ui->answerConfirm(Answer::Action);
  ui->answerConfirm(Answer::Alternate);
  window->HandleCommand("E-Mail in Relavo erstellen", nullptr);
  // Rows 0 and 1 are 94801 and 94802, the two that share an address.
  EXPECT_EQ(window->LBData->SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(opened.size(), 1);

  // Two pairs on two addresses are four recipients, not three; cancel ends it silently.
  fillPersons({94801, 94802, 94806, 94807});
  // All four have an address, so the first question does not come up and this answer goes to the
  // one about shared addresses.
  ui->answerConfirm(Answer::Cancel);
  window->HandleCommand("E-Mail in Standardmailprogramm erstellen", nullptr);
  EXPECT_EQ(confirmations().back(), "Bei 4 Empfängern ist E-Mailadresse mehrfach aufgeführt.");
  EXPECT_TRUE(desktop->calls.isEmpty());
  EXPECT_EQ(opened.size(), 1);

  // Nobody with an address: "weiter ohne die" says that nobody is left, and nothing opens.
  for (const char* command : {"E-Mail in Relavo erstellen", "E-Mail in Standardmailprogramm erstellen"}) {
    SCOPED_TRACE(command);
    fillPersons({94804});
    // Messages add up over both passes, so only those added by this one are compared.
    const QStringList before = messages();
    ui->answerConfirm(Answer::Action);
    window->HandleCommand(command, nullptr);
    EXPECT_EQ(confirmations().back(), "1 der ausgewählten Empfänger hat keine gültige E-Mailadresse.");
    EXPECT_EQ(messages().mid(before.size()),
              QStringList{"Ohne sie bleibt kein Empfänger übrig. Es wird keine E-Mail erstellt."});
    EXPECT_TRUE(desktop->calls.isEmpty());
    // Still the one template window from the start of the test.
    EXPECT_EQ(opened.size(), 1);
  }
}

TEST_F(MainWindowMenus, TheMailProgramGetsAnEncodedAddressAndTheHistoryItsEntries)
{
  const struct
  {
    QStringList addresses;
    QString url;
  } cases[] = {
    {{"a@x.de"}, "mailto:a@x.de"},
    {{"a@x.de", "c+d&e@x.de"}, "mailto:?bcc=a@x.de,c%2Bd%26e@x.de"},
    {{"x?body=y@x.de", "p%q@x.de"}, "mailto:?bcc=x%3Fbody%3Dy@x.de,p%25q@x.de"},
    {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    EXPECT_EQ(winMain::MailToUrl(c.addresses), c.url);
  }
  QStringList many;
  for (int i = 0; i < 200; ++i)
    many << QStringLiteral("empfaenger%1@beispiel.de").arg(i);
  // The 200 addresses would make a link of about 5100 characters. The result is then empty, just
  // as it is without any address, so a caller has to handle both.
  EXPECT_EQ(winMain::MailToUrl(many), QString()) << "too long for one address";

  fillPersons({94801, 94803});
  // Neither question about the addresses arises for these two, so this answers the offer to create
  // contacts.
  ui->answerConfirm(Answer::Action);
  window->HandleCommand("mailto", nullptr);
  ASSERT_EQ(desktop->calls.size(), 1);
  ASSERT_TRUE(desktop->calls[0].second.startsWith("mailto:?bcc="));
  // "mailto:?bcc=" is 12 characters long, so the rest is the list of addresses. It is sorted
  // because the order of the recipients is not part of what is checked.
  QStringList bcc = desktop->calls[0].second.mid(12).split(',');
  bcc.sort();
  EXPECT_EQ(bcc, (QStringList{"a@x.de", "c%2Bd%26e@x.de"}));
  EXPECT_EQ(confirmations(),
            QStringList{"Sollen für die 2 Empfänger Einträge in der Kontakthistorie generiert werden?"});
  EXPECT_EQ(opened, QStringList{"contacts:2"});

  // Without the contact window the entries of type 3 are stored at once.
  MainWindowTools::setContactBatchOpener({});
  // One selected row limits the mail to 94803, which also gives the link for a single address
  // without bcc.
  select(window->LBData, {1});
  ui->answerConfirm(Answer::Action);
  window->HandleCommand("E-Mail in Standardmailprogramm erstellen", nullptr);
  EXPECT_EQ(desktop->calls.back().second, "mailto:c%2Bd%26e@x.de");
  EXPECT_EQ(plainValue("select count(*) from contacts where personen_id = 94803 and contacttype_id = 3"), "1");
  // Removed so that the count of 0 at the end can only mean that the failed mail left no contact.
  TestDatabase::instance().exec("delete from contacts where personen_id = 94803");

  // No mail program takes it: the user is told what to do in the message itself (the title of
  // the message window would cut it), and no contact is offered for a mail that never opened.
  desktop->answer = false;
  // Compared again after the failure: an unchanged number shows that no contact was offered.
  const std::size_t asked = ui->confirmations().size();
  window->HandleCommand("E-Mail in Standardmailprogramm erstellen", nullptr);
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_EQ(ui->messages().back().message.toStdString(),
            "Die E-Mail konnte nicht an ein Mailprogramm übergeben werden.\nAuf diesem Rechner ist kein "
            "Standard-Mailprogramm eingerichtet. Bitte legen Sie in den Einstellungen Ihres Desktops ein "
            "Mailprogramm fest oder versenden Sie die E-Mail mit \"E-Mail in Relavo erstellen\".");
  EXPECT_EQ(ui->messages().back().title.toStdString(), "");
  EXPECT_EQ(ui->confirmations().size(), asked);
  EXPECT_EQ(plainValue("select count(*) from contacts where personen_id = 94803"), "0");
}

TEST_F(MainWindowMenus, SerialLettersCheckTheAddressesAndStartTheMerge)
{
  // Without any row, the command ends with a message before it asks for a template.
  fill(window->LBData, {});
  window->HandleCommand("letter", nullptr);
  EXPECT_EQ(messages(), QStringList{"Es sind keine gültigen Adressaten ausgewählt."});

  fillPersons({94801, 94804, 94805});
  ui->answerConfirm(Answer::Alternate);
  window->HandleCommand("letter", nullptr);
  EXPECT_EQ(confirmations(), QStringList{"2 der ausgewählten Empfänger haben keine gültige Anschrift."});
  // Only 94801 has a valid postal address, so rows 1 and 2 are marked. The e-mail address plays no
  // part here: 94805 has one and is marked all the same.
  EXPECT_EQ(window->LBData->SelectedRows(), (std::vector<int>{1, 2}));

  // The two rows just marked would otherwise be the only recipients; without a selection the whole
  // list counts again.
  window->LBData->clearSelection();
  ui->answerConfirm(Answer::Action);
  ui->answerFile(tempPath("Vorlage.docx"));
  window->Toolbar()->findChild<QAction*>("letter")->trigger();
  EXPECT_EQ(ui->fileRequests().back().title, "Lokalisieren Sie die Serienbrief-Vorlage.");
  EXPECT_EQ(ui->fileRequests().back().nameFilters, QStringList{"Word-Dokument (*.docx)"});
  // Where the template is chosen, the chooser says which fields it may hold.
  EXPECT_EQ(ui->fileRequests().back().note, cMailMergeTask::TemplateFieldsNote());
  // Of the three persons the two without a postal address are left out, and only then is the merge
  // started.
  EXPECT_EQ(opened, QStringList{"mailmerge:1:Vorlage.docx"});
}

// Taking in a mail -------------------------------------------------------------------------------

TEST_F(MainWindowMenus, ATakenInMailBecomesAContactWithItsMessageInOneTransaction)
{
  std::optional<MainWindowTools::ExternalMail> mail =
    MainWindowTools::ExternalMail{"Emil Eck <E@X.de>",
                                  "ich@relavo.de",
                                  "Angebot",
                                  "Guten Tag",
                                  QDateTime(QDate(2026, 2, 1), QTime(9, 30)),
                                  "From: Emil Eck <E@X.de>\r\nSubject: Angebot\r\n\r\nGuten Tag\r\n"};
  MainWindowTools::setMailIntake([&](QWidget*) { return mail; });
  ui->answerConfirm(Answer::Alternate);
  popups->choose("E-Mail einlesen");
  // Goes through the menu of the e-mail item. The later commands name the entry directly and reach
  // the same intake.
  window->HandleCommand("E-Mail", nullptr);
  EXPECT_EQ(confirmations(), QStringList{"Die E-mail wurde erfolgreich im Datensatz Emil Eck gespeichert."});
  // The inner join gives a row only if the contact points to a stored document, so a contact
  // without its message would fail here.
  EXPECT_EQ(plainValue("select c.contacttype_id || '|' || c.inbound || '|' || c.name || '|' || c.notiz || '|' || "
                       "to_char(c.datetimesentonat, 'DD.MM.YYYY HH24:MI') || '|' || d.name "
                       "from contacts c join documents d on d.id = c.emailsourcedocument_id "
                       "where c.personen_id = 94805"),
            "3|true|Angebot|Guten Tag|01.02.2026 09:30|storedEmail.eml");

  // Several records with the address: the chooser; none picked, nothing is stored.
  auto chooser = std::make_shared<PickingReceiverSelect>();
  IF_ReceiverSelect::Scoped installedChooser{chooser};
  mail->from = "same@x.de";
  // The first mail has already stored a document, so the number is taken as it stands and compared
  // with itself later.
  const QString documents = plainValue("select count(*) from documents where name = 'storedEmail.eml'");
  window->HandleCommand("E-Mail einlesen", nullptr);
  EXPECT_EQ(chooser->asked, QStringList{"same@x.de (2)"});
  // The document is written together with its contact, so cancelling the choice must leave neither
  // behind.
  EXPECT_EQ(plainValue("select count(*) from documents where name = 'storedEmail.eml'"), documents);

  // Picked: the contact of that record, without a document when the mail has no raw message.
  chooser->answer = cModelID(QStringLiteral("personen:94807"));
  mail->source.clear();
  ui->answerConfirm(Answer::Alternate);
  window->HandleCommand("E-Mail einlesen", nullptr);
  // count of a column skips nulls, so "1|0" means one contact that has no document.
  EXPECT_EQ(plainValue("select count(*) || '|' || count(emailsourcedocument_id) from contacts "
                       "where personen_id = 94807 and contacttype_id = 3"),
            "1|0");
  EXPECT_EQ(plainValue("select count(*) from documents where name = 'storedEmail.eml'"), documents);
  // Other tests count the contacts of these persons and have to start without any.
  TestDatabase::instance().exec("delete from contacts where personen_id in (94805, 94807)");
}

// The user's own address, in whatever case, makes a mail outgoing: the other party is the first
// recipient, the user the sender. Read back on the server's side, through a second connection.
TEST_F(MainWindowMenus, ATakenInMailGoesOutWhenTheUserSentIt)
{
  cPermissionValues mayWrite;
  mayWrite.mMayCreateCoreRecords = true;
  mayWrite.mMayUpdateCoreRecords = true;
  const ProgramUser user = makeProgramUser(QStringLiteral("mailintake"), mayWrite, 0, QStringLiteral("Max"));
  plainValue(QStringLiteral("update personen set emailadresse = 'max@example.org' where id = %1").arg(user.personId));
  connectAs(user);
  const std::shared_ptr<IF_CurrentUser> previous = IF_CurrentUser::install(std::make_shared<cCurUser>(user.role));
  // Runs on every way out, also after a failed ASSERT, so the former user is back before the
  // fixture's own installation ends.
  const auto restore = qScopeGuard([&] {
    IF_CurrentUser::install(previous);
    TestDatabase::instance().exec("delete from contacts where personen_id in (94803, 94805)");
  });

  const struct
  {
    const char* name;
    QString from, to;
    // The person the contact is stored under, which is the other party of the mail. For the sent
    // mail that is Emil, the first of two recipients, and not Anna; for the received one it is
    // Carl, who is also the sender.
    qint64 owner;
    const char* inbound;
    qint64 sender;
  } cases[] = {
    {"sent by the user", "Max Muster <MAX@Example.ORG>", "Emil Eck <e@x.de>, Anna Arm <a@x.de>", 94805, "false",
     user.personId},
    {"sent to the user", "Carl Chor <c+d&e@x.de>", "Max Muster <max@example.org>", 94803, "true", 94803},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray raw =
      "From: " + c.from.toUtf8() + "\r\nTo: " + c.to.toUtf8() + "\r\nSubject: Termin\r\n\r\nHallo\r\n";
    // The intake refers to this pass's case and raw text. The next pass replaces it, and TearDown
    // does so after the last one.
    MainWindowTools::setMailIntake([&](QWidget*) {
      return std::optional<MainWindowTools::ExternalMail>(MainWindowTools::ExternalMail{
        c.from, c.to, "Termin", "Hallo", QDateTime(QDate(2026, 3, 4), QTime(11, 5)), raw});
    });
    ui->answerConfirm(Answer::Alternate);
    window->HandleCommand("E-Mail einlesen", nullptr);
    // Shared by the checks below. It looks for the contact under the expected owner, so one stored
    // under the wrong person gives them no row.
    const QString where = QStringLiteral(
                            " from contacts c join documents d on d.id = c.emailsourcedocument_id "
                            "where c.personen_id = %1 and c.name = 'Termin'")
                            .arg(c.owner);
    // The fourth value compares the creator with the user's person, so it is "true" for a received
    // mail as well: who took the mail in is independent of who sent it.
    EXPECT_EQ(plainValue("select c.contacttype_id || '|' || c.inbound || '|' || c.to_table || '|' || "
                         "(c.personen_create_id = " +
                         QString::number(user.personId) +
                         ") || '|' || to_char(c.datetimesentonat, 'DD.MM.YYYY HH24:MI') || '|' || d.name" + where),
              QStringLiteral("3|%1|personen|true|04.03.2026 11:05|storedEmail.eml").arg(c.inbound));
    // The raw message as it came, written in the same transaction as its contact.
    EXPECT_EQ(plainValue("select convert_from(decode(replace(d.data, E'\\n', ''), 'base64'), 'UTF8')" + where),
              QString::fromUtf8(raw));
    // xmin is the number of the transaction that wrote a row version. The same number on both rows
    // shows that the contact and its document were written together.
    EXPECT_EQ(plainValue("select (c.xmin::text = d.xmin::text)::text" + where), "true");
    // Opened again: the partner is the other party; the sender is the user for a sent mail.
    const QString id = plainValue("select c.id" + where);
    // Loaded as the program loads it, so that the model's own reading of partner and sender is
    // checked and not just the columns.
    const auto stored =
      std::dynamic_pointer_cast<cContact>(cModel::NewInstance(cContact::kTableName(), id.toLongLong(), false));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ContactPartnerModelID(), cModelID(QStringLiteral("personen:%1").arg(c.owner)));
    EXPECT_EQ(stored->SenderModelID(), cModelID(QStringLiteral("personen:%1").arg(c.sender)));
  }
}

// Reachability -----------------------------------------------------------------------------------

TEST_F(MainWindowMenus, EachEntryOpensItsWindow)
{
  fillPersons({94801, 94805});
  select(window->LBData, {0});
  QStringList stats;
  // The opener refers to a local variable, so it must not outlive the test; TearDown installs the
  // real one again.
  StatisticsDisplay::setOpener([&stats](const QString& function) { stats << function; });
  const auto toolbar = [this](const char* name) { window->Toolbar()->findChild<QAction*>(name)->trigger(); };

  popups->choose("E-Mail in Relavo erstellen");
  toolbar("E-Mail");
  // Takes the line out, so that the comparison after the two imports sees only theirs.
  EXPECT_EQ(opened.takeFirst(), "template:1");
  toolbar("stats");
  EXPECT_EQ(stats, QStringList{StatisticsDisplay::kContacts});
  EXPECT_TRUE(route("MI_ImportausDatei"));
  EXPECT_TRUE(route("ImportausContactsapp"));
  EXPECT_EQ(opened, (QStringList{"import:excel", "import:addressbook"}));
  opened.clear();
  popups->choose("Kontakte");
  toolbar("Export");
  EXPECT_EQ(opened, QStringList{"addressbook:1"});

  // The real windows that exist: time tracking (once), the import window, the column dialog.
  const auto visible = [](const QMetaObject& type) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->metaObject()->inherits(&type))
        ++count;
    return count;
  };
  toolbar("workunit");
  // The second click must bring back the window that is already open and not add another.
  toolbar("workunit");
  EXPECT_EQ(visible(winWorkUnitDetail::staticMetaObject), 1);
  // "Neues Clipping" on the clippings page opens the clipping window.
  QStringList records;
  // Notes the record and returns no window, so the request is seen without anything opening.
  RecordWindows::Register("clippings", [&records](cModel& record) -> IF_DetailWindow* {
    records << record.TableName() + (record.IsNew() ? " new" : "");
    return nullptr;
  });
  window->HandleShowHideModulRequest("Clippings");
  EXPECT_TRUE(route("DatensatzNeuePerson"));
  // The real factory goes back at once, because the one above refers to a variable of this test.
  RecordWindows::Register("clippings", &winClipping::MakeFor);
  EXPECT_EQ(records, QStringList{"clippings new"});

  // The query editor and the column dialog refuse the sent-history page with their messages.
  QueryEditorOpener::Install();
  window->HandleShowHideModulRequest("Versandhistorie");
  const std::size_t before = ui->messages().size();
  toolbar("queryeditor");
  EXPECT_TRUE(route("DatensatzSuchen"));
  toolbar("displayoptions");
  // Three messages: two from the query editor, once by toolbar and once by menu, and one from the
  // column dialog.
  ASSERT_EQ(ui->messages().size(), before + 3);
  EXPECT_EQ(ui->messages()[before].message, "Der Sucheditor steht hier nicht zur Verfügung.");
  EXPECT_EQ(ui->messages()[before + 1].message, "Der Sucheditor steht hier nicht zur Verfügung.");
  EXPECT_EQ(ui->messages()[before + 2].message, "Diese Funktionalität steht hier nicht zur Verfügung.");
  window->HandleShowHideModulRequest("CRM");

  // "als Benutzer führen" on a company row: the message over the main window.
  fill(window->LBData, {"companies:94810=Zeta"});
  select(window->LBData, {0});
  EXPECT_TRUE(route("DatensatzRVUser"));
  // Checked first, because back() on an empty container is undefined.
  ASSERT_FALSE(ui->windowMessages().empty());
  EXPECT_EQ(ui->windowMessages().back().message, "Nur Jobs oder Personen können als Benutzer geführt werden.");
  EXPECT_EQ(ui->windowMessages().back().parent, window);
  window->LBData->clearSelection();
  EXPECT_TRUE(route("DatensatzRVUser"));
  // Without a selection the text goes to the plain messages, while the refusal of a company goes
  // over the main window.
  EXPECT_EQ(ui->messages().back().message, "Bitte einen Datensatz auswählen.");
}

TEST_F(MainWindowMenus, TheVCardImportReadsEveryChosenFile)
{
  // Writes the given number of cards; zero gives an empty file. The file name is part of the
  // surname, as in "Kartetwo.vcf0", so every person is distinct and the cleanup can find them. The
  // file is closed when the lambda returns, before the import reads it.
  const auto card = [this](const QString& name, int count) {
    QFile file(tempPath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < count; ++i)
      file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Karte%1;Vera;;;\r\nFN:Vera Karte%1\r\nEND:VCARD\r\n")
                   .arg(name + QString::number(i))
                   .toUtf8());
    return tempPath(name);
  };
  const QString two = card("two.vcf", 2), five = card("five.vcf", 5), none = card("none.vcf", 0);
  // Several chosen files are given as one answer, a path to a line.
  ui->answerFile(two + '\n' + five + '\n' + none);
  EXPECT_TRUE(route("MI_ImportvCard"));
  // One message covers all three files: 2 + 5 + 0 cards make the 7 entries it reports.
  ASSERT_EQ(ui->windowMessages().size(), 1u) << messages().join('\n').toStdString();
  // Vera is a first name without a salutation the program knows: each new person is told.
  QString told = "Die 7 vCard-Einträge wurden importiert.\n7 Personen neu angelegt, 0 schon vorhanden.";
  // The numbers run on across the files: those of two.vcf are entries 1 and 2, those of five.vcf
  // entries 3 to 7, so entry 3 is "Vera Kartefive.vcf0".
  int entry = 0;
  for (const auto& [file, count] : {std::pair{"two.vcf", 2}, std::pair{"five.vcf", 5}})
    for (int i = 0; i < count; ++i)
      told += QStringLiteral(
                "\nEintrag %1 (Vera Karte%2%3): Ohne Anrede und Briefanrede: Zum Vornamen „Vera“ ist "
                "keine Anrede bekannt.")
                .arg(++entry)
                .arg(QString::fromLatin1(file))
                .arg(i);
  EXPECT_EQ(ui->windowMessages()[0].message, told);
  EXPECT_EQ(ui->windowMessages()[0].seconds, 0);
  EXPECT_EQ(ui->fileRequests()[0].title, "vCard-Import");
  EXPECT_EQ(ui->fileRequests()[0].prompt, "Bitte eine oder mehrere vCard-Dateien auswählen:");
  EXPECT_EQ(ui->fileRequests()[0].acceptCaption, "Dateien öffnen");
  // Asks the database as well, since the message alone would not prove that the persons were
  // stored.
  EXPECT_EQ(plainValue("select count(*) from personen where nachname like 'Kartetwo.vcf%' or "
                       "nachname like 'Kartefive.vcf%'"),
            "7");
  TestDatabase::instance().exec("delete from personen where nachname like 'Karte%'");

  ui->answerFile(none);
  EXPECT_TRUE(route("MI_ImportvCard"));
  // Still the one message of the first import, so the second added none, although the menu item
  // was handled.
  EXPECT_EQ(ui->windowMessages().size(), 1u) << "empty files: no message";
}
