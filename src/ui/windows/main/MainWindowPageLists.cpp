// The main window's module pages: which page is shown and what each does when it is shown, the
// road of a list query from its SELECT through the connection's query thread back to the list,
// the displayers and busy indicators of the pages, the entry counts, row copy, opening a record
// and the divider between the tree and the data list.
#include "ui/windows/main/winMain.h"

#include "db/DB.h"
#include "db/ListSQL.h"
#include "db/RowsBuilder.h"
#include "db/cClippedModelIDs.h"
#include "db/cClippingsRecordSet.h"
#include "db/cDBThread.h"
#include "db/cListViewRecordSet.h"
#include "db/cPGDatabase.h"
#include "db/cProjectsRecordSet.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cVersandAktionenRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/contacts/cContact.h"
#include "settings/Preferences.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/Splitter.h"
#include "ui/lists/ListLoader.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/cBusyStateTimer.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowColumns.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>

#include <array>

namespace {

// The module pages as the commands name them, by page value.
const std::array<QString, 4> kPageNames = {QStringLiteral("CRM"), QStringLiteral("Clippings"),
                                           QStringLiteral("Versandhistorie"), QStringLiteral("Projekte")};

constexpr int kBusyTickMs = 50;

QString failureText(const std::exception_ptr& failure)
{
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return ExceptionHelpers::Message(e);
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

// Shows the wait cursor until it goes out of scope, then the cursor from before.
class WaitCursor
{
public:
  WaitCursor() : mBefore(ApplicationCursor::current())
  {
    if (mBefore != Qt::WaitCursor)
      ApplicationCursor::set(Qt::WaitCursor);
  }
  ~WaitCursor() { ApplicationCursor::set(mBefore); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  std::optional<Qt::CursorShape> mBefore;
};

}  // namespace

// What the window keeps for the lists of its pages, made on first use.
struct winMain::PageLists
{
  // One loader per page list: a list's newer query supersedes its older one, while the lists of
  // different pages load side by side.
  std::array<ListLoader*, 4> loaders{};
  std::array<cBusyStateTimer*, 4> busy{};
  QPointer<cFlatRecordSetDisplayer> crmFlat;
  QPointer<cHierarchicalRecordSetDisplayer> crmTree;
  // The CRM displayer that showed the data list's rows last.
  QPointer<cRecordSetDisplayer> crmShown;
  QPointer<cFlatRecordSetDisplayer> clippings;
  QPointer<cHierarchicalRecordSetDisplayer> sentHistory;
  QPointer<cHierarchicalRecordSetDisplayer> projects;
  std::unique_ptr<ListHost> host;
  // Set by the page panel's change handler when a page's loader failed.
  bool loaderFailed = false;
  // Another client's change came while the CRM list was hidden or loading.
  bool crmStale = false;
  bool crmReloadQueued = false;
};

// The host of the four page lists: their entry counts, double clicks and the data list's copy.
class winMain::ListHost : public IF_ModelIDListboxHost
{
public:
  explicit ListHost(winMain& window) : mWindow(window) {}

  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override
  {
    if (&list == mWindow.LBData)
      return mWindow.AB_Data;
    if (&list == mWindow.LBClippings)
      return mWindow.AB_Clippings;
    if (&list == mWindow.LBSentStuff)
      return mWindow.AB_SentStuff;
    if (&list == mWindow.LB_Projects)
      return mWindow.AB_projects;
    return nullptr;
  }

  bool evHandlerefreshNumOfDisplayedRows(cListbox& list) override
  {
    if (auto* records = qobject_cast<cModelIDListbox*>(&list))
      mWindow.UpdateNumOfEntriesDisplayer(records);
    return true;
  }

  void evDoubleClick(cModelIDListbox& list) override
  {
    const int row = list.ListIndex();
    if (row < 0)
      return;
    const std::vector<cModelID> ids = list.ModelIDs();
    mWindow.ShowSelectedModel(list.ModelId(row), QList<cModelID>(ids.begin(), ids.end()));
  }

  // The clippings, sent-history and projects lists: their records open, show their information,
  // are deleted and exported through the list's own menus; no text is dropped on them.
  bool evModelsCanBeOpened(cModelIDListbox& list) override { return isModulePageList(list); }
  bool evModelsCanBeDeleted(cModelIDListbox& list) override { return isModulePageList(list); }
  bool evModelsCanShowInfo(cModelIDListbox& list) override { return isModulePageList(list); }
  bool evModelsCanBeExported(cModelIDListbox& list) override { return isModulePageList(list); }
  bool evAcceptTextDrop(cListbox&) override { return false; }
  void evOpen(cListbox& list) override { list.mSupportsHoverOverHighlight = true; }

  bool evOrderColumnByParsingCellAsDate(cModelIDListbox& list, int column) override
  {
    const QString heading = list.Heading(column);
    const auto is = [&](const char* name) { return heading.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (&list == mWindow.LBClippings)
      return is("Erscheinungsdatum");
    if (&list == mWindow.LB_Projects)
      return is("angelegt am") || is("von") || is("bis");
    return false;
  }

  QString evGetSubTableNameForParentTable(cModelIDListbox& list, const QString& table) override
  {
    const auto is = [&](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (&list == mWindow.LBClippings)
      return is("clippings") ? QStringLiteral("clippings_companies") : QString();
    if (&list == mWindow.LBSentStuff)
      return is("emailtemplates")  ? QStringLiteral("emailsendings")
             : is("emailsendings") ? QStringLiteral("contacts")
                                   : QString();
    if (&list == mWindow.LB_Projects)
      return is("companies") ? QStringLiteral("projects") : is("projects") ? QStringLiteral("workunits") : QString();
    return QString();
  }

  // A sending of the sent history opens to its delivery records, a customer or project of the
  // projects page to the rows below it; each opening reads them afresh.
  bool evExpandRow(cModelIDListbox& list, int row) override
  {
    if (&list == mWindow.LB_Projects) {
      const std::optional<cModelID> parent = list.ModelId(row);
      if (!parent)
        return false;
      // The rows below are there already (an expansion answered twice).
      if (row + 1 < list.ListCount() && list.RowDepth(row + 1) > list.RowDepth(row))
        return true;
      const WaitCursor wait;
      std::shared_ptr<cRecordSet> rows =
        DB::DB_Select(cProjectsRecordSet::getSQLForRowsBelow(*parent), std::nullopt, 2);
      mWindow.ProjectsRecordSetDisplayer()->Display(rows, row, cRecordSetDisplayer::kModeInsertBelow, false, false);
      return true;
    }
    if (&list != mWindow.LBSentStuff)
      return false;
    const std::optional<cModelID> sending = list.ModelId(row);
    if (!sending || sending->TableName().compare(QLatin1String("emailsendings"), Qt::CaseInsensitive) != 0)
      return false;
    const WaitCursor wait;
    // The deliveries go into the columns of their sending, which follow the page's column set.
    const QStringList columns =
      ListSQL::AppendMissing(cVersandAktionenRecordSet::SelectFields(), cVersandAktionenRecordSet::TreeFields());
    std::shared_ptr<cRecordSet> contacts =
      DB::DB_Select(QStringLiteral("select ") + columns.join(QLatin1Char(',')) +
                      QStringLiteral(" from f_contacts_for_emailsendings_id(") +
                      QString::number(sending->getIDAsInteger()) + QLatin1Char(')'),
                    cTable(QStringLiteral("contacts")));
    mWindow.VersandaktionenRecordSetDisplayer()->Display(contacts, row, cRecordSetDisplayer::kModeInsertBelow, false,
                                                         false);
    return true;
  }

  bool evEditCopy(cModelIDListbox& list) override
  {
    if (&list != mWindow.LBData)
      return false;
    mWindow.CopyHighlightedRowsToClipboard(&list);
    return true;
  }

  // A chosen context-menu entry that is none of the list's own goes to the window's commands.
  bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item,
                                         const std::shared_ptr<cModel>& record) override
  {
    mWindow.HandleCommand(MainWindowCommands::CommandOfMenuItem(item), record);
    return true;
  }

private:
  bool isModulePageList(const cModelIDListbox& list) const
  {
    return &list == mWindow.LBClippings || &list == mWindow.LBSentStuff || &list == mWindow.LB_Projects;
  }

  winMain& mWindow;
};

winMain::PageLists& winMain::pageLists() const
{
  if (!mPageLists)
    mPageLists = std::make_shared<PageLists>();
  return *mPageLists;
}

// Page tests ------------------------------------------------------------------------------------

bool winMain::ArePersonsDisplayed() const { return TB_Main && TB_Main->currentIndex() == kPageCRM; }
bool winMain::AreClippingsDisplayed() const { return TB_Main && TB_Main->currentIndex() == kPageClippings; }
bool winMain::AreVersandAktionenDisplayed() const { return TB_Main && TB_Main->currentIndex() == kPageSentHistory; }
bool winMain::AreProjectsDisplayed() const { return TB_Main && TB_Main->currentIndex() == kPageProjects; }

// Switching pages --------------------------------------------------------------------------------

void winMain::HandleShowHideModulRequest(const QString& name)
{
  int page = -1;
  for (int candidate = kPageCRM; candidate <= kPageProjects; ++candidate) {
    if (name.compare(kPageNames[std::size_t(candidate)], Qt::CaseInsensitive) == 0)
      page = candidate;
  }
  if (page < 0 || mIsClosing || TB_Main->currentIndex() == page)
    return;
  PageLists& lists = pageLists();
  lists.loaderFailed = false;
  // The change handler runs the page's loader before this returns.
  TB_Main->setCurrentIndex(page);
  // A loader that failed leaves the listening as it was.
  if (lists.loaderFailed || page == kPageProjects)
    return;
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  if (!connection)
    return;
  // The channels belong to the one user connection, so they follow the page last chosen in any
  // main window.
  switch (page) {
  case kPageCRM:
    connection->ListenToClippingevents(false);
    connection->ListenToContactEvents(false);
    break;
  case kPageClippings:
    connection->ListenToClippingevents(true);
    connection->ListenToContactEvents(false);
    break;
  case kPageSentHistory:
    connection->ListenToContactEvents(true);
    connection->ListenToClippingevents(false);
    break;
  default:
    break;
  }
}

void winMain::TB_Main_Change(QStackedWidget* panel)
{
  switch (panel->currentIndex()) {
  case kPageCRM:
    LoadCRMPage();
    break;
  case kPageClippings:
    LoadClippingsPage();
    break;
  case kPageSentHistory:
    LoadVersandaktionenPage();
    break;
  case kPageProjects:
    LoadProjectsPage();
    break;
  default:
    break;
  }
}

void winMain::pageShown()
{
  // The quick search offers the fields of the page shown; on the sent-history page it is off and
  // keeps the fields of the page before.
  if (AreVersandAktionenDisplayed()) {
    EnableQuickSearch(false);
    return;
  }
  InitSearchFields();
  EnableQuickSearch(true);
}

void winMain::LoadCRMPage()
{
  Columns().InitLoadedFields();
  // The data list keeps what it showed; it changes only with the tree's selection, and with
  // other clients' changes made while another page was shown.
  pageShown();
  if (pageLists().crmStale)
    reloadCRMListForOthersChanges();
}

void winMain::LoadClippingsPage()
{
  if (LBClippings->isHidden())
    LBClippings->show();
  Columns().InitLoadedFields();
  pageShown();
  LoadClippingsToListBox();
}

void winMain::LoadVersandaktionenPage()
{
  if (LBSentStuff->isHidden())
    LBSentStuff->show();
  Columns().InitLoadedFields();
  pageShown();
  LoadVersandaktionenToListbox(false);
}

void winMain::LoadProjectsPage()
{
  if (LB_Projects->isHidden())
    LB_Projects->show();
  Columns().InitLoadedFields();
  pageShown();
  LoadProjectsToListbox();
}

void winMain::LoadClippingsToListBox()
{
  if (!AreClippingsDisplayed() || mIsClosing)
    return;
  const WaitCursor wait;
  std::shared_ptr<cRecordSet> clippings = cClippingsRecordSet::NewInstance();
  ClippingRecordSetDisplayer()->Display(clippings, 0, cRecordSetDisplayer::kModeInsertBelow, true, true);
}

void winMain::LoadVersandaktionenToListbox(bool all)
{
  ExecuteSQLForPage(kPageSentHistory,
                    all ? cVersandAktionenRecordSet::getSQL()
                        : cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(QDate::currentDate()),
                    false);
}

void winMain::LoadProjectsToListbox() { ExecuteSQLForPage(kPageProjects, cProjectsRecordSet::getSQL(), false); }

void winMain::HandleClippingNotification()
{
  if (mIsClosing)
    return;
  const int row = LBClippings->ListIndex();
  const std::optional<cModelID> selected = row >= 0 ? LBClippings->ModelId(row) : std::nullopt;
  LoadClippingsToListBox();
  if (!selected)
    return;
  const int again = LBClippings->getRowForModelId(selected);
  if (again >= 0)
    LBClippings->setListIndex(again);
}

void winMain::HandleVerteilerNotification() { mTree->HandleVerteilerNotification(); }

void winMain::HandleContactsNotification(const QString& payload)
{
  if (mIsClosing)
    return;
  // Without a payload (the connection was renewed) any contact may have changed unseen: the
  // sent history loads again, once, if it shows rows.
  if (payload.isEmpty()) {
    if (cRecordSetDisplayer* displayer = LBSentStuff->RecordSetDisplayer())
      displayer->Reload();
    return;
  }
  if (!AreVersandAktionenDisplayed())
    return;
  // The payload goes into the statement only as a number.
  bool whole = false;
  const qint64 contact = payload.toLongLong(&whole);
  if (!whole || contact <= 0)
    return;
  try {
    const std::optional<cModelID> selected =
      LBSentStuff->ListIndex() >= 0 ? LBSentStuff->ModelId(LBSentStuff->ListIndex()) : std::nullopt;
    std::shared_ptr<cRecordSet> delivery =
      DB::DB_Select(QStringLiteral("select EMailsendings_id, datetimesentonat, handedovertoclientat from contacts "
                                   "where id = ") +
                    QString::number(contact));
    if (!delivery || delivery->IsEmpty())
      return;
    const std::optional<cID> sending = delivery->getAsId(1);
    if (!sending || !sending->IsValid())
      return;
    const std::optional<QDateTime> sent = delivery->dateValue(2);
    const std::optional<QDateTime> handed = delivery->dateValue(3);
    const int sendingRow = LBSentStuff->getRowForModelId(
      cModelID(QStringLiteral("emailsendings:") + QString::number(sending->getAsInteger())));
    if (sendingRow >= 0) {
      std::shared_ptr<cRecordSet> fresh =
        DB::DB_Select(QStringLiteral("Select * from f_emailsendings(NULL,NULL,NULL,") +
                      QString::number(sending->getAsInteger()) + QLatin1Char(')'));
      if (fresh && !fresh->IsEmpty())
        LBSentStuff->DisplayRsInRow(*fresh, sendingRow, true);
    }
    const int contactRow =
      LBSentStuff->getRowForModelId(cModelID(QStringLiteral("contacts:") + QString::number(contact)));
    const int status = LBSentStuff->getColForHeading(QStringLiteral("Status"));
    const int made = LBSentStuff->getColForHeading(QStringLiteral("erstellt am"));
    // As f_contacts_for_emailsendings_id words the row: a draft handed to the mail program says so,
    // with the moment of the hand-over.
    if (contactRow >= 0 && (sent || handed)) {
      if (status >= 0)
        LBSentStuff->setCell(contactRow, status, sent ? QStringLiteral("versendet") : cContact::kHandedOver);
      if (made >= 0)
        LBSentStuff->setCell(contactRow, made, (sent ? *sent : *handed).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    if (selected) {
      const int again = LBSentStuff->getRowForModelId(*selected);
      if (again >= 0)
        LBSentStuff->SetLine(again, true);
    }
  } catch (const std::exception& e) {
    // The list keeps what it showed; the next load brings it up to date.
    ExceptionHelpers::Log(QStringLiteral("Versandhistorie: ") + ExceptionHelpers::Message(e));
  }
}

void winMain::HandleRecordsNotification()
{
  if (mIsClosing)
    return;
  PageLists& lists = pageLists();
  lists.crmStale = true;
  if (lists.crmReloadQueued)
    return;
  lists.crmReloadQueued = true;
  // The notifications of one poll, and those of the connections delivered with it, come in the
  // same pass of the event loop: they are one reload.
  QTimer::singleShot(0, this, [this] {
    if (mPageLists)
      mPageLists->crmReloadQueued = false;
    reloadCRMListForOthersChanges();
  });
}

void winMain::reloadCRMListForOthersChanges()
{
  PageLists& lists = pageLists();
  if (mIsClosing || !lists.crmStale || TB_Main->currentIndex() != kPageCRM)
    return;
  // A load on its way runs on, and its rows are shown; if it began before the change, one more
  // follows them (a newer load clears the mark).
  if (IsLoadingPage(kPageCRM)) {
    QTimer::singleShot(kBusyTickMs, this, [this] { reloadCRMListForOthersChanges(); });
    return;
  }
  // The query of the rows shown, also when the list reloaded it itself.
  if (!lists.crmShown || !lists.crmShown->SQLQuery())
    return;
  const QString sql = lists.crmShown->SQLQuery()->getSelectSQL(false);
  // The road the tree's loads of the CRM list take, when it has one of its own.
  if (const MainTreeOfLists::StatementRunner& runner = mTree->statementRunner()) {
    lists.crmStale = false;
    runner(sql);
    return;
  }
  runPageQuery(kPageCRM, sql, true);
}

// The road of a list query ----------------------------------------------------------------------

void winMain::ExecuteSQL(const QString& sql, bool newList) { ExecuteSQLForPage(TB_Main->currentIndex(), sql, newList); }

void winMain::ExecuteSQLForPage(int page, const QString& sql, bool newList) { runPageQuery(page, sql, false, newList); }

void winMain::runPageQuery(int page, const QString& sql, bool quiet, bool newList)
{
  if (mIsClosing || page < kPageCRM || page > kPageProjects)
    return;
  PageLists& lists = pageLists();
  cModelIDListbox* const pageList[] = {LBData, LBClippings, LBSentStuff, LB_Projects};
  cModelIDListbox* list = pageList[page];
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  if (!connection)
    return;
  // What the rows are for is fixed now: the page's list, its displayers and its busy indicator.
  cBusyStateTimer* busy = getBusyStateTimer(page);
  cRecordSetDisplayer* displayer = RecordSetDisplayerOf(list);
  if (page == kPageCRM)
    displayer = FlatRecordsetDisplayer();
  QPointer<cBusyStateTimer> busyTimer(busy);
  if (!lists.loaders[std::size_t(page)])
    lists.loaders[std::size_t(page)] = new ListLoader(this);
  ListLoader* loader = lists.loaders[std::size_t(page)];

  // What this query reads is as new as any change announced so far.
  if (page == kPageCRM)
    lists.crmStale = false;
  if (!quiet) {
    CenterBusyIndicators();
    busy->setInterval(kBusyTickMs);
    busy->start();
  }
  // The rows are built where they are fetched: the main thread only takes them.
  auto built = std::make_shared<RowsBuilder::Built>();
  const RowsBuilder::Options options = displayer->BuildOptions(false);
  loader->request(
    connection->QueryWorker(), sql,
    [built, options](const std::shared_ptr<cRecordSet>& rows) { *built = RowsBuilder::Build(rows, options); },
    [this, page, built, busyTimer, newList](std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
      // The busy state of the page that asked ends with its answer, whichever page is shown.
      if (busyTimer)
        busyTimer->Close();
      if (mIsClosing)
        return;
      if (failure) {
        ExceptionHelpers::Log(QStringLiteral("Laden der Liste: ") + failureText(failure));
        UIStuff::gMessage(failureText(failure));
        return;
      }
      cRecordSetDisplayer* target = nullptr;
      PageLists& state = pageLists();
      if (page == kPageCRM) {
        target = built->hierarchical ? static_cast<cRecordSetDisplayer*>(HierarchicalRecordSetDisplayer())
                                     : FlatRecordsetDisplayer();
        state.crmShown = target;
      } else {
        cModelIDListbox* const targets[] = {LBData, LBClippings, LBSentStuff, LB_Projects};
        target = RecordSetDisplayerOf(targets[page]);
      }
      RecordSetDisplayTimer->Init(std::move(rows), target, true, built, newList);
      RecordSetDisplayTimer->setInterval(0);
      RecordSetDisplayTimer->setSingleShot(true);
      RecordSetDisplayTimer->start();
    },
    true);
}

void winMain::CancelPageLoads()
{
  if (!mPageLists)
    return;
  for (ListLoader* loader : mPageLists->loaders) {
    if (loader)
      loader->cancel();
  }
  for (cBusyStateTimer* busy : mPageLists->busy) {
    if (busy)
      busy->Close();
  }
}

bool winMain::IsLoadingPage(int page) const
{
  if (page < kPageCRM || page > kPageProjects || !mPageLists)
    return false;
  const ListLoader* loader = mPageLists->loaders[std::size_t(page)];
  cModelIDListbox* const lists[] = {LBData, LBClippings, LBSentStuff, LB_Projects};
  return (loader && loader->isBusy()) || RecordSetDisplayTimer->HasPending(lists[page]);
}

IF_BusyStateDisplayerControl* winMain::getBusyStateDisplayer() const
{
  switch (TB_Main->currentIndex()) {
  case kPageCRM:
    return cc_BusyStateDisplayerCRM;
  case kPageClippings:
    return CanvasLoaderContainerClippings;
  case kPageSentHistory:
    return CanvasLoaderContainerSentStuff;
  case kPageProjects:
    return CanvasLoaderContainerProjects;
  default:
    return nullptr;
  }
}

cBusyStateTimer* winMain::getBusyStateTimer() { return getBusyStateTimer(TB_Main->currentIndex()); }

cBusyStateTimer* winMain::getBusyStateTimer(int page)
{
  if (page < kPageCRM || page > kPageProjects)
    return nullptr;
  cBusyStateTimer*& timer = pageLists().busy[std::size_t(page)];
  if (!timer) {
    cc_BusyStateDisplayer* const indicators[] = {cc_BusyStateDisplayerCRM, CanvasLoaderContainerClippings,
                                                 CanvasLoaderContainerSentStuff, CanvasLoaderContainerProjects};
    timer = new cBusyStateTimer(indicators[page], this);
    timer->setObjectName(QStringLiteral("BusyStateTimer%1").arg(page));
  }
  return timer;
}

// Displayers -------------------------------------------------------------------------------------

cRecordSetDisplayer* winMain::RecordSetDisplayer()
{
  if (mIsClosing)
    return nullptr;
  return RecordSetDisplayerOf(getRecordsListbox());
}

cRecordSetDisplayer* winMain::RecordSetDisplayerOf(const cModelIDListbox* list)
{
  if (!list)
    return nullptr;
  if (list == LBData)
    return pageLists().crmShown;
  if (list == LBClippings)
    return ClippingRecordSetDisplayer();
  if (list == LBSentStuff)
    return VersandaktionenRecordSetDisplayer();
  if (list == LB_Projects)
    return ProjectsRecordSetDisplayer();
  return nullptr;
}

QString winMain::AllRecordsSQL() { return MainTreeOfLists::AllRecordsSQL(); }

cFlatRecordSetDisplayer* winMain::FlatRecordsetDisplayer()
{
  PageLists& lists = pageLists();
  if (!lists.crmFlat) {
    auto query = std::make_shared<cSQLQuery>(AllRecordsSQL());
    lists.crmFlat = new cFlatRecordSetDisplayer(LBData, query, std::nullopt);
    lists.crmFlat->setParent(this);
  }
  return lists.crmFlat;
}

cHierarchicalRecordSetDisplayer* winMain::HierarchicalRecordSetDisplayer()
{
  PageLists& lists = pageLists();
  if (!lists.crmTree) {
    auto query = std::make_shared<cSQLQuery>(QStringLiteral("Select ") + cListViewRecordSet::SelectFieldsJoined(true) +
                                             QStringLiteral(" from vw_hllist_tree vwl"));
    lists.crmTree = new cHierarchicalRecordSetDisplayer(LBData, query, std::nullopt);
    lists.crmTree->setParent(this);
  }
  return lists.crmTree;
}

cFlatRecordSetDisplayer* winMain::ClippingRecordSetDisplayer()
{
  PageLists& lists = pageLists();
  if (!lists.clippings) {
    auto query = std::make_shared<cSQLQuery>(QStringLiteral("Select ") + cClippingsRecordSet::SelectFields().join(',') +
                                             QStringLiteral(" from vw_clippings_flat"));
    lists.clippings = new cFlatRecordSetDisplayer(LBClippings, query, std::nullopt);
    lists.clippings->setParent(this);
    lists.clippings->setSummaryFields({QStringLiteral("Branding Kunde"), QStringLiteral("Branding Konkurrenz"),
                                       QStringLiteral("Auflage"), QStringLiteral("Reichweite"),
                                       QStringLiteral("Äquivalenzwert")});
  }
  return lists.clippings;
}

cHierarchicalRecordSetDisplayer* winMain::VersandaktionenRecordSetDisplayer()
{
  PageLists& lists = pageLists();
  if (!lists.sentHistory) {
    auto query = std::make_shared<cSQLQuery>(cVersandAktionenRecordSet::getSQL());
    lists.sentHistory = new cHierarchicalRecordSetDisplayer(LBSentStuff, query, std::nullopt);
    lists.sentHistory->setParent(this);
  }
  return lists.sentHistory;
}

cHierarchicalRecordSetDisplayer* winMain::ProjectsRecordSetDisplayer()
{
  PageLists& lists = pageLists();
  if (!lists.projects) {
    auto query = std::make_shared<cSQLQuery>(cProjectsRecordSet::getSQL());
    lists.projects = new cHierarchicalRecordSetDisplayer(LB_Projects, query, std::nullopt);
    lists.projects->setParent(this);
  }
  return lists.projects;
}

// Entry counts, row copy, showing a record ---------------------------------------------------------

void winMain::UpdateNumOfEntriesDisplayer(cModelIDListbox* list)
{
  if (mIsClosing)
    return;
  if (!list)
    list = getRecordsListbox();
  cRecordSetDisplayer* displayer = RecordSetDisplayerOf(list);
  if (!displayer)
    return;
  const QString line =
    QString::number(list->SelCount()) + QStringLiteral(" markiert    ") +
    QString::number(cClippedModelIDs::Shared().Count()) + QStringLiteral(" im Clipboard    ") +
    QString::number(list->ListCount()) +
    (displayer->DisplaysSummaryFields() ? QStringLiteral(" angezeigt (inkl. Summe)") : QStringLiteral(" angezeigt"));
  if (IF_TextDisplayer* shown = ListHost(*this).evGetNumOfEntriesDisplayer(*list))
    shown->DisplayText(line);
}

void winMain::CopyHighlightedRowsToClipboard(cModelIDListbox* list)
{
  if (!list)
    list = getRecordsListbox();
  if (!list)
    return;
  if (list->SelCount() == 0) {
    QApplication::beep();
    return;
  }
  QStringList lines;
  for (int row = 0; row < list->ListCount(); ++row) {
    if (!list->Selected(row))
      continue;
    QStringList cells;
    for (int column = 0; column < list->ColumnCount(); ++column) {
      if (!list->IsColumnHidden(column))
        cells << list->Cell(row, column);
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\r')));
  cClippedModelIDs::Shared() = list->ModelIdSelection(true, false);
  UpdateNumOfEntriesDisplayer(list);
}

void winMain::ShowSelectedModel(const std::optional<cModelID>& id, const QList<cModelID>& navigation)
{
  if (!id)
    return;
  const WaitCursor wait;
  // Fresh from the server: the list may show a newer state than a record kept in memory.
  if (const std::shared_ptr<cModel> record = cModel::NewInstance(id, false))
    record->Show(nullptr, false, navigation);
}

// The divider between the tree and the data list -------------------------------------------------

void winMain::Splitter1_evSetBoundaries(Splitter* splitter) { splitter->setMaximum(400 - LbVerteiler->width()); }

bool winMain::Splitter1_evHandleVerticalSplit(Splitter* splitter, int offset)
{
  SetLBVerteilerWidth(splitter->x() + offset - 1);
  Preferences::Prefs().Set(QStringLiteral("LBVerteilerWidth"), QString::number(LbVerteiler->width()));
  return true;
}

void winMain::SetLBVerteilerWidth(int width)
{
  width = std::max(0, width);
  const auto place = [](QWidget* control, int left, int controlWidth) {
    AnchorLayout::setControlGeometry(control, QRect(left, control->y(), std::max(0, controlWidth), control->height()));
  };
  const int right = LBData->x() + LBData->width();
  place(LbVerteiler, LbVerteiler->x(), width);
  place(AB_Verteiler, AB_Verteiler->x(), width);
  place(LBData, width, right - width);
  place(AB_Data, width, right - width);
  place(Splitter1, width + 1, Splitter1->width());
  CenterBusyIndicators();
}

void winMain::CenterBusyIndicators()
{
  const std::pair<QWidget*, QWidget*> pairs[] = {{cc_BusyStateDisplayerCRM, LBData},
                                                 {CanvasLoaderContainerClippings, LBClippings},
                                                 {CanvasLoaderContainerSentStuff, LBSentStuff},
                                                 {CanvasLoaderContainerProjects, LB_Projects}};
  for (const auto& [indicator, list] : pairs) {
    Controlextensions::CenterContainerInParentControl(indicator, list);
    // The content's layout keeps it there at its next pass instead of its design place.
    AnchorLayout::setControlGeometry(indicator, indicator->geometry());
  }
}

// Wiring ---------------------------------------------------------------------------------------------

void winMain::ConnectListHost(cModelIDListbox* list)
{
  PageLists& lists = pageLists();
  if (!lists.host)
    lists.host = std::make_unique<ListHost>(*this);
  if (list)
    list->setModelIDHost(lists.host.get());
}

void winMain::TB_Main_ChangeGuarded()
{
  try {
    TB_Main_Change(TB_Main);
  } catch (...) {
    // The page stays shown with what its list showed before.
    pageLists().loaderFailed = true;
    ActionGuard::Report(std::current_exception());
  }
}
