/*
 * Answers the events and commands of the main window's record list: selecting, opening, adding,
 * dropping, cutting, removing, the context menu and the clipboard of list memberships. What
 * "remove" means depends on the entry selected in the tree, so most removals first ask
 * SelectedRessort() or SelectedPlainList(). Undoable changes go through runAndRegister(), which
 * registers a command only after it succeeded, and rows leave the list only after the database
 * change. The tree holds the membership ids of the selected record, which feed both its marks and
 * the cut and copy items. The three connecting methods each work once, however often they are
 * called.
 */
#include "ui/windows/main/CrmDataList.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "db/cNotification.h"
#include "db/cPGDatabase.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companytypes/cCompanyType.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessort.h"
#include "model/verteiler/VerteilerAssignableExtensions.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PointerPosition.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowCommands.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

const QString kOk = QStringLiteral("Ok");

// Ignores case, so "Jobs" and "jobs" name the same table. The overload below serves callers that
// already hold the name.
bool isTable(const cModelID& id, const char* table)
{
  return id.TableName().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

bool isTable(const QString& name, const char* table)
{
  return name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

// The pairs of a dragged record and the row it may be dropped on.
const struct
{
  // Direction counts. A unit may be dropped on a company, but a company on a unit is not listed
  // and so is refused; persons and jobs are listed both ways round.
  const char* dragged;
  const char* target;
} kDropPairs[] = {
  {"companyunits", "companyunits"},
  {"companyunits", "companies"},
  {"companies", "companies"},
  {"personen", "personen"},
  {"personen", "jobs"},
  {"jobs", "personen"},
  {"jobs", "jobs"},
};

void tell(const QString& message) { UIStuff::gMessage(message, QString(), kOk); }

// The menu item for the memberships of the selected records or of the clipboard: "Alle 3
// Verteilerzugehörigkeiten kopieren", "Die Verteilerzugehörigkeit kopieren".
QString membershipsItem(int count, const QString& action)
{
  // Only a count of exactly 1 takes the singular. The callers ask for an item only when the count
  // is above zero, so "Alle 0" never appears.
  return (count == 1 ? QStringLiteral("Die Verteilerzugehörigkeit ")
                     : QStringLiteral("Alle %1 Verteilerzugehörigkeiten ").arg(count)) +
         action;
}

// An item whose command nothing answers yet would do nothing when chosen: it is shown disabled,
// and so is a submenu with nothing left to choose. Items the list answers itself (open, delete,
// rename, information) name no command and stay.
bool disableUnconnectedItems(QMenu& menu, const MainWindowCommands& commands)
{
  // The result tells the caller whether anything in this menu can still be chosen. An empty menu,
  // or one of separators alone, gives false.
  bool anyEnabled = false;
  for (QAction* item : menu.actions()) {
    if (item->isSeparator())
      continue;
    if (QMenu* sub = item->menu()) {
      // Works depth first: the submenu is checked before its own entry is switched, so one enabled
      // item deep inside keeps the whole path to it open.
      item->setEnabled(disableUnconnectedItems(*sub, commands));
    } else {
      const MainWindowCommands::Request request =
        MainWindowCommands::Find(MainWindowCommands::CommandOfMenuItem(*item));
      if (request != MainWindowCommands::Request::None && !commands.IsConnected(request))
        item->setEnabled(false);
    }
    anyEnabled = anyEnabled || item->isEnabled();
  }
  return anyEnabled;
}

// Asks before a membership is taken away, with the buttons of every such question.
bool confirmRemoval(const QString& question)
{
  return UIStuff::gConfirmDestruction(question, QString(), false, QStringLiteral("löschen"),
                                      QStringLiteral("nicht löschen"));
}

// The record of the highlighted row, loaded anew; says so when it is gone.
std::shared_ptr<cModel> highlightedRecord(const std::optional<cModelID>& id)
{
  // No highlighted row and a record deleted meanwhile both end as null with the same message, so
  // callers only need to return.
  std::shared_ptr<cModel> record = id ? cModel::NewInstance(id, false) : nullptr;
  if (!record)
    tell(QStringLiteral("Konnte den Datensatz nicht mehr finden."));
  return record;
}

// Takes one record out of a list or a department; says so when that failed.
bool removeOne(const cModelID& id, const std::function<bool(const cModelIDSelection&)>& remove)
{
  // Lists and departments take a selection, not a single id, so the record is wrapped in a
  // selection of one. The callback lets both share the failure message.
  cModelIDSelection one;
  one.AddModelId(id);
  if (remove(one))
    return true;
  tell(QStringLiteral("Das Löschen schlug fehl."));
  return false;
}

}  // namespace

// The host window becomes the QObject parent and deletes this object with itself. The host is kept
// as a reference and must outlive it.
CrmDataList::CrmDataList(IF_MainWindowHost& host) : QObject(host.HostWindow()), mHost(host) {}

// Connections -----------------------------------------------------------------------------------

void CrmDataList::installOnDataList()
{
  // exchange() sets the flag and returns its old value in one step, so the first call goes on and
  // later ones return. A second run would connect the signals twice, and every selection change
  // would be handled twice.
  if (std::exchange(mInstalled, true))
    return;
  cModelIDListbox* list = mHost.DataListbox();
  list->setModelIDHost(this);
  connectGuarded(list, &Listbox::Change, this, [this] { SelectionChanged(); });
  // Paste and delete are offered where they can act; the handlers tell why when the tree has no
  // entry to act on.
  MenuHandlers::AddEnabler(list, [this] {
    // Both menu items are looked up each time the enabler runs and may be missing, hence the null
    // checks.
    if (MenuItem* paste = MenuBars::FindItem(MenuBars::MainMenuBar(), QStringLiteral("EditPaste")))
      paste->SetEnabled(cClippedModelIDs::Shared().IsNotEmpty());
    if (MenuItem* remove = MenuBars::EditDelete())
      remove->SetEnabled(mHost.DataListbox()->SelCount() > 0);
  });
}

void CrmDataList::connectDataBar()
{
  if (std::exchange(mBarConnected, true))
    return;
  ActionBar* bar = mHost.DataBar();
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
  // Insert and Delete in the list reach the bar's buttons.
  mHost.DataListbox()->setActionBar(bar);
  // The bar's remove button goes to DeleteRecord(), which may offer to delete the record itself.
  // The menu's delete command goes to evEditDelete() and only takes records off the tree entry.
  connectGuarded(bar, &ActionBar::AddButtonPressed, this, [this] { AddButtonPressed(); });
  connectGuarded(bar, &ActionBar::RemoveButtonPressed, this, [this] { DeleteRecord(); });
}

// State --------------------------------------------------------------------------------------------

const cIDList& CrmDataList::SelectedRecordsVerteilerIDs() { return mHost.Tree().SelectedRecordsVerteilerIDs(); }

// Creates an empty list on first use, so callers can ask for IsEmpty() or Count() without testing
// whether anything was ever copied.
const cIDList& CrmDataList::ClippedVerteilerIDs()
{
  if (!mClippedVerteilerIds)
    mClippedVerteilerIds = cIDList(cTable(cVerteiler::kTableName()));
  return *mClippedVerteilerIds;
}

// No value leaves the clipboard as it was, while an empty list replaces its content. The clone
// keeps the clipboard independent of the list passed in, since the selected record's ids change
// with the next selection.
void CrmDataList::setClippedVerteilerIDs(const std::optional<cIDList>& ids)
{
  if (ids)
    mClippedVerteilerIds = ids->Clone();
}

cModelIDSelection CrmDataList::selectedRecords() const { return mHost.DataListbox()->ModelIdSelection(true, false); }

// Reads the memberships from the database again and stores them before marking, because the
// marking call takes no ids and works from what the tree holds.
void CrmDataList::renewMarksFor(const cModelID& record)
{
  mHost.Tree().setSelectedRecordsVerteilerIDs(cIDList::NewInstanceOfVerteilerIDsForModelID(&record));
  mHost.Tree().MarkLBVerteilerWithVerteilerIDs();
}

// Empties the stored ids as well as the marks. The context menu counts those ids, so it then
// offers no cutting or copying of memberships.
void CrmDataList::clearMarks()
{
  mHost.Tree().setSelectedRecordsVerteilerIDs(cIDList(cTable(cVerteiler::kTableName())));
  mHost.Tree().RemoveLBVerteilerMarks();
}

void CrmDataList::removeRowsOf(const cModelIDSelection& records) { removeRowsOf(*mHost.DataListbox(), records); }

// Removes every row that shows one of the records. Row numbers are all collected first, because
// each removal moves the rows below it up.
void CrmDataList::removeRowsOf(cModelIDListbox& from, const cModelIDSelection& records)
{
  cModelIDListbox* list = &from;
  std::vector<int> rows;
  for (const cModelID& id : records.Values()) {
    // One record can stand in several rows, so the search resumes just after each hit until a
    // negative row says there are no more.
    for (int row = list->getRowForModelId(id); row >= 0; row = list->getRowForModelId(id, row + 1))
      rows.push_back(row);
  }
  // An id occurring twice in the selection yields its rows twice, and unique() only drops
  // neighbours, hence the sort. Removal then runs from the bottom: with rows 2 and 5, taking 5
  // first leaves 2 in place, whereas taking 2 first would turn 5 into 4.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    list->RemoveRow(*row);
}

void CrmDataList::reloadDataList()
{
  if (cRecordSetDisplayer* displayer = mHost.DataListbox()->RecordSetDisplayer())
    displayer->Reload();
}

// False stands for both a missing command and a failed one. Callers that must stay silent when no
// command was made therefore test for null before calling. Registering only after DoCommand()
// succeeded keeps Undo from reversing something that never happened.
bool CrmDataList::runAndRegister(const std::shared_ptr<cUndoableSQLCommand>& command)
{
  if (!command || !command->DoCommand())
    return false;
  mHost.registerUndoableCommand(command);
  return true;
}

// Tree selection -----------------------------------------------------------------------------------

std::shared_ptr<cVerteiler> CrmDataList::SelectedPlainList() const
{
  // Null covers every case in which entries cannot be taken off: not exactly one list selected, a
  // list deleted meanwhile, another type of list, or a fixed root. Callers need no further test.
  std::shared_ptr<cVerteiler> list;
  try {
    list = mHost.Tree().getLoadedVerteilerIfExactlyOneSelected(false);
  } catch (const cRecordNotFoundException&) {
    return nullptr;
  }
  // The fixed roots take no entries either.
  if (!list || list->TypId() != 1 || list->Id().getAsInteger() <= cVerteiler::kPlainRootId)
    return nullptr;
  return list;
}

// The root stands for the whole classification and is no department, so selecting it counts as
// selecting none.
std::shared_ptr<cRessort> CrmDataList::SelectedRessort() const
{
  const std::shared_ptr<cRessort> department = mHost.Tree().getLoadedRessortIfExactlyOneSelected();
  if (!department || department->Id().getAsInteger() == cClassificationNode::kRootId)
    return nullptr;
  return department;
}

std::shared_ptr<cCompanyType> CrmDataList::SelectedCompanyType() const
{
  try {
    // A type deleted by someone else since the tree was filled counts as not selected.
    return mHost.Tree().getLoadedCompanyTypeIfExactlyOneSelected();
  } catch (const cRecordNotFoundException&) {
    return nullptr;
  }
}

// Selection, opening, adding ------------------------------------------------------------------------

void CrmDataList::SelectionChanged()
{
  // Marks belong to a single record, so none and several selected rows both clear them at once.
  // With one row the timer is started; starting a running QTimer restarts it, so moving quickly
  // through the rows puts the query off until the selection rests.
  if (mHost.DataListbox()->SelCount() == 1) {
    // The membership query runs after the selection event has returned.
    mHost.TreeMarkTimer()->start();
    return;
  }
  clearMarks();
}

void CrmDataList::evOpen(cListbox& list)
{
  // The event comes with the general list box type. The cast limits the hover setting to lists
  // that hold records and skips others.
  if (auto* records = qobject_cast<cModelIDListbox*>(&list))
    records->mSupportsHoverOverHighlight = true;
}

void CrmDataList::evAllRowsDeleted(cListbox&) { clearMarks(); }

IF_TextDisplayer* CrmDataList::evGetNumOfEntriesDisplayer(cListbox&) { return mHost.DataBar(); }

bool CrmDataList::evHandlerefreshNumOfDisplayedRows(cListbox&)
{
  mHost.UpdateNumOfEntriesDisplayer(mHost.DataListbox());
  mHost.EnableToolbarButtons();
  return true;
}

void CrmDataList::evDoubleClick(cModelIDListbox&) { OpenSelectedRecord(); }

// Opens the highlighted record and passes along the ids of all rows, not just the selected ones,
// so the opened window can navigate through the whole list. The wait cursor covers loading and
// showing.
void CrmDataList::OpenSelectedRecord()
{
  const std::optional<cModelID> id = mHost.DataListbox()->ModelId(-2);
  if (!id)
    return;
  const std::vector<cModelID> all = mHost.DataListbox()->ModelIDs();
  const QList<cModelID> navigation(all.begin(), all.end());
  const std::optional<Qt::CursorShape> before = ApplicationCursor::current();
  ApplicationCursor::set(Qt::WaitCursor);
  try {
    // Loaded afresh: a record deleted by someone else meanwhile is told, not shown from memory.
    const std::shared_ptr<cModel> record = cModel::NewInstance(id, false);
    // Thrown so that a null result and a not-found error raised while loading or showing end in
    // the same handler.
    if (!record)
      throw cRecordNotFoundException(id->stringValue());
    record->Show(nullptr, false, navigation);
  } catch (const cRecordNotFoundException&) {
    // Reset before the message, so that the user does not face a message box under a wait cursor.
    ApplicationCursor::set(std::nullopt);
    tell(QStringLiteral("Der Datensatz wurde in der Zwischenzeit gelöscht."));
    return;
  } catch (...) {
    // Errors of other kinds pass on to the caller, but the cursor must be put back first or the
    // application would stay in its waiting state.
    ApplicationCursor::set(before);
    throw;
  }
  ApplicationCursor::set(before);
}

void CrmDataList::AddButtonPressed()
{
  QMenu menu(mHost.HostWindow());
  menu.addAction(NamedPictures::pic_Person16(), QStringLiteral("Neue Person..."));
  menu.addAction(NamedPictures::pic_Company16(), QStringLiteral("Neue Firma..."));
  const QAction* chosen = MenuPresenter::current()->PopUp(menu, PointerPosition::current()->Global());
  if (!chosen)
    return;
  try {
    // The choice is recognised by its caption, so this text must equal the one given to the menu
    // above. If only one of them were changed, choosing a person would fall through to the
    // company.
    if (chosen->text() == QStringLiteral("Neue Person..."))
      cModel::CreateNew<cPerson>()->Show();
    else
      cModel::CreateNew<cCompany>()->Show();
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
  }
}

// Drag and drop ---------------------------------------------------------------------------------

bool CrmDataList::DropAllowed(const cModelIDSelection& dragged, const std::optional<cModelID>& target)
{
  // Merging or assigning works with one dragged record and a row that has a record. Several
  // dragged records, or a place below the last row, are refused here.
  if (dragged.Count() != 1 || !target)
    return false;
  const std::vector<cModelID> values = dragged.Values();
  const cModelID& one = values.back();
  for (const auto& pair : kDropPairs) {
    if (isTable(one, pair.dragged) && isTable(*target, pair.target))
      return true;
  }
  return false;
}

bool CrmDataList::evRejectsThisDragItem(cModelIDListbox& list, const QMimeData& data, int row)
{
  // Only a drag of this window's records: one from elsewhere merges nothing here.
  if (!mHost.Tree().IsOwnDrag(data))
    return true;
  // The dragged ids are dereferenced without a test and rely on the own-drag check above. A row
  // without a record gives an empty target, which DropAllowed() refuses.
  return !DropAllowed(*mHost.Tree().DraggedModelIDs(), list.ModelId(row));
}

bool CrmDataList::evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction)
{
  // The row under the pointer now, judged again: not the last row the drag lit up.
  const int row = list.getRowFromCurMousePosition();
  // The highlight is taken back before any of the returns below, so the lit row is repainted
  // whether or not the drop is accepted.
  const int lit = list.mLastDraggedOverRow;
  list.mLastDraggedOverRow = -1;
  list.InvalidateCell(lit, -1);
  // A drag that went over the tree was meant for the tree.
  if (mHost.Tree().DragItemHasHoveredOverVerteilerListbox())
    return true;
  if (!ListBoxExtensions::IsPopulatedRow(list, row) || evRejectsThisDragItem(list, data, row))
    return true;
  // Neither dereference needs a test of its own: evRejectsThisDragItem() has just refused foreign
  // drags and rows without a record. Both values are copied, because the queued call runs after
  // the drag and its data may be gone.
  const cModelID target = *list.ModelId(row);
  const cModelIDSelection dragged = *mHost.Tree().DraggedModelIDs();
  // The questions come after the drag has ended, and work on the records named here.
  QMetaObject::invokeMethod(
    this,
    [this, target, dragged] {
      // The call runs from the event loop, where no caller of this class is left to catch anything
      // and Qt does not support exceptions passing through. Errors therefore end here as a
      // message.
      try {
        mHost.Tree().AssignModelsToModel(target, dragged);
      } catch (const std::exception& e) {
        tell(ExceptionHelpers::Message(e));
      }
    },
    Qt::QueuedConnection);
  return true;
}

// Edit commands -----------------------------------------------------------------------------------

bool CrmDataList::evEditCopy(cModelIDListbox& list)
{
  // Without the focus the answer is false, whereas evEditCut() answers true in the same case. With
  // the focus but no selection, the clipboard keeps its content.
  if (QApplication::focusWidget() != &list)
    return false;
  if (list.SelCount() > 0)
    mHost.CopyHighlightedRowsToClipboard(&list);
  return true;
}

bool CrmDataList::evEditCut(cModelIDListbox& list)
{
  if (QApplication::focusWidget() != &list)
    return true;
  if (list.SelCount() == 0)
    return true;
  // Copying comes first because a successful removal takes the rows away. When the removal is
  // refused, the records are still on the clipboard.
  mHost.CopyHighlightedRowsToClipboard(&list);
  RemoveSelectionFromTreeEntry();
  return true;
}

bool CrmDataList::evEditPaste(cModelIDListbox&)
{
  mHost.Tree().PasteClippedModelIDSelection();
  return true;
}

bool CrmDataList::evEditDelete(cModelIDListbox&)
{
  if (mHost.DataListbox()->SelCount() > 0)
    RemoveSelectionFromTreeEntry();
  return true;
}

// Returns false in every case, so that RemoveSelectionFromTreeEntry() can tell the user and report
// failure in one statement.
bool CrmDataList::tellCannotRemove()
{
  tell(
    QStringLiteral("Die Datensätze können nur aus einem Verteiler oder einem Ressort entfernt werden. Bitte im "
                   "Baum links genau einen Verteiler oder ein Ressort auswählen."));
  return false;
}

// Takes the selected records off the department or plain list selected in the tree; the records
// themselves stay. True is returned only when the database change succeeded and the rows were
// removed. A company type is refused like any other entry.
bool CrmDataList::RemoveSelectionFromTreeEntry()
{
  // Taken before anything runs and used twice: to build the command and to find the rows to remove
  // afterwards.
  const cModelIDSelection records = selectedRecords();
  if (records.IsEmpty())
    return false;
  std::shared_ptr<cUndoableSQLCommand> command;
  if (const auto department = SelectedRessort()) {
    command = department->CreateUndoableDeleteCommand(records);
  } else if (const auto list = SelectedPlainList()) {
    command = list->CreateUndoableDeleteCommand(records, false);
  } else if (SelectedCompanyType()) {
    // A unit keeps its company's type; nothing here can take it away.
    return tellCannotRemove();
  } else {
    return tellCannotRemove();
  }
  if (!command) {
    // Refused for want of a right (the user has been told), or nothing of it was on the entry.
    return false;
  }
  if (!runAndRegister(command)) {
    tell(QStringLiteral("Die Löschung schlug fehl"));
    return false;
  }
  removeRowsOf(records);
  return true;
}

// Removing through the bar ------------------------------------------------------------------------

void CrmDataList::DeleteRecord()
{
  // The button acts on the record list, so it does nothing while another page is shown.
  if (mHost.CurrentPage() != IF_MainWindowHost::kPageCRM)
    return;
  cModelIDListbox* data = mHost.DataListbox();
  if (data->SelCount() == 0) {
    tell(QStringLiteral("Bitte erst einen Datensatz zum Löschen auswählen."));
    return;
  }
  // The order decides what is deleted. A plain list or department selected in the tree comes first
  // and accepts several rows. Only when neither is selected does the request concern the record
  // itself, and then just one at a time.
  if (const auto list = SelectedPlainList()) {
    DeleteFromVerteiler(*list);
    return;
  }
  if (const auto department = SelectedRessort()) {
    DeleteFromRessort(*department);
    return;
  }
  if (data->SelCount() > 1) {
    tell(QStringLiteral("Bitte nur einen Datensatz zum Löschen auswählen."));
    return;
  }
  if (const std::shared_ptr<cModel> record = cModel::NewInstance(data->ModelId(-2), false))
    record->Delete(true);
}

// Several selected rows are taken off the list by one undoable command. For a single row the user
// chooses from a menu, since the record itself, the person behind a job or merely the membership
// may be meant.
void CrmDataList::DeleteFromVerteiler(cVerteiler& list)
{
  const cModelIDSelection records = selectedRecords();
  if (mHost.DataListbox()->SelCount() > 1) {
    const std::shared_ptr<cUndoableSQLCommand> command = list.CreateUndoableDeleteCommand(records, true);
    if (!command)
      return;
    // Run at once and kept for Undo only once the entries are really gone.
    if (!runAndRegister(command)) {
      tell(QStringLiteral("Das Löschen schlug fehl."));
      return;
    }
    removeRowsOf(records);
    return;
  }
  const std::optional<cModelID> id = mHost.DataListbox()->ModelId(-2);
  const std::shared_ptr<cModel> record = highlightedRecord(id);
  if (!record)
    return;
  QMenu menu(mHost.HostWindow());
  // Pointers are kept for the record and person items only. The third item, added last, is what
  // remains when the choice is neither of them.
  QAction* deleteRecord = menu.addAction(record->Bezeichnung(true) + QStringLiteral(" löschen"));
  QAction* deletePerson = nullptr;
  std::shared_ptr<cPerson> person;
  if (auto job = std::dynamic_pointer_cast<cJob>(record)) {
    person = job->Person();
    if (person)
      deletePerson = menu.addAction(person->BezeichnungWithTable() + QStringLiteral(" ganz löschen"));
  }
  menu.addAction(record->BezeichnungWithTable() + QStringLiteral(" aus Verteiler ") + list.Bezeichnung(true) +
                 QStringLiteral(" löschen"));
  const QAction* chosen = MenuPresenter::current()->PopUp(menu, PointerPosition::current()->Global());
  if (!chosen)
    return;
  if (chosen == deleteRecord) {
    record->Delete(true);
    return;
  }
  // deletePerson stays null when the row is no job or the job has no person. As chosen is known
  // not to be null here, the comparison cannot match by accident, and person is set whenever it
  // does match.
  if (chosen == deletePerson) {
    person->Delete(true);
    return;
  }
  if (!confirmRemoval(QStringLiteral("Soll der ") + record->TableName() + QStringLiteral("-Datensatz ") +
                      record->Bezeichnung(true) + QStringLiteral(" wirklich aus dem Verteiler ") +
                      list.Bezeichnung(true) + QStringLiteral(" gelöscht werden?")))
    return;
  // This path calls the list directly and registers no command for Undo, which is why it asked
  // beforehand. The marks are read again, since the record has left one of its lists.
  if (removeOne(*id, [&](const cModelIDSelection& one) { return list.Delete(one); }))
    renewMarksFor(*id);
}

// Like the removal from a list, but both paths call the department directly after a question, and
// neither registers a command here. With three rows the question starts "Sollen für die 3
// Datensätze wirklich das Ressort".
void CrmDataList::DeleteFromRessort(cRessort& department)
{
  const cModelIDSelection records = selectedRecords();
  const int selected = mHost.DataListbox()->SelCount();
  if (selected > 1) {
    if (!confirmRemoval(QStringLiteral("Sollen für die ") + QString::number(selected) +
                        QStringLiteral(" Datensätze wirklich das Ressort ") + department.Bezeichnung(true) +
                        QStringLiteral(" gelöscht werden?")))
      return;
    if (!department.Delete(records)) {
      tell(QStringLiteral("Das Löschen schlug fehl."));
      return;
    }
    removeRowsOf(records);
    return;
  }
  const std::optional<cModelID> id = mHost.DataListbox()->ModelId(-2);
  const std::shared_ptr<cModel> record = highlightedRecord(id);
  if (!record)
    return;
  QMenu menu(mHost.HostWindow());
  QAction* deleteRecord = menu.addAction(record->Bezeichnung(true) + QStringLiteral(" löschen"));
  menu.addAction(QStringLiteral("Ressort ") + department.Bezeichnung(true) + QStringLiteral(" für ") +
                 record->Bezeichnung(true) + QStringLiteral(" löschen"));
  const QAction* chosen = MenuPresenter::current()->PopUp(menu, PointerPosition::current()->Global());
  if (!chosen)
    return;
  // Any other choice can only be the second item, the removal of the department from this record,
  // and goes on to the question below.
  if (chosen == deleteRecord) {
    record->Delete(true);
    return;
  }
  if (!confirmRemoval(QStringLiteral("Soll für den ") + record->TableName() + QStringLiteral("-Datensatz ") +
                      record->Bezeichnung(true) + QStringLiteral(" wirklich das Ressort ") +
                      department.Bezeichnung(true) + QStringLiteral(" gelöscht werden?")))
    return;
  removeOne(*id, [&](const cModelIDSelection& one) { return department.Delete(one); });
}

// Membership clipboard ------------------------------------------------------------------------------

void CrmDataList::CopyVerteilerIds() { setClippedVerteilerIDs(SelectedRecordsVerteilerIDs()); }

// Copies first and deletes afterwards, so the ids are on the clipboard before they disappear from
// the record. A record without memberships leaves an empty clipboard and runs no command; a failed
// deletion leaves the marks standing.
void CrmDataList::CutVerteilerIds()
{
  CopyVerteilerIds();
  if (ClippedVerteilerIDs().IsEmpty())
    return;
  const std::shared_ptr<cModel> record = cModel::NewInstance(mHost.DataListbox()->ModelId(-2), false);
  if (!record)
    return;
  if (!runAndRegister(VerteilerAssignableExtensions::DeleteFromVerteiler(record.get())))
    return;
  clearMarks();
}

// The clipboard is not emptied, so the same memberships can be pasted into one record after
// another.
void CrmDataList::PasteClippedVerteilerIds()
{
  if (ClippedVerteilerIDs().IsEmpty()) {
    UIStuff::gMessageWithinParentWindow(QStringLiteral("Die Zwischenablage enthält keine Verteiler."),
                                        mHost.HostWindow(), 0);
    return;
  }
  const std::optional<cModelID> id = mHost.DataListbox()->ModelId(-2);
  if (!id) {
    UIStuff::gMessageWithinParentWindow(QStringLiteral("Bitte einen Datensatz zum Einfügen der Verteiler auswählen."),
                                        mHost.HostWindow(), 0);
    return;
  }
  const std::shared_ptr<cModel> record = cModel::NewInstance(id, false);
  if (!record)
    return;
  if (!runAndRegister(VerteilerAssignableExtensions::AssignToVerteiler(record.get(), ClippedVerteilerIDs())))
    return;
  // Read from the database and not taken from the clipboard, because the record may have belonged
  // to other lists before.
  renewMarksFor(*id);
}

// Context menu --------------------------------------------------------------------------------------

void CrmDataList::evAppendAdditionalMenuItems(cModelIDListbox& list, QMenu& menu, const std::shared_ptr<cModel>& record)
{
  // The tag stored in the item's data names its command, while the caption is for the user only. A
  // null icon selects the addAction() overload without one.
  const auto add = [](QMenu& into, const QIcon& icon, const QString& text, const QString& tag) {
    QAction* item = icon.isNull() ? into.addAction(text) : into.addAction(icon, text);
    item->setData(tag);
    return item;
  };
  if (const auto department = SelectedRessort(); department && list.SelCount() > 0)
    add(menu, QIcon(), QStringLiteral("Ressorts ") + department->Bezeichnung(true) + QStringLiteral(" löschen"),
        QStringLiteral("deleteressorts"));
  if (const auto plain = SelectedPlainList()) {
    add(menu, NamedPictures::pic_trashCan16(),
        QStringLiteral("Aus Verteiler \"") + plain->Bezeichnung(true) + QStringLiteral("\" löschen"),
        QStringLiteral("deleteverteiler"));
    if (auto job = std::dynamic_pointer_cast<cJob>(record)) {
      const std::shared_ptr<cPerson> person = job->Person();
      const std::shared_ptr<cJobSelection> jobs = person ? person->Jobs() : nullptr;
      const std::vector<std::shared_ptr<cJob>> all = jobs ? jobs->Jobs() : std::vector<std::shared_ptr<cJob>>();
      // With a single job there is nothing to swap in, so the submenu appears only from two jobs
      // on. The clicked job is skipped below, which still leaves at least one entry.
      if (all.size() > 1) {
        QMenu* replace = menu.addMenu(NamedPictures::pic_Exchange16(), QStringLiteral(" In Verteiler ersetzen..."));
        const cID clicked = job->Id();
        for (const std::shared_ptr<cJob>& other : all) {
          if (other->Id().getAsInteger() == clicked.getAsInteger())
            continue;
          // The tag carries all three ids, so the command needs no selection later. For list 12,
          // clicked job 40 and other job 57 it reads "replaceInVT:12:40:57"; ParseJobReplacement()
          // takes it apart again.
          add(*replace, QIcon(), other->Bezeichnung(true),
              QStringLiteral("replaceInVT:%1:%2:%3")
                .arg(plain->Id().getAsInteger())
                .arg(clicked.getAsInteger())
                .arg(other->Id().getAsInteger()));
        }
      }
    }
  }
  add(menu, NamedPictures::pic_iCal16(), QStringLiteral("Aufgabe im Kalender erstellen..."),
      QStringLiteral("createTask"));
  // Cutting and copying depend on the memberships of the selected record, pasting below on the
  // clipboard. Either can be offered without the other.
  if (const int memberships = SelectedRecordsVerteilerIDs().Count(); memberships > 0) {
    add(menu, NamedPictures::pic_Cut16(), membershipsItem(memberships, QStringLiteral("ausschneiden")),
        QStringLiteral("cutverteiler"));
    add(menu, NamedPictures::pic_copy16(), membershipsItem(memberships, QStringLiteral("kopieren")),
        QStringLiteral("copyverteiler"));
  }
  if (const int clipped = ClippedVerteilerIDs().Count(); clipped > 0)
    add(menu, NamedPictures::pic_paste16(), membershipsItem(clipped, QStringLiteral("einfügen")),
        QStringLiteral("pasteverteiler"));
  // The record is dereferenced here, so the caller must pass one. Rights and the person behind a
  // job make sense for these two tables only.
  if (isTable(record->TableName(), "jobs") || isTable(record->TableName(), "personen")) {
    // Administrators' work is offered to administrators only.
    if (const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current(); user && user->IsAdministrator())
      add(menu, NamedPictures::pic_lock16(), QStringLiteral("RV-Benutzerrechte bearbeiten..."),
          QStringLiteral("Editpermissions"));
    if (auto job = std::dynamic_pointer_cast<cJob>(record)) {
      if (const std::shared_ptr<cPerson> person = job->Person())
        add(menu, NamedPictures::pic_trashCan16(), person->BezeichnungWithTable() + QStringLiteral(" löschen..."),
            QStringLiteral("deletejobsperson"));
    }
  }
  // Must stay the last step: it looks at the items present now, including those that were in the
  // menu before this method, and an item added afterwards would not be checked.
  disableUnconnectedItems(menu, mHost.Commands());
}

bool CrmDataList::evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item,
                                                    const std::shared_ptr<cModel>& record)
{
  // Nothing is decided here. The item is turned into its command text, and the host passes it to
  // the handlers set up in connectCommands().
  mHost.HandleCommand(MainWindowCommands::CommandOfMenuItem(item), record);
  return true;
}

// Commands ---------------------------------------------------------------------------------------

void CrmDataList::connectCommands()
{
  // Each handler captures this object, so it must exist for as long as commands can arrive. They
  // answer true even when there was nothing to do; only UndoableRemoveFromVerteiler answers false,
  // when no plain list is selected.
  if (std::exchange(mCommandsConnected, true))
    return;
  using Request = MainWindowCommands::Request;
  MainWindowCommands& commands = mHost.Commands();
  commands.Connect(Request::RemoveFromRessort, [this](const QString&, const std::shared_ptr<cModel>&) {
    // The test repeats one made inside RemoveSelectionFromTreeEntry() on purpose: a department
    // command must not take records off a plain list, nor bring up the message about selecting an
    // entry.
    if (SelectedRessort() && mHost.DataListbox()->SelCount() > 0)
      RemoveSelectionFromTreeEntry();
    return true;
  });
  commands.Connect(Request::RemoveFromVerteiler, [this](const QString&, const std::shared_ptr<cModel>&) {
    if (SelectedPlainList() && mHost.DataListbox()->SelCount() > 0)
      RemoveSelectionFromTreeEntry();
    return true;
  });
  commands.Connect(Request::ShowModule, [this](const QString& command, const std::shared_ptr<cModel>&) {
    mHost.HandleShowHideModulRequest(command);
    return true;
  });
  commands.Connect(Request::CutVerteiler, [this](const QString&, const std::shared_ptr<cModel>&) {
    CutVerteilerIds();
    return true;
  });
  commands.Connect(Request::CopyVerteiler, [this](const QString&, const std::shared_ptr<cModel>&) {
    CopyVerteilerIds();
    return true;
  });
  commands.Connect(Request::PasteVerteiler, [this](const QString&, const std::shared_ptr<cModel>&) {
    PasteClippedVerteilerIds();
    return true;
  });
  commands.Connect(Request::DeleteInSentHistory, [this](const QString&, const std::shared_ptr<cModel>& record) {
    if (!record)
      return true;
    // Captured before the deletion, and from the sent-history list instead of the data list, so
    // that the matching rows are removed from the list the command came from.
    const cModelIDSelection shown = mHost.SentHistoryListbox()->ModelIdSelection(true, false);
    if (record->Delete(true))
      removeRowsOf(*mHost.SentHistoryListbox(), shown);
    return true;
  });
  commands.Connect(Request::DeleteJob, [this](const QString&, const std::shared_ptr<cModel>& record) {
    auto job = std::dynamic_pointer_cast<cJob>(record);
    if (!job)
      return true;
    // Declining the question is no failure: only a deletion that was tried and failed is told.
    if (!job->DeletionConfirmedByUser())
      return true;
    const cModelIDSelection records = selectedRecords();
    if (job->Delete(false))
      removeRowsOf(records);
    else
      tell(QStringLiteral("Die Löschung schlug fehl."));
    return true;
  });
  commands.Connect(Request::DeleteJobsPerson, [this](const QString&, const std::shared_ptr<cModel>& record) {
    auto job = std::dynamic_pointer_cast<cJob>(record);
    // A record that is no job and a job without a person both lead to null and end the command
    // quietly.
    const std::shared_ptr<cPerson> person = job ? job->Person() : nullptr;
    if (!person)
      return true;
    if (!person->DeletionConfirmedByUser())
      return true;
    const cModelIDSelection records = selectedRecords();
    if (person->Delete(false))
      removeRowsOf(records);
    else
      tell(QStringLiteral("Die Löschung schlug fehl"));
    return true;
  });
  commands.Connect(Request::UndoableRemoveFromVerteiler, [this](const QString&, const std::shared_ptr<cModel>&) {
    const auto list = SelectedPlainList();
    if (!list)
      return false;
    const cModelIDSelection records = selectedRecords();
    const std::shared_ptr<cUndoableSQLCommand> command = list->CreateUndoableDeleteCommand(records, true);
    // No command means there is nothing to run, so no failure is reported. Only a command that was
    // made and then failed brings the message.
    if (!command)
      return true;
    if (!runAndRegister(command)) {
      tell(QStringLiteral("Das Löschen schlug fehl."));
      return true;
    }
    removeRowsOf(records);
    return true;
  });
  commands.Connect(Request::ReplaceJobInVerteiler, [this](const QString& command, const std::shared_ptr<cModel>&) {
    // A command text that does not parse into the three ids changes nothing.
    const std::optional<MainWindowCommands::JobReplacement> replacement =
      MainWindowCommands::ParseJobReplacement(command);
    if (!replacement)
      return true;
    // The values go as parameters, never into the statement's text.
    const bool replaced =
      DB::getUserConnection(true, true)
        ->sqlExecute(QStringLiteral("select * from f_verteiler_replace_job($1::integer, $2::integer, $3::integer)"),
                     {QString::number(replacement->list), QString::number(replacement->job),
                      QString::number(replacement->otherJob)});
    // The replacement happens inside the database, so the list cannot know which rows changed and
    // is loaded again. A failed statement leaves it as it is.
    if (replaced)
      reloadDataList();
    return true;
  });
}
