// The main window's module pages: which page is shown and what each does when it is shown, the
// road of a list query from its SELECT through the connection's query thread back to the list,
// the displayers and busy indicators of the pages, the entry counts, row copy, opening a record
// and the divider between the tree and the data list.
#include "ui/windows/main/MainWindowPageLists.h"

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
#include "ui/windows/main/IF_MainWindowHost.h"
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

constexpr int kPageCRM = IF_MainWindowHost::kPageCRM;
constexpr int kPageClippings = IF_MainWindowHost::kPageClippings;
constexpr int kPageSentHistory = IF_MainWindowHost::kPageSentHistory;
constexpr int kPageProjects = IF_MainWindowHost::kPageProjects;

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
struct MainWindowPageLists::State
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
class MainWindowPageLists::ListHost : public IF_ModelIDListboxHost
{
public:
  ListHost(MainWindowPageLists& pages, IF_MainWindowHost& host) : mPages(pages), mHost(host) {}

  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override
  {
    if (&list == mHost.DataListbox())
      return mHost.DataBar();
    if (&list == mHost.ClippingsListbox())
      return mHost.ClippingsBar();
    if (&list == mHost.SentHistoryListbox())
      return mHost.SentHistoryBar();
    if (&list == mHost.ProjectsListbox())
      return mHost.ProjectsBar();
    return nullptr;
  }

  bool evHandlerefreshNumOfDisplayedRows(cListbox& list) override
  {
    if (auto* records = qobject_cast<cModelIDListbox*>(&list))
      mPages.UpdateNumOfEntriesDisplayer(records);
    return true;
  }

  void evDoubleClick(cModelIDListbox& list) override
  {
    const int row = list.ListIndex();
    if (row < 0)
      return;
    const std::vector<cModelID> ids = list.ModelIDs();
    mPages.ShowSelectedModel(list.ModelId(row), QList<cModelID>(ids.begin(), ids.end()));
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
    if (&list == mHost.ClippingsListbox())
      return is("Erscheinungsdatum");
    if (&list == mHost.ProjectsListbox())
      return is("angelegt am") || is("von") || is("bis");
    return false;
  }

  QString evGetSubTableNameForParentTable(cModelIDListbox& list, const QString& table) override
  {
    const auto is = [&](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (&list == mHost.ClippingsListbox())
      return is("clippings") ? QStringLiteral("clippings_companies") : QString();
    if (&list == mHost.SentHistoryListbox())
      return is("emailtemplates")  ? QStringLiteral("emailsendings")
             : is("emailsendings") ? QStringLiteral("contacts")
                                   : QString();
    if (&list == mHost.ProjectsListbox())
      return is("companies") ? QStringLiteral("projects") : is("projects") ? QStringLiteral("workunits") : QString();
    return QString();
  }

  // A sending of the sent history opens to its delivery records, a customer or project of the
  // projects page to the rows below it; each opening reads them afresh.
  bool evExpandRow(cModelIDListbox& list, int row) override
  {
    if (&list == mHost.ProjectsListbox()) {
      const std::optional<cModelID> parent = list.ModelId(row);
      if (!parent)
        return false;
      // The rows below are there already (an expansion answered twice).
      if (row + 1 < list.ListCount() && list.RowDepth(row + 1) > list.RowDepth(row))
        return true;
      const WaitCursor wait;
      std::shared_ptr<cRecordSet> rows =
        DB::DB_Select(cProjectsRecordSet::getSQLForRowsBelow(*parent), std::nullopt, 2);
      mPages.ProjectsRecordSetDisplayer()->Display(rows, row, cRecordSetDisplayer::kModeInsertBelow, false, false);
      return true;
    }
    if (&list != mHost.SentHistoryListbox())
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
    mPages.VersandaktionenRecordSetDisplayer()->Display(contacts, row, cRecordSetDisplayer::kModeInsertBelow, false,
                                                        false);
    return true;
  }

  bool evEditCopy(cModelIDListbox& list) override
  {
    if (&list != mHost.DataListbox())
      return false;
    mPages.CopyHighlightedRowsToClipboard(&list);
    return true;
  }

  // A chosen context-menu entry that is none of the list's own goes to the window's commands.
  bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item,
                                         const std::shared_ptr<cModel>& record) override
  {
    mHost.HandleCommand(MainWindowCommands::CommandOfMenuItem(item), record);
    return true;
  }

private:
  bool isModulePageList(const cModelIDListbox& list) const
  {
    return &list == mHost.ClippingsListbox() || &list == mHost.SentHistoryListbox() || &list == mHost.ProjectsListbox();
  }

  MainWindowPageLists& mPages;
  IF_MainWindowHost& mHost;
};

MainWindowPageLists::MainWindowPageLists(IF_MainWindowHost& host)
  : mHost(host), mState(std::make_unique<State>()), mLists(*mState)
{}

MainWindowPageLists::~MainWindowPageLists() = default;

// Page tests ------------------------------------------------------------------------------------

bool MainWindowPageLists::ArePersonsDisplayed() const
{
  return mHost.PagePanel() && mHost.PagePanel()->currentIndex() == kPageCRM;
}
bool MainWindowPageLists::AreClippingsDisplayed() const
{
  return mHost.PagePanel() && mHost.PagePanel()->currentIndex() == kPageClippings;
}
bool MainWindowPageLists::AreVersandAktionenDisplayed() const
{
  return mHost.PagePanel() && mHost.PagePanel()->currentIndex() == kPageSentHistory;
}
bool MainWindowPageLists::AreProjectsDisplayed() const
{
  return mHost.PagePanel() && mHost.PagePanel()->currentIndex() == kPageProjects;
}

// Switching pages --------------------------------------------------------------------------------

void MainWindowPageLists::HandleShowHideModulRequest(const QString& name)
{
  int page = -1;
  for (int candidate = kPageCRM; candidate <= kPageProjects; ++candidate) {
    if (name.compare(kPageNames[std::size_t(candidate)], Qt::CaseInsensitive) == 0)
      page = candidate;
  }
  if (page < 0 || mHost.IsClosing() || mHost.PagePanel()->currentIndex() == page)
    return;
  State& lists = mLists;
  lists.loaderFailed = false;
  // The change handler runs the page's loader before this returns.
  mHost.PagePanel()->setCurrentIndex(page);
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

void MainWindowPageLists::TB_Main_Change(QStackedWidget* panel)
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

void MainWindowPageLists::pageShown()
{
  // The quick search offers the fields of the page shown; on the sent-history page it is off and
  // keeps the fields of the page before.
  if (AreVersandAktionenDisplayed()) {
    mHost.EnableQuickSearch(false);
    return;
  }
  mHost.InitSearchFields();
  mHost.EnableQuickSearch(true);
}

void MainWindowPageLists::LoadCRMPage()
{
  mHost.Columns().InitLoadedFields();
  // The data list keeps what it showed; it changes only with the tree's selection, and with
  // other clients' changes made while another page was shown.
  pageShown();
  if (mLists.crmStale)
    reloadCRMListForOthersChanges();
}

void MainWindowPageLists::LoadClippingsPage()
{
  if (mHost.ClippingsListbox()->isHidden())
    mHost.ClippingsListbox()->show();
  mHost.Columns().InitLoadedFields();
  pageShown();
  LoadClippingsToListBox();
}

void MainWindowPageLists::LoadVersandaktionenPage()
{
  if (mHost.SentHistoryListbox()->isHidden())
    mHost.SentHistoryListbox()->show();
  mHost.Columns().InitLoadedFields();
  pageShown();
  LoadVersandaktionenToListbox(false);
}

void MainWindowPageLists::LoadProjectsPage()
{
  if (mHost.ProjectsListbox()->isHidden())
    mHost.ProjectsListbox()->show();
  mHost.Columns().InitLoadedFields();
  pageShown();
  LoadProjectsToListbox();
}

void MainWindowPageLists::LoadClippingsToListBox()
{
  if (!AreClippingsDisplayed() || mHost.IsClosing())
    return;
  const WaitCursor wait;
  std::shared_ptr<cRecordSet> clippings = cClippingsRecordSet::NewInstance();
  ClippingRecordSetDisplayer()->Display(clippings, 0, cRecordSetDisplayer::kModeInsertBelow, true, true);
}

void MainWindowPageLists::LoadVersandaktionenToListbox(bool all)
{
  ExecuteSQLForPage(kPageSentHistory,
                    all ? cVersandAktionenRecordSet::getSQL()
                        : cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(QDate::currentDate()),
                    false);
}

void MainWindowPageLists::LoadProjectsToListbox()
{
  ExecuteSQLForPage(kPageProjects, cProjectsRecordSet::getSQL(), false);
}

void MainWindowPageLists::HandleClippingNotification()
{
  if (mHost.IsClosing())
    return;
  const int row = mHost.ClippingsListbox()->ListIndex();
  const std::optional<cModelID> selected = row >= 0 ? mHost.ClippingsListbox()->ModelId(row) : std::nullopt;
  LoadClippingsToListBox();
  if (!selected)
    return;
  const int again = mHost.ClippingsListbox()->getRowForModelId(selected);
  if (again >= 0)
    mHost.ClippingsListbox()->setListIndex(again);
}

void MainWindowPageLists::HandleContactsNotification(const QString& payload)
{
  if (mHost.IsClosing())
    return;
  // Without a payload (the connection was renewed) any contact may have changed unseen: the
  // sent history loads again, once, if it shows rows.
  if (payload.isEmpty()) {
    if (cRecordSetDisplayer* displayer = mHost.SentHistoryListbox()->RecordSetDisplayer())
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
      mHost.SentHistoryListbox()->ListIndex() >= 0
        ? mHost.SentHistoryListbox()->ModelId(mHost.SentHistoryListbox()->ListIndex())
        : std::nullopt;
    // As the server knows it, also while a send's claim holds it (as the sending's row counts it).
    std::shared_ptr<cRecordSet> delivery = DB::DB_Select(
      QStringLiteral("select EMailsendings_id, datetimesentonat, handedovertoclientat, deliveryuncertainat "
                     "from vw_contacts_masked where id = ") +
      QString::number(contact));
    if (!delivery || delivery->IsEmpty())
      return;
    const std::optional<cID> sending = delivery->getAsId(1);
    if (!sending || !sending->IsValid())
      return;
    const std::optional<QDateTime> sent = delivery->dateValue(2);
    const std::optional<QDateTime> handed = delivery->dateValue(3);
    const std::optional<QDateTime> uncertain = delivery->dateValue(4);
    const int sendingRow = mHost.SentHistoryListbox()->getRowForModelId(
      cModelID(QStringLiteral("emailsendings:") + QString::number(sending->getAsInteger())));
    if (sendingRow >= 0) {
      std::shared_ptr<cRecordSet> fresh =
        DB::DB_Select(QStringLiteral("Select * from f_emailsendings(NULL,NULL,NULL,") +
                      QString::number(sending->getAsInteger()) + QLatin1Char(')'));
      if (fresh && !fresh->IsEmpty())
        mHost.SentHistoryListbox()->DisplayRsInRow(*fresh, sendingRow, true);
    }
    const int contactRow =
      mHost.SentHistoryListbox()->getRowForModelId(cModelID(QStringLiteral("contacts:") + QString::number(contact)));
    const int status = mHost.SentHistoryListbox()->getColForHeading(QStringLiteral("Status"));
    const int made = mHost.SentHistoryListbox()->getColForHeading(QStringLiteral("erstellt am"));
    // As f_contacts_for_emailsendings_id words the row: a record whose mail may have arrived, or
    // whose draft went to the mail program, says so, with the moment since when.
    const std::optional<QDateTime> moment = sent ? sent : uncertain ? uncertain : handed;
    if (contactRow >= 0 && moment) {
      if (status >= 0)
        mHost.SentHistoryListbox()->setCell(contactRow, status,
                                            sent        ? QStringLiteral("versendet")
                                            : uncertain ? cContact::kUncertain
                                                        : cContact::kHandedOver);
      if (made >= 0)
        mHost.SentHistoryListbox()->setCell(contactRow, made, moment->toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    if (selected) {
      const int again = mHost.SentHistoryListbox()->getRowForModelId(*selected);
      if (again >= 0)
        mHost.SentHistoryListbox()->SetLine(again, true);
    }
  } catch (const std::exception& e) {
    // The list keeps what it showed; the next load brings it up to date.
    ExceptionHelpers::Log(QStringLiteral("Versandhistorie: ") + ExceptionHelpers::Message(e));
  }
}

void MainWindowPageLists::HandleRecordsNotification()
{
  if (mHost.IsClosing())
    return;
  State& lists = mLists;
  lists.crmStale = true;
  if (lists.crmReloadQueued)
    return;
  lists.crmReloadQueued = true;
  // The notifications of one poll, and those of the connections delivered with it, come in the
  // same pass of the event loop: they are one reload.
  QTimer::singleShot(0, mHost.HostWindow(), [this] {
    mLists.crmReloadQueued = false;
    reloadCRMListForOthersChanges();
  });
}

void MainWindowPageLists::reloadCRMListForOthersChanges()
{
  State& lists = mLists;
  if (mHost.IsClosing() || !lists.crmStale || mHost.PagePanel()->currentIndex() != kPageCRM)
    return;
  // A load on its way runs on, and its rows are shown; if it began before the change, one more
  // follows them (a newer load clears the mark).
  if (IsLoadingPage(kPageCRM)) {
    QTimer::singleShot(kBusyTickMs, mHost.HostWindow(), [this] { reloadCRMListForOthersChanges(); });
    return;
  }
  // The query of the rows shown, also when the list reloaded it itself.
  if (!lists.crmShown || !lists.crmShown->SQLQuery())
    return;
  const QString sql = lists.crmShown->SQLQuery()->getSelectSQL(false);
  // The road the tree's loads of the CRM list take, when it has one of its own.
  if (const MainTreeOfLists::StatementRunner& runner = mHost.Tree().statementRunner()) {
    lists.crmStale = false;
    runner(sql);
    return;
  }
  runPageQuery(kPageCRM, sql, true);
}

// The road of a list query ----------------------------------------------------------------------

void MainWindowPageLists::ExecuteSQL(const QString& sql, bool newList)
{
  ExecuteSQLForPage(mHost.PagePanel()->currentIndex(), sql, newList);
}

void MainWindowPageLists::ExecuteSQLForPage(int page, const QString& sql, bool newList)
{
  runPageQuery(page, sql, false, newList);
}

void MainWindowPageLists::runPageQuery(int page, const QString& sql, bool quiet, bool newList)
{
  if (mHost.IsClosing() || page < kPageCRM || page > kPageProjects)
    return;
  State& lists = mLists;
  cModelIDListbox* const pageList[] = {mHost.DataListbox(), mHost.ClippingsListbox(), mHost.SentHistoryListbox(),
                                       mHost.ProjectsListbox()};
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
    lists.loaders[std::size_t(page)] = new ListLoader(mHost.HostWindow());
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
      if (mHost.IsClosing())
        return;
      if (failure) {
        ExceptionHelpers::Log(QStringLiteral("Laden der Liste: ") + failureText(failure));
        UIStuff::gMessage(failureText(failure));
        return;
      }
      cRecordSetDisplayer* target = nullptr;
      State& state = mLists;
      if (page == kPageCRM) {
        target = built->hierarchical ? static_cast<cRecordSetDisplayer*>(HierarchicalRecordSetDisplayer())
                                     : FlatRecordsetDisplayer();
        state.crmShown = target;
      } else {
        cModelIDListbox* const targets[] = {mHost.DataListbox(), mHost.ClippingsListbox(), mHost.SentHistoryListbox(),
                                            mHost.ProjectsListbox()};
        target = RecordSetDisplayerOf(targets[page]);
      }
      mHost.DisplayTimer()->Init(std::move(rows), target, true, built, newList);
      mHost.DisplayTimer()->setInterval(0);
      mHost.DisplayTimer()->setSingleShot(true);
      mHost.DisplayTimer()->start();
    },
    true);
}

void MainWindowPageLists::CancelPageLoads()
{
  for (ListLoader* loader : mLists.loaders) {
    if (loader)
      loader->cancel();
  }
  for (cBusyStateTimer* busy : mLists.busy) {
    if (busy)
      busy->Close();
  }
}

bool MainWindowPageLists::CRMReloadOwed() const { return mLists.crmReloadQueued || mLists.crmStale; }

bool MainWindowPageLists::IsLoadingPage(int page) const
{
  if (page < kPageCRM || page > kPageProjects)
    return false;
  const ListLoader* loader = mLists.loaders[std::size_t(page)];
  cModelIDListbox* const lists[] = {mHost.DataListbox(), mHost.ClippingsListbox(), mHost.SentHistoryListbox(),
                                    mHost.ProjectsListbox()};
  return (loader && loader->isBusy()) || mHost.DisplayTimer()->HasPending(lists[page]);
}

IF_BusyStateDisplayerControl* MainWindowPageLists::getBusyStateDisplayer() const
{
  switch (mHost.PagePanel()->currentIndex()) {
  case kPageCRM:
    return mHost.BusyIndicator(kPageCRM);
  case kPageClippings:
    return mHost.BusyIndicator(kPageClippings);
  case kPageSentHistory:
    return mHost.BusyIndicator(kPageSentHistory);
  case kPageProjects:
    return mHost.BusyIndicator(kPageProjects);
  default:
    return nullptr;
  }
}

cBusyStateTimer* MainWindowPageLists::getBusyStateTimer()
{
  return getBusyStateTimer(mHost.PagePanel()->currentIndex());
}

cBusyStateTimer* MainWindowPageLists::getBusyStateTimer(int page)
{
  if (page < kPageCRM || page > kPageProjects)
    return nullptr;
  cBusyStateTimer*& timer = mLists.busy[std::size_t(page)];
  if (!timer) {
    timer = new cBusyStateTimer(mHost.BusyIndicator(page), mHost.HostWindow());
    timer->setObjectName(QStringLiteral("BusyStateTimer%1").arg(page));
  }
  return timer;
}

// Displayers -------------------------------------------------------------------------------------

cRecordSetDisplayer* MainWindowPageLists::RecordSetDisplayer()
{
  if (mHost.IsClosing())
    return nullptr;
  return RecordSetDisplayerOf(mHost.getRecordsListbox());
}

cRecordSetDisplayer* MainWindowPageLists::RecordSetDisplayerOf(const cModelIDListbox* list)
{
  if (!list)
    return nullptr;
  if (list == mHost.DataListbox())
    return mLists.crmShown;
  if (list == mHost.ClippingsListbox())
    return ClippingRecordSetDisplayer();
  if (list == mHost.SentHistoryListbox())
    return VersandaktionenRecordSetDisplayer();
  if (list == mHost.ProjectsListbox())
    return ProjectsRecordSetDisplayer();
  return nullptr;
}

cFlatRecordSetDisplayer* MainWindowPageLists::FlatRecordsetDisplayer()
{
  State& lists = mLists;
  if (!lists.crmFlat) {
    auto query = std::make_shared<cSQLQuery>(MainTreeOfLists::AllRecordsSQL());
    lists.crmFlat = new cFlatRecordSetDisplayer(mHost.DataListbox(), query, std::nullopt);
    lists.crmFlat->setParent(mHost.HostWindow());
  }
  return lists.crmFlat;
}

cHierarchicalRecordSetDisplayer* MainWindowPageLists::HierarchicalRecordSetDisplayer()
{
  State& lists = mLists;
  if (!lists.crmTree) {
    auto query = std::make_shared<cSQLQuery>(QStringLiteral("Select ") + cListViewRecordSet::SelectFieldsJoined(true) +
                                             QStringLiteral(" from vw_hllist_tree vwl"));
    lists.crmTree = new cHierarchicalRecordSetDisplayer(mHost.DataListbox(), query, std::nullopt);
    lists.crmTree->setParent(mHost.HostWindow());
  }
  return lists.crmTree;
}

cFlatRecordSetDisplayer* MainWindowPageLists::ClippingRecordSetDisplayer()
{
  State& lists = mLists;
  if (!lists.clippings) {
    auto query = std::make_shared<cSQLQuery>(QStringLiteral("Select ") + cClippingsRecordSet::SelectFields().join(',') +
                                             QStringLiteral(" from vw_clippings_flat"));
    lists.clippings = new cFlatRecordSetDisplayer(mHost.ClippingsListbox(), query, std::nullopt);
    lists.clippings->setParent(mHost.HostWindow());
    lists.clippings->setSummaryFields({QStringLiteral("Branding Kunde"), QStringLiteral("Branding Konkurrenz"),
                                       QStringLiteral("Auflage"), QStringLiteral("Reichweite"),
                                       QStringLiteral("Äquivalenzwert")});
  }
  return lists.clippings;
}

cHierarchicalRecordSetDisplayer* MainWindowPageLists::VersandaktionenRecordSetDisplayer()
{
  State& lists = mLists;
  if (!lists.sentHistory) {
    auto query = std::make_shared<cSQLQuery>(cVersandAktionenRecordSet::getSQL());
    lists.sentHistory = new cHierarchicalRecordSetDisplayer(mHost.SentHistoryListbox(), query, std::nullopt);
    lists.sentHistory->setParent(mHost.HostWindow());
  }
  return lists.sentHistory;
}

cHierarchicalRecordSetDisplayer* MainWindowPageLists::ProjectsRecordSetDisplayer()
{
  State& lists = mLists;
  if (!lists.projects) {
    auto query = std::make_shared<cSQLQuery>(cProjectsRecordSet::getSQL());
    lists.projects = new cHierarchicalRecordSetDisplayer(mHost.ProjectsListbox(), query, std::nullopt);
    lists.projects->setParent(mHost.HostWindow());
  }
  return lists.projects;
}

// Entry counts, row copy, showing a record ---------------------------------------------------------

void MainWindowPageLists::UpdateNumOfEntriesDisplayer(cModelIDListbox* list)
{
  if (mHost.IsClosing())
    return;
  if (!list)
    list = mHost.getRecordsListbox();
  cRecordSetDisplayer* displayer = RecordSetDisplayerOf(list);
  if (!displayer)
    return;
  const QString line =
    QString::number(list->SelCount()) + QStringLiteral(" markiert    ") +
    QString::number(cClippedModelIDs::Shared().Count()) + QStringLiteral(" im Clipboard    ") +
    QString::number(list->ListCount()) +
    (displayer->DisplaysSummaryFields() ? QStringLiteral(" angezeigt (inkl. Summe)") : QStringLiteral(" angezeigt"));
  if (IF_TextDisplayer* shown = ListHost(*this, mHost).evGetNumOfEntriesDisplayer(*list))
    shown->DisplayText(line);
}

void MainWindowPageLists::CopyHighlightedRowsToClipboard(cModelIDListbox* list)
{
  if (!list)
    list = mHost.getRecordsListbox();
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

void MainWindowPageLists::ShowSelectedModel(const std::optional<cModelID>& id, const QList<cModelID>& navigation)
{
  if (!id)
    return;
  const WaitCursor wait;
  // Fresh from the server: the list may show a newer state than a record kept in memory.
  if (const std::shared_ptr<cModel> record = cModel::NewInstance(id, false))
    record->Show(nullptr, false, navigation);
}

// The divider between the tree and the data list -------------------------------------------------

void MainWindowPageLists::Splitter1_evSetBoundaries(Splitter* splitter)
{
  splitter->setMaximum(400 - mHost.TreeListbox()->width());
}

bool MainWindowPageLists::Splitter1_evHandleVerticalSplit(Splitter* splitter, int offset)
{
  SetLBVerteilerWidth(splitter->x() + offset - 1);
  Preferences::Prefs().Set(QStringLiteral("LBVerteilerWidth"), QString::number(mHost.TreeListbox()->width()));
  return true;
}

void MainWindowPageLists::SetLBVerteilerWidth(int width)
{
  width = std::max(0, width);
  const auto place = [](QWidget* control, int left, int controlWidth) {
    AnchorLayout::setControlGeometry(control, QRect(left, control->y(), std::max(0, controlWidth), control->height()));
  };
  const int right = mHost.DataListbox()->x() + mHost.DataListbox()->width();
  place(mHost.TreeListbox(), mHost.TreeListbox()->x(), width);
  place(mHost.TreeBar(), mHost.TreeBar()->x(), width);
  place(mHost.DataListbox(), width, right - width);
  place(mHost.DataBar(), width, right - width);
  place(mHost.TreeSplitter(), width + 1, mHost.TreeSplitter()->width());
  CenterBusyIndicators();
}

void MainWindowPageLists::CenterBusyIndicators()
{
  const std::pair<QWidget*, QWidget*> pairs[] = {{mHost.BusyIndicator(kPageCRM), mHost.DataListbox()},
                                                 {mHost.BusyIndicator(kPageClippings), mHost.ClippingsListbox()},
                                                 {mHost.BusyIndicator(kPageSentHistory), mHost.SentHistoryListbox()},
                                                 {mHost.BusyIndicator(kPageProjects), mHost.ProjectsListbox()}};
  for (const auto& [indicator, list] : pairs) {
    Controlextensions::CenterContainerInParentControl(indicator, list);
    // The content's layout keeps it there at its next pass instead of its design place.
    AnchorLayout::setControlGeometry(indicator, indicator->geometry());
  }
}

// Wiring ---------------------------------------------------------------------------------------------

void MainWindowPageLists::ConnectListHost(cModelIDListbox* list)
{
  State& lists = mLists;
  if (!lists.host)
    lists.host = std::make_unique<ListHost>(*this, mHost);
  if (list)
    list->setModelIDHost(lists.host.get());
}

void MainWindowPageLists::TB_Main_ChangeGuarded()
{
  try {
    TB_Main_Change(mHost.PagePanel());
  } catch (...) {
    // The page stays shown with what its list showed before.
    mLists.loaderFailed = true;
    ActionGuard::Report(std::current_exception());
  }
}
