/*
 * Drives the tree of lists, departments and company types: it loads the rows, tells their kinds
 * apart by cells read by position, and turns the selection into the statement that fills the CRM
 * list. Attach() ties the tree's events to this object once; the controls belong to the window and
 * are reached through the host. Drops and pastes both end in AssignModelsToModel(), which changes
 * the records and then refreshes what shows them. The events share the view name, the list ids
 * drawn as marks and the records of a running drag.
 */
#include "ui/windows/main/MainTreeOfLists.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/IF_QueryEditorQuery.h"
#include "db/ListSQL.h"
#include "db/cClippedModelIDs.h"
#include "db/cListViewRecordSet.h"
#include "db/cNotification.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cUndoableSQLCommand.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/IF_HListable.h"
#include "model/cRecordNotFoundException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companytypes/cCompanyType.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessort.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/NamedPictures.h"
#include "settings/Preferences.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreePainting.h"
#include "ui/windows/main/MainTreeStatements.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using namespace MainTreeStatements;

namespace {

const QString kViewKey = QStringLiteral("verteilerlistviewname");
const QString kWidthKey = QStringLiteral("LBVerteilerWidth");
// The text also serves as the answer: AB_Verteiler_ActionButtonAction() compares the chosen
// entry's text with it, so the menu and the comparison must go on using the same constant.
const QString kShowSums = QStringLiteral("Summe aus Unterverteilern anzeigen");
const QString kHideSums = QStringLiteral("Summe aus Unterverteilern nicht anzeigen");
const QString kAssignProblem = QStringLiteral("Es gab ein Problem beim Zuteilen.");

// Tree columns by position (after the id): name, count, has sub-entries, the two parts of a
// search, level, ancestors.
constexpr int kNameColumn = 0;
constexpr int kCountColumn = 1;
constexpr int kHasSubsColumn = 2;
// A row counts as search-based as soon as one of these two cells holds text, so the tree's
// statement has to leave both empty for a plain entry.
constexpr int kPersonsSearchColumn = 3;
constexpr int kUnitsSearchColumn = 4;
constexpr int kLevelColumn = 7;
constexpr int kAncestorsColumn = 10;

// A mouse-down on a top row further right than this is the tree's own.
constexpr int kTopRowClickRoom = 15;

// Table names, menu texts and menu tags are compared through this, without regard to case.
bool is(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The record of a tree row; cRecordNotFoundException when it is gone.
template <class Record>
std::shared_ptr<Record> loaded(std::shared_ptr<Record> record, const cModelID& id)
{
  // Callers go straight on to a method of the result, so a record that is gone has to end in an
  // exception instead of a null pointer.
  if (!record)
    throw cRecordNotFoundException(id.stringValue());
  return record;
}

// Hands every question on to the installed service and remembers whether the user answered
// one with anything but its action button, so that a declined merge or move is not told as a
// failure.
class DeclineWatcher : public UserInterfaceService
{
public:
  // Takes the service that is current before the watcher is put in its place; the shared pointer
  // keeps it alive for as long as calls are handed on.
  explicit DeclineWatcher(std::shared_ptr<UserInterfaceService> inner) : mInner(std::move(inner)) {}
  bool declined() const { return mDeclined; }
  // For a refusal that reaches the caller as a result value and not through confirm(), such as
  // cPerson::AssignResult::Declined.
  void markDeclined() { mDeclined = true; }

  void showMessage(const Message& message) override { mInner->showMessage(message); }
  ConfirmAnswer confirm(const Confirmation& question) override
  {
    const ConfirmAnswer answer = mInner->confirm(question);
    // The flag is never lowered again: when the first of two questions is declined and the second
    // accepted, the whole operation still counts as declined. The caller therefore uses a fresh
    // watcher for each assignment.
    if (answer != ConfirmAnswer::Action)
      mDeclined = true;
    return answer;
  }
  cRequestResult request(const TextRequest& request) override { return mInner->request(request); }
  void showWindowMessage(const WindowMessage& message) override { mInner->showWindowMessage(message); }
  QString chooseFile(const FileRequest& request) override { return mInner->chooseFile(request); }
  std::unique_ptr<Progress> beginProgress(const ProgressRequest& request) override
  {
    return mInner->beginProgress(request);
  }
  Qt::KeyboardModifiers keyboardModifiers() const override { return mInner->keyboardModifiers(); }

private:
  std::shared_ptr<UserInterfaceService> mInner;
  bool mDeclined = false;
};

}  // namespace

// The host window becomes the Qt parent and deletes this object with itself. No control is touched
// here, because the tree list may not exist before Attach().
MainTreeOfLists::MainTreeOfLists(IF_MainWindowHost& host)
  : QObject(host.HostWindow()), mHost(host), mDragToken(kDragFormat)
{}

MainTreeOfLists::~MainTreeOfLists() = default;

void MainTreeOfLists::Attach()
{
  // A call that comes before the tree list exists leaves mAttached false, so a later one can still
  // succeed. After that, further calls do nothing; a second focusChanged connection would run
  // editorGotFocus() twice for each change of focus.
  if (mAttached || !mHost.TreeListbox())
    return;
  mAttached = true;
  cModelIDListbox* tree = mHost.TreeListbox();
  tree->setModelIDHost(this);
  tree->setActionBar(mHost.TreeBar());
  mTreeList = tree;
  mTreeViewport = tree->viewport();
  // Both objects need the filter: focus events arrive at the list itself, mouse events at its
  // viewport. eventFilter() tells them apart by the two members set above.
  tree->installEventFilter(this);
  mTreeViewport->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { editorGotFocus(now); });
}

bool MainTreeOfLists::eventFilter(QObject* watched, QEvent* event)
{
  // Only a release whose press was claimed in evHandlesMouseDown() is answered. The claim is
  // dropped before the handler runs, so one press leads to at most one mouse-up.
  if (watched && watched == mTreeViewport && event->type() == QEvent::MouseButtonRelease && mMouseDownClaimed) {
    mMouseDownClaimed = false;
    ActionGuard::Run([this] { LbVerteiler_MouseUp(); });
  } else if (watched && watched == mTreeList && event->type() == QEvent::FocusOut) {
    ActionGuard::Run([this] { LbVerteiler_LostFocus(); });
  }
  // QObject's version returns false, so the events are only watched here and still reach the list.
  return QObject::eventFilter(watched, event);
}

// View, loading, expansion, width ------------------------------------------------------------

QString MainTreeOfLists::CurrentVerteilerView()
{
  // An empty member means that the preference has not been read yet. The stored name passes
  // through NormalisedView() and then the setter, so the first read also writes the normalised
  // name back to the preferences.
  if (mCurrentVerteilerView.isEmpty()) {
    QString stored;
    Preferences::Prefs().get(kViewKey, stored);
    setCurrentVerteilerView(NormalisedView(stored));
  }
  return mCurrentVerteilerView;
}

// Stores the choice without touching the rows. They follow when the next query is built through
// getCurVerteilerSQL(), so a caller who wants the change seen at once has to reload the tree
// afterwards.
void MainTreeOfLists::setCurrentVerteilerView(const QString& view)
{
  Preferences::Prefs().Set(kViewKey, view);
  mCurrentVerteilerView = view;
}

std::shared_ptr<cSQLQuery> MainTreeOfLists::getCurVerteilerSQL()
{
  return std::make_shared<cSQLQuery>(TreeSQL(CurrentVerteilerView()));
}

// Not a plain getter: each call ends the load in progress and makes a new displayer with the view
// as it is now. Call it once per load and work on the pointer it returns; use the member to look
// at the load that is running.
cHierarchicalRecordSetDisplayer* MainTreeOfLists::VerteilerRecordsetDisplayer()
{
  // The rows of an older load must not land after the new one's.
  if (mVerteilerRecordsetDisplayer) {
    mVerteilerRecordsetDisplayer->CancelLoading();
    // deleteLater() keeps the old displayer alive until control is back in the event loop, so a
    // call of its own that is still on the stack can finish.
    mVerteilerRecordsetDisplayer->deleteLater();
  }
  auto* displayer = new cHierarchicalRecordSetDisplayer(mHost.TreeListbox(), getCurVerteilerSQL(), std::nullopt);
  displayer->setParent(this);
  // Only the name shows; the other columns are read by position.
  displayer->setHiddenColumns({QStringLiteral("num_eintraege"), QStringLiteral("personenquery"),
                               QStringLiteral("companiesquery"), QStringLiteral("parent_ids"),
                               QStringLiteral("typ_id")});
  // The tree's statement and those of its expanded rows run in the connection's query thread, as
  // the lists' do: thousands of lists take long enough to freeze the window otherwise.
  if (const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true))
    displayer->setQueryThread(&connection->QueryWorker());
  // With this object as the context, the message is shown in the thread this object lives in, even
  // when the signal is sent from the query thread, and the connection ends when this object is
  // deleted.
  connect(displayer, &cRecordSetDisplayer::DisplayFailed, this, [](const QString& message) {
    ExceptionHelpers::Log(QStringLiteral("Laden der Verteiler: ") + message);
    UIStuff::gMessage(message);
  });
  mVerteilerRecordsetDisplayer = displayer;
  return displayer;
}

void MainTreeOfLists::LoadVerteilerToVerteilerListbox()
{
  cHierarchicalRecordSetDisplayer* displayer = VerteilerRecordsetDisplayer();
  // Without a user connection no query thread was set on the displayer. It is then filled through
  // Display() instead of Reload().
  if (displayer->HasQueryThread())
    displayer->Reload(true);
  else
    displayer->Display(nullptr, 0, cRecordSetDisplayer::kModeAppend, true, false);
}

bool MainTreeOfLists::IsLoading() const
{
  // The rows below an expanded entry load separately from the tree's own statement, so both must
  // have ended before the tree counts as loaded.
  return mVerteilerRecordsetDisplayer &&
         (mVerteilerRecordsetDisplayer->IsLoading() || mVerteilerRecordsetDisplayer->IsLoadingChildren());
}

void MainTreeOfLists::InitLBVerteiler()
{
  // Attached before the first load, so that this object is already the list's host when the rows
  // arrive.
  Attach();
  int width = 0;
  Preferences::Prefs().get(kWidthKey, width);
  // A width of 0 counts as not stored and gives kDefaultWidth; any other stored number is passed
  // on as it is.
  SetLBVerteilerWidth(width == 0 ? kDefaultWidth : width);
  LoadVerteilerToVerteilerListbox();
}

void MainTreeOfLists::HandleVerteilerNotification()
{
  // A window that is closing gets no new load. Otherwise the fresh displayer cancels the one
  // before it, so of several notifications in quick succession only the last load runs to its end.
  if (mHost.IsClosing())
    return;
  VerteilerRecordsetDisplayer()->Reload();
}

void MainTreeOfLists::SetLBVerteilerWidth(int width) { mHost.SetLBVerteilerWidth(width); }

void MainTreeOfLists::AB_Verteiler_Open()
{
  ActionBar* bar = mHost.TreeBar();
  bar->setMaximumBarWidth(kMaximumWidth);
  bar->setMinimumBarWidth(0);
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(true);
  bar->setHasResizeThumb(true);
  bar->update();
}

void MainTreeOfLists::AB_Verteiler_Resized(int change)
{
  // The change is a difference and not a width: a list 240 wide and a change of -15 ask the window
  // for 225. What is stored below is the bar's width read after that request, not the number asked
  // for.
  SetLBVerteilerWidth(mHost.TreeListbox()->width() + change);
  Preferences::Prefs().Set(kWidthKey, QString::number(mHost.TreeBar()->width()));
}

void MainTreeOfLists::AB_Verteiler_ActionButtonAction()
{
  try {
    const QString current = CurrentVerteilerView();
    QMenu menu(mHost.TreeBar());
    QAction* sums = menu.addAction(kShowSums);
    sums->setCheckable(true);
    sums->setChecked(SameView(current, kSumViewAsChosen));
    QAction* own = menu.addAction(kHideSums);
    own->setCheckable(true);
    own->setChecked(SameView(current, kDefaultView));
    // The returned action belongs to the menu on the stack, so its text has to be read before this
    // block ends. A menu closed without a choice gives null.
    QAction* chosen = MenuPresenter::current()->PopUp(menu, QCursor::pos());
    if (!chosen)
      return;
    const QString view = is(chosen->text(), kShowSums) ? kSumViewAsChosen : kDefaultView;
    // Choosing the entry that is already ticked changes nothing, which saves writing the
    // preference and loading the whole tree again.
    if (SameView(view, current))
      return;
    setCurrentVerteilerView(view);
    LoadVerteilerToVerteilerListbox();
  } catch (const cUserPermissionViolationException&) {
  }
}

// Which entries are open is recorded by a statement, and the displayer gets a new query object for
// the rows below. A row without an id, or one for which ExpandStatement() has no text, changes
// neither. The result is false on each path, also after the statement has run.
bool MainTreeOfLists::evExpandRow(cModelIDListbox& list, int row)
{
  const std::optional<cModelID> id = list.ModelId(row);
  if (!id)
    return false;
  const QString statement = ExpandStatement(*id);
  if (statement.isEmpty())
    return false;
  DB::DB_SQLExecute(statement);
  // The rows below are read after the statement, with the view as it is now.
  if (cRecordSetDisplayer* displayer = list.RecordSetDisplayer())
    displayer->setSQLQuery(getCurVerteilerSQL());
  return false;
}

void MainTreeOfLists::evCollapseRow(cModelIDListbox& list, int row)
{
  // Collapsing only takes rows away, so unlike evExpandRow() it sets no new query. The count is
  // refreshed in any case, also for a row that has no id or no statement.
  if (const std::optional<cModelID> id = list.ModelId(row)) {
    if (const QString statement = CollapseStatement(*id); !statement.isEmpty())
      DB::DB_SQLExecute(statement);
  }
  list.refreshNumOfDisplayedRowsWithTimer();
}

bool MainTreeOfLists::LbVerteiler_evRowHasSubs(int row) const
{
  const cModelIDListbox* tree = mHost.TreeListbox();
  // The row and the number of columns are checked before the cell is read, since a tree that is
  // not filled yet may have neither. The flag is compared as text: anything but exactly "true"
  // means no sub-entries.
  return ListBoxExtensions::IsPopulatedRow(*tree, row) && tree->ColumnCount() > kHasSubsColumn &&
         tree->Cell(row, kHasSubsColumn) == QLatin1String("true");
}

void MainTreeOfLists::LbVerteiler_LostFocus()
{
  if (cModelIDListbox* tree = mTreeList)
    tree->refreshNumOfDisplayedRowsWithTimer();
}

IF_TextDisplayer* MainTreeOfLists::evGetNumOfEntriesDisplayer(cListbox&) { return mHost.TreeBar(); }

void MainTreeOfLists::evOpen(cListbox& list)
{
  list.mBadgeColumnNumber = kCountColumn;
  list.setDefaultRowHeight(DesignUnit::pixels(28, QApplication::font()));
  // Folder triangles and editors stand on the dark rows.
  QPalette palette = list.palette();
  palette.setColor(QPalette::Text, QColor::fromRgb(MainTreePainting::kText));
  palette.setColor(QPalette::Base, QColor::fromRgb(MainTreePainting::kBackground));
  palette.setColor(QPalette::Window, QColor::fromRgb(MainTreePainting::kBackground));
  list.setPalette(palette);
}

// Row kinds and selection ----------------------------------------------------------------------

namespace {

QString cellOf(const cModelIDListbox& list, int row, int column)
{
  // A row or column that is not there reads as an empty text. The tests of the row kind then
  // simply answer no, so their callers may pass a row number without checking it first.
  if (!ListBoxExtensions::IsPopulatedRow(list, row) || column >= list.ColumnCount())
    return QString();
  return list.Cell(row, column);
}

// Filters a mixed selection by table: with two lists and one department selected, the lists' table
// gives two ids and the departments' table gives one. The "exactly one" checks below therefore
// count per table and not over the whole selection.
cIDList idsOf(const cModelIDListbox& list, const QString& table)
{
  cModelIDSelection selection = list.ModelIdSelection(true, false);
  return selection.getIdList(table);
}

}  // namespace

bool MainTreeOfLists::LBVerteilerRowIsRoot(int row) const
{
  return cellOf(*mHost.TreeListbox(), row, kLevelColumn) == QLatin1String("1");
}

bool MainTreeOfLists::LBVerteilerRowIsQueryVerteiler(int row) const
{
  const cModelIDListbox& tree = *mHost.TreeListbox();
  // Row -2 stands for the list's ListIndex(), the topmost selected row. It has to be replaced
  // here, because cellOf() works on real row numbers.
  if (row == -2)
    row = tree.ListIndex();
  return !cellOf(tree, row, kPersonsSearchColumn).isEmpty() || !cellOf(tree, row, kUnitsSearchColumn).isEmpty();
}

// Runs on the mouse-up after a claimed press on a top row and leaves plain lists, departments and
// company types selected. Deselecting removes no row, so counting upwards skips none.
void MainTreeOfLists::LBVerteilerDeselectAllQueryVerteilerRows()
{
  cModelIDListbox* tree = mHost.TreeListbox();
  for (int row = 0; row < tree->ListCount(); ++row) {
    if (tree->Selected(row) && LBVerteilerRowIsQueryVerteiler(row))
      tree->setSelected(row, false);
  }
}

std::shared_ptr<const IF_QueryEditorQuery> MainTreeOfLists::LBVerteilerGetQueryEditorQuery(int row) const
{
  if (!LBVerteilerRowIsQueryVerteiler(row))
    return nullptr;
  const cModelIDListbox& tree = *mHost.TreeListbox();
  return SearchOfRow(cellOf(tree, row, kPersonsSearchColumn), cellOf(tree, row, kUnitsSearchColumn));
}

bool MainTreeOfLists::IsOneQueryVerteilerSelected() const
{
  return getSelectedVerteilerIds().Count() == 1 && LBVerteilerRowIsQueryVerteiler(-2);
}

cIDList MainTreeOfLists::getSelectedVerteilerIds() const
{
  return idsOf(*mHost.TreeListbox(), cVerteiler::kTableName());
}

cIDList MainTreeOfLists::getSelectedRessortIds() const { return idsOf(*mHost.TreeListbox(), cRessort::kTableName()); }

cIDList MainTreeOfLists::getSelectedCompanytypeIDs() const
{
  return idsOf(*mHost.TreeListbox(), cCompanyType::kTableName());
}

std::shared_ptr<cVerteiler> MainTreeOfLists::getLoadedVerteilerIfExactlyOneSelected(bool includeSearchBased) const
{
  const cIDList ids = getSelectedVerteilerIds();
  // None and several selected lists both give null. A search-based list is filled by its query and
  // not by assignment, so a caller that wants to put records into the list passes false; the
  // removal of a list passes true. The loaded list itself can still be null when its record is
  // gone.
  if (ids.Count() != 1)
    return nullptr;
  std::shared_ptr<cVerteiler> list = cVerteiler::NewInstance(ids.FirstID());
  if (list && list->IsQueryEditorVerteiler() && !includeSearchBased)
    return nullptr;
  return list;
}

std::shared_ptr<cRessort> MainTreeOfLists::getLoadedRessortIfExactlyOneSelected() const
{
  const cIDList ids = getSelectedRessortIds();
  return ids.Count() == 1 ? cRessort::NewInstance(ids.FirstID()) : nullptr;
}

std::shared_ptr<cCompanyType> MainTreeOfLists::getLoadedCompanyTypeIfExactlyOneSelected() const
{
  const cIDList ids = getSelectedCompanytypeIDs();
  return ids.Count() == 1 ? cCompanyType::NewInstance(ids.FirstID()) : nullptr;
}

cIDList& MainTreeOfLists::SelectedRecordsVerteilerIDs()
{
  // An unset member and an empty list look the same to the caller. The reference must not be kept
  // across setSelectedRecordsVerteilerIDs(), which can destroy the list it refers to.
  if (!mSelectedRecordsVerteilerIDs)
    mSelectedRecordsVerteilerIDs = cIDList(cTable(cVerteiler::kTableName()));
  return *mSelectedRecordsVerteilerIDs;
}

void MainTreeOfLists::setSelectedRecordsVerteilerIDs(std::optional<cIDList> ids)
{
  mSelectedRecordsVerteilerIDs = std::move(ids);
}

// Marks are not stored in the rows: evCellBackgroundPaint() looks the ids up while it paints.
// Showing and removing marks therefore both come down to a repaint, and the ids have to be set or
// cleared before either is called.
void MainTreeOfLists::MarkLBVerteilerWithVerteilerIDs() { mHost.TreeListbox()->InvalidateCell(-1, 0); }

void MainTreeOfLists::RemoveLBVerteilerMarks() { mHost.TreeListbox()->InvalidateCell(-1, 0); }

void MainTreeOfLists::LbVerteiler_Change()
{
  cModelIDListbox* tree = mHost.TreeListbox();
  const int topmost = tree->ListIndex();
  // With nothing selected the CRM list and the marks stay as they are.
  if (topmost < 0)
    return;
  // The kind of the row the user just chose wins (the current row when it is selected), so that
  // a click on a department keeps the department selected.
  const QModelIndex current = tree->currentIndex();
  const int chosen = current.isValid() && tree->Selected(current.row()) ? current.row() : topmost;
  // Say lists are selected in rows 3 and 5 and the user adds a department in row 9. The topmost
  // row is 3, but the current row 9 is selected too, so its table wins and the two lists are
  // deselected. Going by the topmost row would drop the department just chosen.
  tree->DeselectAllRowsIfTableIsNot(tree->tableNameForRow(chosen), true);
  setSelectedRecordsVerteilerIDs(std::nullopt);
  RemoveLBVerteilerMarks();
  // No selection is handed over, so the tree's is read after the deselection above. The rows are a
  // new list and start without a selection of their own.
  LoadDataListbox(std::nullopt, true);
}

void MainTreeOfLists::TI_MarkVerteiler_Action()
{
  if (const std::optional<cModelID> id = mHost.DataListbox()->ModelId(-2)) {
    setSelectedRecordsVerteilerIDs(cIDList::NewInstanceOfVerteilerIDsForModelID(&*id));
    MarkLBVerteilerWithVerteilerIDs();
  }
  // Stopped even when no record was found: a repeating timer would otherwise go on asking the
  // database for the same memberships.
  mHost.TreeMarkTimer()->stop();
}

void MainTreeOfLists::DataListSelectionChanged()
{
  // A single record is not looked up at once. Starting a QTimer that is already running begins its
  // interval again, so moving quickly through the rows asks for the memberships only after the
  // last one. With no or several rows the marks go immediately.
  if (mHost.DataListbox()->SelCount() == 1) {
    mHost.TreeMarkTimer()->start();
    return;
  }
  setSelectedRecordsVerteilerIDs(cIDList(cTable(cVerteiler::kTableName())));
  RemoveLBVerteilerMarks();
}

// The CRM list ------------------------------------------------------------------------------------

QString MainTreeOfLists::DataListSQLFor(const std::optional<cModelIDSelection>& selection) const
{
  const cModelIDSelection taken = selection ? *selection : mHost.TreeListbox()->ModelIdSelection(true, false);
  if (taken.IsEmpty())
    return QString();
  std::shared_ptr<const IF_QueryEditorQuery> search;
  cModelIDSelection copy = taken;
  const QStringList tables = taken.TableNames();
  // The search is used only when one list is chosen and the topmost selected row holds a search;
  // otherwise DataListSQL() gets null and works from the ids. An empty selection has returned
  // above, so there is a last table name to read.
  if (is(tables.last(), cVerteiler::kTableName()) && copy.getIdList(tables.last()).Count() == 1 &&
      LBVerteilerRowIsQueryVerteiler(-2))
    search = LBVerteilerGetQueryEditorQuery(mHost.TreeListbox()->ListIndex());
  return DataListSQL(taken, search.get());
}

void MainTreeOfLists::LoadDataListbox(const std::optional<cModelIDSelection>& selection, bool newList)
{
  // Override cursors form a stack. When a caller already shows the wait cursor, nothing is pushed,
  // and so nothing may be popped at the end.
  const bool waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  if (!waiting)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  // A destructor does the restoring, so the cursor comes back on each of the returns below and
  // also when building the statement throws.
  struct Restore
  {
    bool waiting;
    ~Restore()
    {
      if (!waiting)
        QApplication::restoreOverrideCursor();
    }
  } restore{waiting};
  // A fixed top entry alone stands for everything below it: the list shows every record.
  if (!selection && mHost.TreeListbox()->SelCount() == 1 && LBVerteilerRowIsRoot(mHost.TreeListbox()->ListIndex())) {
    ShowAllRecords(newList);
    return;
  }
  const cModelIDSelection taken = selection ? *selection : mHost.TreeListbox()->ModelIdSelection(true, false);
  if (taken.IsEmpty()) {
    // Without a selection there is no statement to build; the displayer repeats the query it
    // already has, which refreshes the rows shown.
    if (cRecordSetDisplayer* displayer = mHost.DataListbox()->RecordSetDisplayer())
      displayer->Reload();
    return;
  }
  const QString sql = DataListSQLFor(taken);
  if (sql.isEmpty())
    return;
  // A runner that has been set takes the statement in place of the window's CRM page; newList does
  // not reach it.
  if (mRunner)
    mRunner(sql);
  else
    mHost.ExecuteSQLForPage(IF_MainWindowHost::kPageCRM, sql, newList);
}

QString MainTreeOfLists::AllRecordsSQL()
{
  // The view holds a job under its person and again under its company: a flat list shows it once.
  // The rows come in the list's first order (by its first column: empty cells first, then without
  // regard to case, ties by record), so that the list need not sort a million rows itself; texts
  // beyond ASCII the list orders as it does and sorts where the server's order differs.
  const QStringList& shown = cListViewRecordSet::DisplayedFields();
  const QString first =
    QStringLiteral("vwlr.") + ListSQL::ColumnItem(shown.isEmpty() ? QStringLiteral("Name") : shown.first());
  // PostgreSQL sorts false before true, so the comparison with '' puts empty and null cells first.
  // "Abel" and "abel" are equal under lower(), and table and id then settle their order, which
  // stays the same from load to load. arg() belongs to the last literal alone, where it fills both
  // places of %1; a percent sign among the selected fields is not touched.
  return QStringLiteral("Select ") + cListViewRecordSet::SelectFieldsJoined(false) +
         QStringLiteral(
           " from vw_list_allfields vwlr where not (vwlr.\"table\" = 'jobs'::regclass and "
           "vwlr.parent_table <> 'personen') order by coalesce(%1::text, '') <> '', lower(%1::text) collate \"C\", "
           "vwlr.\"table\"::text collate \"C\", vwlr.id")
           .arg(first);
}

void MainTreeOfLists::ShowAllRecordsWhenNothingChosen()
{
  // Either a selection in the tree or rows in the CRM list mean that something has been chosen or
  // loaded already, and that must not be replaced by the full list.
  if (mHost.TreeListbox()->SelCount() > 0 || mHost.DataListbox()->ListCount() > 0)
    return;
  ShowAllRecords();
}

void MainTreeOfLists::ShowAllRecords(bool newList)
{
  // Built anew: the flat displayer's own query is that of the last flat list it showed.
  const QString sql = AllRecordsSQL();
  if (mRunner)
    mRunner(sql);
  else
    mHost.ExecuteSQLForPage(IF_MainWindowHost::kPageCRM, sql, newList);
}

// Editing -----------------------------------------------------------------------------------------

void MainTreeOfLists::evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu, const std::shared_ptr<cModel>& record)
{
  if (!record)
    return;
  const QString name = record->Bezeichnung(true);
  // The tag is how evDealWithSelectedContextMenuItem() recognises these entries again, since their
  // texts contain the record's name. The untagged entries are recognised by their ending "
  // anlegen", so that ending has to stay the same in both methods.
  const auto addTagged = [&menu](const QString& text, const QString& tag) { menu.addAction(text)->setData(tag); };
  if (auto* list = dynamic_cast<cVerteiler*>(record.get())) {
    // A search-based list gets neither entry.
    if (list->IsQueryEditorVerteiler())
      return;
    menu.addAction(QStringLiteral("Neuen Unterverteiler zu ") + name + QStringLiteral(" anlegen"));
    if (list->HasParent())
      addTagged(name + QStringLiteral(" als Grundverteiler führen"), QStringLiteral("VTSetNoParent"));
  } else if (auto* department = dynamic_cast<cRessort*>(record.get())) {
    menu.addAction(QStringLiteral("Neues Unterressort zu ") + name + QStringLiteral(" anlegen"));
    if (department->HasParent())
      addTagged(name + QStringLiteral(" als Grundressort führen"), QStringLiteral("RessortSetNoParent"));
  } else if (auto* type = dynamic_cast<cCompanyType*>(record.get())) {
    menu.addAction(QStringLiteral("Neuen Sub-Firmentyp zu ") + name + QStringLiteral(" anlegen"));
    if (type->HasParent())
      addTagged(name + QStringLiteral(" auf oberster Ebene führen"), QStringLiteral("CompanyTypeSetNoParent"));
  }
}

bool MainTreeOfLists::evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item,
                                                        const std::shared_ptr<cModel>& record)
{
  if (!record)
    return true;
  // The tagged entries all end in "führen" after the record's name, so this test cannot catch one
  // of them, whatever the record is called.
  if (item.text().endsWith(QStringLiteral(" anlegen"), Qt::CaseInsensitive)) {
    // CreateSub() gets the record's own table name, so a list is given a sub-list and a department
    // a sub-department. When nothing is created, no window opens.
    if (auto* node = dynamic_cast<IF_HListable*>(record.get())) {
      if (const std::shared_ptr<cModel> sub = node->CreateSub(record->TableName()))
        sub->Show();
    }
    return true;
  }
  const QString tag = item.data().toString();
  // Unset means that no command matched, false that the move was tried and failed. Only false is
  // told to the user; an unknown tag passes in silence.
  std::optional<bool> moved;
  if (is(tag, QStringLiteral("VTSetNoParent"))) {
    if (auto* list = dynamic_cast<cVerteiler*>(record.get()))
      moved = list->setParentNULL();
  } else if (is(tag, QStringLiteral("RessortSetNoParent"))) {
    if (auto* department = dynamic_cast<cRessort*>(record.get()))
      moved = department->setParentNULL();
  } else if (is(tag, QStringLiteral("CompanyTypeSetNoParent"))) {
    if (auto* type = dynamic_cast<cCompanyType*>(record.get()))
      moved = type->setParentNULL();
  }
  if (moved.has_value() && !*moved)
    UIStuff::gMessage(QStringLiteral("Konnte den Vorgang nicht durchführen."), QString(), QStringLiteral("Ok"));
  return true;
}

bool MainTreeOfLists::evCellLostFocus(cListbox&, int row, int column)
{
  cModelIDListbox* tree = mHost.TreeListbox();
  const std::optional<cModelID> id = tree->ModelId(row);
  if (!id || !IsTreeTable(id->TableName()))
    return false;
  const std::shared_ptr<cModel> record = cModel::NewInstance(id, false);
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // The right to change the record is checked before the typed name is looked at, so a user
  // without it gets neither the hint about empty names nor a statement.
  if (!record || !user || !user->MayUpdateModel(*record, true))
    return false;
  const QString name = tree->Cell(row, column);
  const QString stored = record->Bezeichnung(false);
  if (name.trimmed().isEmpty()) {
    // An entry without a name could no longer be told apart: the old name comes back.
    tree->setCell(row, column, stored);
    UIStuff::gMessage(QStringLiteral("Bitte einen Namen eingeben: ein Eintrag ohne Namen ist nicht möglich."),
                      QString(), QStringLiteral("Ok"));
    return false;
  }
  // Leaving the editor without a change ends here and writes nothing. The comparison is with the
  // name just loaded from the record, not with the text the cell had when editing began.
  if (name == stored)
    return false;
  return DB::DB_SQLExecute(RenameStatement(*id, name));
}

void MainTreeOfLists::editorGotFocus(QWidget* now)
{
  // The signal comes for each change of focus in the whole application, so anything but a line
  // edit inside the tree is passed over. The widget is null when the focus leaves the application,
  // and the cast then gives null as well.
  auto* editor = qobject_cast<QLineEdit*>(now);
  cModelIDListbox* tree = mTreeList;
  if (!editor || !tree || !tree->isAncestorOf(editor))
    return;
  // After the editor has put its cursor: the whole name is replaced by typing.
  QTimer::singleShot(0, editor, [editor] { editor->selectAll(); });
}

void MainTreeOfLists::AB_Verteiler_AddButtonPressed()
{
  QMenu menu(mHost.TreeBar());
  menu.addAction(NamedPictures::pic_Verteiler(), QStringLiteral("Neuer Verteiler..."));
  QAction* department = menu.addAction(NamedPictures::pic_ressorts_16(), QStringLiteral("Neues Ressort..."));
  QAction* chosen = MenuPresenter::current()->PopUp(menu, QCursor::pos());
  if (!chosen)
    return;
  try {
    // Here the action itself is compared, so the texts may change freely. There are two entries,
    // and whatever is not the department is the list.
    if (chosen == department)
      cModel::CreateNew<cRessort>()->Show();
    else
      cModel::CreateNew<cVerteiler>()->Show();
  } catch (const cUserPermissionViolationException&) {
  }
}

void MainTreeOfLists::AB_Verteiler_RemoveButtonPressed()
{
  cModelIDListbox* tree = mHost.TreeListbox();
  // Counted over all tables of the tree, so a list and a department selected together are turned
  // away too, although each would be the only one of its kind.
  if (tree->ModelIdSelection(true, false).Count() != 1) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Eintrag zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  const QString table = tree->tableNameForRow(tree->ListIndex());
  std::shared_ptr<cModel> record;
  QString question;
  QString explanation;
  if (is(table, cVerteiler::kTableName())) {
    // Search-based lists are included: nothing can be assigned to them, but they can be deleted.
    const std::shared_ptr<cVerteiler> list = getLoadedVerteilerIfExactlyOneSelected(true);
    if (list) {
      question =
        QStringLiteral("Soll der Verteiler ") + list->Bezeichnung(true) + QStringLiteral(" wirklich gelöscht werden?");
      if (list->HasSubs(cVerteiler::kTableName()))
        explanation = QStringLiteral("Die Unterverteiler werden mitgelöscht");
    }
    record = list;
  } else if (is(table, cRessort::kTableName())) {
    const std::shared_ptr<cRessort> department = getLoadedRessortIfExactlyOneSelected();
    if (department)
      question = QStringLiteral("Soll das Ressort ") + department->Bezeichnung(true) +
                 QStringLiteral(" wirklich gelöscht werden?");
    record = department;
  } else if (is(table, cCompanyType::kTableName())) {
    const std::shared_ptr<cCompanyType> type = getLoadedCompanyTypeIfExactlyOneSelected();
    if (type)
      question =
        QStringLiteral("Soll der Firmentyp ") + type->Bezeichnung(true) + QStringLiteral(" wirklich gelöscht werden?");
    record = type;
  }
  // Reached with null when the row's record is gone or its table is none of the three. The
  // question is still empty then, so it must not be asked.
  if (!record)
    return;
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // The right to delete is checked before the question, so nobody is asked to confirm a deletion
  // that would then be refused.
  if (!user || !user->MayDeleteModel(*record, true))
    return;
  if (!UIStuff::gConfirmDestruction(question, explanation, false, QStringLiteral("löschen"),
                                    QStringLiteral("nicht löschen"), mHost.HostWindow()))
    return;
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  work->registerAsDeleted(record);
  if (!work->commit(false))
    UIStuff::gMessage(QStringLiteral("Das Löschen schlug fehl."), QString(), QStringLiteral("Ok"));
}

// Painting and small events ---------------------------------------------------------------------

bool MainTreeOfLists::evCellBackgroundPaint(cModelIDListbox& list, QPainter& g, QSize cell, int row, int)
{
  bool pinned = false;
  if (mSelectedRecordsVerteilerIDs && mSelectedRecordsVerteilerIDs->IsNotEmpty()) {
    // The table is compared before the number, since ids are plain numbers that can occur in
    // several tables: a mark on list 12 must not appear on department 12.
    if (const std::optional<cModelID> id = list.ModelId(row); id && is(id->TableName(), cVerteiler::kTableName()))
      pinned = mSelectedRecordsVerteilerIDs->HasID(id->ID());
  }
  MainTreePainting::PaintBackground(g, cell, pinned, pinned ? NamedPictures::pic_pinred16() : QIcon());
  return true;
}

bool MainTreeOfLists::evCellTextPaint(cListbox&, QPainter& g, QSize cell, int row, int column, int x, int)
{
  if (column != kNameColumn)
    return false;
  const cModelIDListbox& tree = *mHost.TreeListbox();
  MainTreePainting::RowLook look;
  look.text = cellOf(tree, row, kNameColumn);
  look.badge = cellOf(tree, row, kCountColumn);
  look.selected = tree.Selected(row);
  look.top = LBVerteilerRowIsRoot(row);
  look.searchBased = LBVerteilerRowIsQueryVerteiler(row);
  const std::optional<cModelID> id = tree.ModelId(row);
  look.hasRecord = id.has_value();
  if (id && !look.top) {
    // The search comes first, because a search-based list also lies in the lists' table and would
    // otherwise get the plain list's icon. Top rows and company types are left without one.
    if (look.searchBased) {
      look.icon = NamedPictures::pic_find12();
      look.iconSize = NamedPictures::Size(QStringLiteral("pic_find12"));
    } else if (is(id->TableName(), cVerteiler::kTableName()))
      look.icon = NamedPictures::pic_Verteiler();
    else if (is(id->TableName(), cRessort::kTableName()))
      look.icon = NamedPictures::pic_ressorts_16();
  }
  // The row's own drawing starts where the list would put its text, right of the indentation
  // and the folder's triangle.
  const int shift = std::clamp(x - Listbox::kCellMargin, 0, cell.width());
  // Moving the origin does not make the cell narrower, so the width handed on shrinks by the same
  // amount: a cell of 200 with a shift of 30 leaves 170. The clamp keeps the remaining width
  // between 0 and the cell's own, even when the text would start outside the cell.
  g.translate(shift, 0);
  MainTreePainting::PaintText(g, QSize(cell.width() - shift, cell.height()), look);
  return true;
}

bool MainTreeOfLists::evHandlesMouseDown(cModelIDListbox& list, int x, int y)
{
  const int row = list.RowFromXY(x, y);
  // On a top row a press at x = 15 is left to the list, one at x = 16 is claimed. The flag is set
  // anew by each press, so a claim whose release never arrived does not carry over to the next
  // row.
  mMouseDownClaimed = x > kTopRowClickRoom && LBVerteilerRowIsRoot(row);
  return mMouseDownClaimed;
}

void MainTreeOfLists::LbVerteiler_MouseUp() { LBVerteilerDeselectAllQueryVerteilerRows(); }

void MainTreeOfLists::evDoubleClick(cModelIDListbox& list)
{
  // The fixed top entries only hold the others: they have no window of their own to show.
  if (LBVerteilerRowIsRoot(list.ListIndex()))
    return;
  if (const std::optional<cModelID> id = list.ModelId(-2)) {
    // Loading gives null when the record has been deleted since the tree was filled; the double
    // click then does nothing.
    if (const std::shared_ptr<cModel> record = cModel::NewInstance(id, false))
      record->Show();
  }
}

bool MainTreeOfLists::evEditPaste(cModelIDListbox&)
{
  PasteClippedModelIDSelection();
  return true;
}

// Drag, drop, paste, assignment -------------------------------------------------------------------

bool MainTreeOfLists::DragRow(cModelIDListbox& list, QMimeData& data, int row)
{
  const std::optional<cModelID> id = list.ModelId(row);
  if (!id || !IsTreeTable(id->TableName()))
    return false;
  // The text is for targets that only read text. A drop on this tree ignores it and uses the ids
  // remembered by RecordDragStart().
  data.setText(id->stringValue());
  cModelIDSelection dragged;
  dragged.AddModelId(*id);
  RecordDragStart(data, dragged);
  return true;
}

void MainTreeOfLists::RecordDragStart(QMimeData& data, const cModelIDSelection& records)
{
  // The records stay in this object and the drag data carries just a token. IsOwnDrag() needs
  // both, so the records have to remain here until DragEnded().
  mDraggedModelIDs = records;
  mDragToken.Start(data);
}

bool MainTreeOfLists::IsOwnDrag(const QMimeData& data) const { return mDraggedModelIDs && mDragToken.IsOwn(data); }

void MainTreeOfLists::DragEnded()
{
  mDraggedModelIDs.reset();
  mDragToken.End();
}

bool MainTreeOfLists::evRejectsThisDragItem(cModelIDListbox& list, const QMimeData& data, int row)
{
  const std::optional<cModelID> id = list.ModelId(row);
  // A row without a record cannot take anything, so it is refused before the drag is looked at.
  if (!id)
    return true;
  DropRow target;
  target.id = *id;
  target.rootOrSearchBased = LBVerteilerRowIsRoot(row) || LBVerteilerRowIsQueryVerteiler(row);
  // The target's id alone does not tell whether it lies below the dragged entry; that takes the
  // ids of the entries above it.
  target.ancestors = ParentIds(cellOf(list, row, kAncestorsColumn));
  // A drag that did not start here hands over no records, even if some are still remembered, so
  // they are never taken for the content of another drag.
  return RejectsDrop(IsOwnDrag(data) ? mDraggedModelIDs : std::nullopt, target);
}

bool MainTreeOfLists::evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction)
{
  // A drag from elsewhere, and below a row without a record, also count as handled; nothing is
  // assigned.
  if (!IsOwnDrag(data))
    return true;
  const int row = list.mLastDraggedOverRow;
  const std::optional<cModelID> target = list.ModelId(row);
  if (!target)
    return true;
  // Copied because DragEnded() clears the member, which can happen before the queued call runs.
  // The target goes into the call as an id for the same reason: by then its row number may belong
  // to another entry.
  const cModelIDSelection records = *mDraggedModelIDs;
  list.mLastDraggedOverRow = -1;
  list.InvalidateCell(row, -1);
  // Questions run after the drag has ended, on the records named here.
  QMetaObject::invokeMethod(
    this,
    [this, target = *target, records] {
      // The call is made from the event loop, through which Qt does not carry exceptions, so
      // errors are turned into a message here.
      try {
        AssignModelsToModel(target, records);
      } catch (const std::exception& e) {
        UIStuff::gMessage(ExceptionHelpers::Message(e), QString(), QStringLiteral("Ok"));
      }
    },
    Qt::QueuedConnection);
  return true;
}

void MainTreeOfLists::PasteClippedModelIDSelection()
{
  const cModelIDSelection clipped = cClippedModelIDs::Shared();
  if (clipped.IsEmpty()) {
    UIStuff::gMessageWithinParentWindow(QStringLiteral("Die Zwischenablage ist leer."), mHost.HostWindow(), 0);
    return;
  }
  // Each check loads the record, so a search-based list or an entry deleted meanwhile is refused
  // in the same way as an empty selection.
  if (!getLoadedVerteilerIfExactlyOneSelected(false) && !getLoadedRessortIfExactlyOneSelected() &&
      !getLoadedCompanyTypeIfExactlyOneSelected()) {
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Bitte einen Verteiler oder ein Ressorts oder einen Firmentypen zum Einfügen auswählen."),
      mHost.HostWindow(), 0);
    return;
  }
  if (const std::optional<cModelID> target = mHost.TreeListbox()->ModelId(-2))
    AssignModelsToModel(*target, clipped);
}

void MainTreeOfLists::AssignModelsToModel(const cModelID& target, const cModelIDSelection& records)
{
  // A record given to itself is no assignment. This looks at a single record only; among several,
  // the target may be one of them.
  if (records.Count() == 1 && *records.getFirstModelID() == target)
    return;
  const QString table = target.TableName();
  try {
    if (IsTreeTable(table)) {
      // Tree entries are assigned through a command that can be undone. The targets in the other
      // branch change through the record's own methods, and nothing is registered for undo there.
      std::shared_ptr<cUndoableSQLCommand> command;
      if (is(table, cVerteiler::kTableName()))
        command = cVerteiler::NewInstance(target.ID())->CreateUndoableAssignCommand(records, false);
      else if (is(table, cRessort::kTableName()))
        command = loaded(cRessort::NewInstance(target.ID()), target)->CreateUndoableAssignCommand(records, false);
      else
        command = loaded(cCompanyType::NewInstance(target.ID()), target)->CreateUndoableAssignCommand(records, false);
      if (command) {
        if (command->DoCommand()) {
          // Registered only after it has succeeded, so a failed command does not reach the undo
          // stack from here.
          mHost.registerUndoableCommand(command);
          // The marks stand for one record. With a single one assigned they can be renewed at once
          // and show the new membership; after several they are left as they are.
          if (is(table, cVerteiler::kTableName()) && records.Count() == 1) {
            const cModelID first = *records.getFirstModelID();
            setSelectedRecordsVerteilerIDs(cIDList::NewInstanceOfVerteilerIDsForModelID(&first));
            MarkLBVerteilerWithVerteilerIDs();
          }
        } else {
          UIStuff::gMessage(kAssignProblem, QString(), QStringLiteral("Ok"));
        }
      }
    } else {
      const auto watcher = std::make_shared<DeclineWatcher>(UserInterfaceService::current());
      bool assigned = false;
      std::shared_ptr<cModel> changed;
      {
        // The watcher is the current service only within this block, where the questions of a
        // merge or move are asked. The failure message further down goes to the usual service
        // again.
        UserInterfaceService::Scoped watching{watcher};
        const std::shared_ptr<cModel> record = cModel::NewInstance(target, false);
        if (auto* unit = dynamic_cast<cCompanyUnit*>(record.get())) {
          assigned = unit->MergeWithMe(records);
        } else if (auto* company = dynamic_cast<cCompany*>(record.get())) {
          assigned = company->AssignToMe(records);
          changed = record;
        } else if (auto* person = dynamic_cast<cPerson*>(record.get())) {
          const cPerson::AssignResult result = person->AssignToMe(records);
          assigned = result == cPerson::AssignResult::Assigned;
          if (result == cPerson::AssignResult::Declined)
            watcher->markDeclined();
          // Set before it is known whether the assignment worked, which does no harm: the
          // notification below is not reached when assigned is false.
          changed = record;
        } else if (auto* job = dynamic_cast<cJob*>(record.get())) {
          assigned = job->AssignToMe(records);
          if (assigned)
            changed = job->Person();
        } else {
          // The target's record is gone or of a kind that takes nothing. The method ends without a
          // message, and leaving the block puts the usual service back.
          return;
        }
      }
      if (!assigned) {
        // A declined question is the user's answer, not a failure.
        if (!watcher->declined())
          UIStuff::gMessage(kAssignProblem, QString(), QStringLiteral("Ok"));
        return;
      }
      if (changed)
        cCommittedUpdateNotification(changed).Dispatch();
    }
  } catch (const cUserCancelledException&) {
    // Cancelling is the user's own decision, so it ends the assignment without a message and
    // without the refresh below.
    return;
  }
  if (is(table, cRessort::kTableName())) {
    // For a department the CRM list is not loaded again; the assigned records are selected in the
    // rows it already shows.
    mHost.DataListbox()->SelectRows(records);
    return;
  }
  const std::optional<cModelID> shown = mHost.TreeListbox()->ModelId(-2);
  // Only a target that is also the selected tree entry changes what the CRM list should show.
  // After a drop on another entry the list keeps its rows and the focus stays where it is.
  if (shown && *shown == target) {
    LoadDataListbox();
    mHost.DataListbox()->setFocus();
  }
}
