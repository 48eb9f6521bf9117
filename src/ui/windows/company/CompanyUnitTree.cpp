/*
 * Shows the company's units as a tree and turns the add and remove buttons, the context menu and
 * drag and drop into changes of those units. Three things must stay in step: the rows of the list,
 * the company's CompanyUnits(true) with the window's own objects, and the window's unit of work.
 * Rows hold model ids, and unitFor leads from an id back to the object. Adding and removing wait
 * for the window's save, while making a location and dropping a unit on another are written at
 * once, after which the tree is reloaded.
 */
#include "ui/windows/company/CompanyUnitTree.h"

#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/companies/CompanyUnitTypes.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/jobs/cJobSelection.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/RecordDragText.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/CompanyUnitFields.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {
// The menu texts also identify the choice: the handlers compare the chosen item's text with these
// constants, so texts offered in the same menu must differ.
const QString kNewLocation = QStringLiteral("Neuen Standort anlegen");
const QString kNewDepartment = QStringLiteral("Neue Abteilung anlegen");
const QString kMakeLocation = QStringLiteral("Als Standort führen");
// The context menu item contains the unit's name, as in "Neue Abteilung unter Einkauf anlegen", so
// it is recognised by this beginning rather than by its whole text.
const QString kNewDepartmentPrefix = QStringLiteral("Neue Abteilung ");
const QString kNoUnitToRemove = QStringLiteral("Bitte erst eine Abteilung zum Löschen auswählen.");
const QString kLastLocation =
  QStringLiteral("Dieser Standort kann nicht gelöscht werden, weil jede Firma mind. einen Standort haben muss.");
const QString kDragFormat = QStringLiteral("application/x-relavo-company-unit-drag");

QString quoted(const QString& name) { return QStringLiteral("„") + name + QStringLiteral("“"); }

QString counted(qint64 n) { return IntegerExtensions::stringValueWithThousandsDelimiters(n); }
}  // namespace

// The window is the parent and deletes the object; the caller must not.
CompanyUnitTree* CompanyUnitTree::Attach(IF_CompanyWindowHost& window) { return new CompanyUnitTree(window); }

CompanyUnitTree::CompanyUnitTree(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow()), mDragToken(kDragFormat)
{
  cModelIDListbox* list = window.LB_companyunits();
  // From here on the list sends its ev... callbacks and DragRow to this object.
  list->setModelIDHost(this);
  // Units are moved within this one list, so it is both source and target of a drag.
  list->setDragEnabled(true);
  list->setAcceptDrops(true);
  ActionBar* bar = window.AB_companyunits();
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
  connectGuarded(bar, &ActionBar::AddButtonPressed, this, &CompanyUnitTree::AB_companyunits_AddButtonPressed);
  connectGuarded(bar, &ActionBar::RemoveButtonPressed, this, &CompanyUnitTree::AB_companyunits_RemoveButtonPressed);
}

// The action bar shows the number of entries; once the window is gone there is none to offer.
IF_TextDisplayer* CompanyUnitTree::evGetNumOfEntriesDisplayer(cListbox&)
{
  return mWindow ? mHost.AB_companyunits() : nullptr;
}

// Yields the object the window itself holds, so changes made to it are the ones shown and saved.
// Null for a missing id, a closed window, no company or an id not among its units.
std::shared_ptr<cCompanyUnit> CompanyUnitTree::unitFor(const std::optional<cModelID>& id) const
{
  if (!id || !mWindow || !mHost.Company())
    return nullptr;
  return std::dynamic_pointer_cast<cCompanyUnit>(mHost.Company()->CompanyUnits(true)->getModelForModelId(*id));
}

// Searches the units held by the window, unsaved ones included, and not the server. With B below A
// and C below B, parents starts as {A}, the first step adds B, the second C and the third nothing,
// so the result is {B, C} without A itself.
std::vector<std::shared_ptr<cCompanyUnit>> CompanyUnitTree::descendantsOf(const cCompanyUnit& unit) const
{
  std::vector<std::shared_ptr<cCompanyUnit>> below;
  if (!mWindow || !mHost.Company())
    return below;
  const std::vector<std::shared_ptr<cCompanyUnit>> all = mHost.Company()->CompanyUnits(true)->Units();
  std::vector<cModelID> parents{const_cast<cCompanyUnit&>(unit).ModelId(true)};
  // Breadth first; a unit is taken once, so a broken tree cannot run on.
  for (std::size_t next = 0; next < parents.size(); ++next)
    for (const std::shared_ptr<cCompanyUnit>& each : all)
      if (each->ParentId() == parents[next] && std::find(below.begin(), below.end(), each) == below.end() &&
          each.get() != &unit) {
        below.push_back(each);
        parents.push_back(each->ModelId(true));
      }
  return below;
}

// --- the tree ------------------------------------------------------------------------------------

void CompanyUnitTree::getAndDisplayCompanyUnitRecordSet()
{
  if (!mWindow || !mHost.Company())
    return;
  cModelIDListbox* list = mHost.LB_companyunits();
  // Made on the first display and reused later; as a child of this object it is deleted along with
  // it.
  if (!mDisplayer) {
    mDisplayer = new cHierarchicalRecordSetDisplayer(list, nullptr, cTable(cCompanyUnit::kTableName()));
    mDisplayer->setParent(this);
  }
  // A reload is no choice of the user's: the current unit stays current.
  struct Reloading
  {
    // Resets the flag in its destructor, so mReloading does not stay set when a load throws. It
    // covers the whole method, including the rows inserted for new units further down.
    bool& flag;
    explicit Reloading(bool& f) : flag(f) { flag = true; }
    ~Reloading() { flag = false; }
  } reloading(mReloading);
  mDisplayer->Display(mHost.Company()->CompanyUnitsRecordSet(false), 0, cRecordSetDisplayer::kModeAppend, true, false);
  list->rememberSelection();
  // Units listed that the window does not hold yet (another client made them) are held now.
  const std::shared_ptr<cCompanyUnitSelection> held = mHost.Company()->CompanyUnits(true);
  for (int row = 0; row < list->ListCount(); ++row) {
    list->setRowPicture(row, NamedPictures::pic_CompanyUnit16());
    const std::optional<cModelID> id = list->ModelId(row);
    // A unit already held is kept as it is, since replacing it would lose what was typed into it.
    // Without the others in the collection, unitFor would find nothing for their rows.
    if (!id || held->getModelForModelId(*id))
      continue;
    if (const std::shared_ptr<cCompanyUnit> unit = cCompanyUnit::NewInstance(id->ID())) {
      unit->setCompany(mHost.Company());
      held->AddModel(unit);
    }
  }
  // The rows show the units as this window changed them: a name typed and not saved yet stays,
  // and units not saved yet stand below their parents again.
  const std::vector<std::shared_ptr<cCompanyUnit>> units = held->Units();
  // The row -2 lets DisplayCompanyUnitInLBRow look up the row by the unit's id; a unit without a
  // row is skipped there.
  for (const std::shared_ptr<cCompanyUnit>& unit : units)
    if (IsChangedHere(unit))
      DisplayCompanyUnitInLBRow(unit, -2);
  const std::shared_ptr<cCompanyUnit> current = mHost.CurCompanyUnit();
  // A new unit can be placed once its parent has a row, so passes repeat until one adds nothing.
  // With units in the order B, A, where B is new below a new location A, the first pass adds A,
  // the second B, and the third ends the loop.
  bool added = true;
  while (added) {
    added = false;
    for (const std::shared_ptr<cCompanyUnit>& unit : units) {
      // A new unit that is no longer in NewModels was saved or withdrawn, so it gets no row from
      // here.
      if (!unit->IsNew() || list->getRowForModelId(unit->ModelId(true)) >= 0 ||
          !mHost.UnitOfWork()->NewModels().IsModelInMe(unit))
        continue;
      const bool parentShown = list->getRowForModelId(unit->getParentModelID()) >= 0;
      if (!parentShown && !unit->IsRootCompanyUnit())
        continue;
      // DisplayCompanyUnitInLB works on the current unit, so each unit to be inserted is made
      // current for a moment.
      mHost.setCurCompanyUnit(unit);
      DisplayCompanyUnitInLB();
      added = true;
    }
  }
  // Undoes the switching above; otherwise the last unit inserted would stay current. A null unit
  // is restored in the same way.
  mHost.setCurCompanyUnit(current);
  list->refreshNumOfDisplayedRowsWithTimer();
}

// True for a unit waiting to be inserted or updated by the window's save. Reloading such a unit
// would overwrite what the user has typed.
bool CompanyUnitTree::IsChangedHere(const std::shared_ptr<cCompanyUnit>& unit) const
{
  const std::shared_ptr<cUnitOfWork> unitOfWork = mWindow ? mHost.UnitOfWork() : nullptr;
  return unitOfWork && (unitOfWork->NewModels().IsModelInMe(unit) || unitOfWork->DirtyModels().IsModelInMe(unit));
}

void CompanyUnitTree::RefreshFromServer()
{
  // A company that was never saved has nothing on the server to read.
  if (!mWindow || !mHost.Company() || mHost.Company()->IsNew())
    return;
  // What this window has not changed is read again; what it has changed stays as typed.
  for (const std::shared_ptr<cCompanyUnit>& unit : mHost.Company()->CompanyUnits(true)->Units()) {
    if (unit->IsNew() || IsChangedHere(unit))
      continue;
    // Caught for each unit on its own, so one that cannot be read does not stop the others.
    try {
      unit->ReloadFromDatabase();
    } catch (const std::exception&) {
      // Gone on the server: its row is gone from the tree as well.
    }
  }
  getAndDisplayCompanyUnitRecordSet();
  const std::shared_ptr<cCompanyUnit> current = mHost.CurCompanyUnit();
  if (!current)
    return;
  DisplayCompanyUnitInLB();
  // The fields show the stored unit again unless the user is at work in them.
  QWidget* focus = QApplication::focusWidget();
  // Focus on the first tab counts as editing, except in the tree itself, where nothing is typed
  // that a refresh could overwrite.
  const bool editing = focus && mHost.Tb_main()->widget(0)->isAncestorOf(focus) && focus != mHost.LB_companyunits();
  if (!IsChangedHere(current) && !editing)
    mHost.DisplayCompanyUnitContactdaten();
}

// Makes sure the current unit has a row, inserting one where needed, and selects it. A row that
// already exists is selected without its text being renewed.
void CompanyUnitTree::DisplayCompanyUnitInLB()
{
  const std::shared_ptr<cCompanyUnit> unit = mWindow ? mHost.CurCompanyUnit() : nullptr;
  if (!unit)
    return;
  cModelIDListbox* list = mHost.LB_companyunits();
  int row = list->getRowForModelId(unit->ModelId(true));
  if (!ListBoxExtensions::IsPopulatedRow(*list, row)) {
    // A unit whose parent has no row goes to the end of the list at depth 0.
    const int parentRow = list->getRowForModelId(unit->getParentModelID());
    if (!ListBoxExtensions::IsPopulatedRow(*list, parentRow)) {
      row = list->ListCount();
      list->InsertRow(row, QString(), 0);
    } else {
      // Below the parent's rows, one step further in.
      list->reloadRowAsFolder(parentRow);
      // Expanded before the position is worked out, because expanding may bring in child rows that
      // the count below has to step over.
      list->SetExpanded(parentRow, true, true);
      const int depth = list->RowDepth(parentRow);
      // Steps over everything deeper than the parent. With the parent in row 2 at depth 1, rows 3
      // and 4 at depths 2 and 3 and row 5 at depth 1, the new row becomes row 5 at depth 2, the
      // last child.
      row = parentRow + 1;
      while (row < list->ListCount() && list->RowDepth(row) > depth)
        ++row;
      list->InsertRow(row, QString(), depth + 1);
    }
    DisplayCompanyUnitInLBRow(unit, row);
    list->refreshNumOfDisplayedRowsWithTimer();
  }
  // The selection is set by the program here and not by the user, so the change handler is kept
  // out of it. It must be switched on again, or later clicks would go unnoticed.
  list->DeactivateChangeHandler();
  list->SetLine(row, true);
  list->setListIndex(row);
  list->ActivateChangeHandler();
  list->rememberSelection();
  list->setScrollPosition(row);
}

void CompanyUnitTree::DisplayCompanyUnitInLBRow(const std::shared_ptr<cCompanyUnit>& unit, int row)
{
  if (!mWindow)
    return;
  cModelIDListbox* list = mHost.LB_companyunits();
  // -2 asks for the unit's own row. Without a unit the row becomes -1, and the next check ends the
  // method.
  if (row == -2)
    row = unit ? list->getRowForModelId(unit->ModelId(true)) : -1;
  if (!unit || !ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  list->setCell(row, 0, unit->Bezeichnung(true));
  list->setCell(row, 1, unit->City());
  list->setRowPicture(row, NamedPictures::pic_CompanyUnit16());
  // The id ties the row to the unit; a freshly inserted row could not be found by getRowForModelId
  // without it.
  list->setModelId(row, unit->ModelId(true));
}

void CompanyUnitTree::adoptChild(cCompanyUnit& parent, const std::shared_ptr<cCompanyUnit>& child)
{
  // The window's own object, not another one of the same row.
  const std::shared_ptr<cCompanyUnitSelection> children = parent.ChildCompanyUnits();
  // Removed by id, so a second object for the same row goes too, and the parent's children then
  // hold the object that the tree and the fields work on.
  children->RemoveModel(child->ModelId(true));
  children->AddModel(child);
}

// A null unit is allowed and leaves the window without a current unit, as after a removal.
void CompanyUnitTree::showCurrent(const std::shared_ptr<cCompanyUnit>& unit)
{
  mHost.setCurCompanyUnit(unit);
  mHost.DisplayCompanyUnit();
}

// --- adding and removing -------------------------------------------------------------------------

void CompanyUnitTree::AB_companyunits_AddButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  MenuItem menu;
  Controlextensions::append(menu, kNewLocation);
  // A department needs a parent, so it is offered only while a unit is current.
  if (mHost.CurCompanyUnit())
    Controlextensions::append(menu, kNewDepartment);
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, QCursor::pos());
  if (!chosen || !alive)
    return;
  if (chosen->Text() == kNewDepartment) {
    // Asked again after the menu, as the current unit may have changed while it was open.
    if (const std::shared_ptr<cCompanyUnit> parent = mHost.CurCompanyUnit())
      NewDepartmentUnder(parent);
    return;
  }
  if (chosen->Text() != kNewLocation)
    return;
  std::shared_ptr<cCompanyUnit> location;
  try {
    // Created through the company, not through a unit, which makes it a location;
    // NewDepartmentUnder creates through the parent unit instead.
    location = std::dynamic_pointer_cast<cCompanyUnit>(mHost.Company()->CreateSub(cCompanyUnit::kTableName()));
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
    return;
  }
  if (!location)
    return;
  // Both registrations are needed. Without the entry in NewModels the unit would get no row at the
  // next reload, and without the one in the company's units unitFor could not find it.
  mHost.UnitOfWork()->RegisterAsNew(location);
  mHost.Company()->CompanyUnits(true)->AddModel(location);
  showCurrent(location);
}

// Shared by the add button and the context menu, so the parent need not be the current unit. When
// the right is missing or nothing is created, the tree stays unchanged.
void CompanyUnitTree::NewDepartmentUnder(const std::shared_ptr<cCompanyUnit>& parent)
{
  if (!mWindow || !parent)
    return;
  std::shared_ptr<cCompanyUnit> department;
  try {
    department = std::dynamic_pointer_cast<cCompanyUnit>(parent->CreateSub(cCompanyUnit::kTableName()));
  } catch (const cUserPermissionViolationException&) {
    return;
  }
  if (!department)
    return;
  mHost.UnitOfWork()->RegisterAsNew(department);
  mHost.Company()->CompanyUnits(true)->AddModel(department);
  // The company's flat collection and the parent's own children are separate, so the new unit has
  // to be entered in both.
  adoptChild(*parent, department);
  showCurrent(department);
}

void CompanyUnitTree::AB_companyunits_RemoveButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  cModelIDListbox* list = mHost.LB_companyunits();
  const std::shared_ptr<cCompanyUnit> current = mHost.CurCompanyUnit();
  if (!current) {
    UIStuff::gMessage(kNoUnitToRemove, QString(), QStringLiteral("Ok"));
    return;
  }
  // The unit removed is the one in the selected row; the current unit is merely required to exist.
  const int row = list->ListIndex();
  const std::shared_ptr<cCompanyUnit> unit =
    ListBoxExtensions::IsPopulatedRow(*list, row) ? unitFor(list->ModelId(row)) : nullptr;
  if (!unit)
    return;
  // Every company keeps a location: counted among its units, not among the rows shown, and the
  // units below the one removed go with it.
  const std::vector<std::shared_ptr<cCompanyUnit>> below = descendantsOf(*unit);
  // With locations A and B and department C below A, removing A leaves B and is allowed. With A
  // and C alone, removing A leaves 0 and is refused, while removing C leaves A and goes ahead.
  int locationsLeft = 0;
  for (const std::shared_ptr<cCompanyUnit>& each : mHost.Company()->CompanyUnits(true)->Units())
    if (each != unit && each->IsStandort() && std::find(below.begin(), below.end(), each) == below.end())
      ++locationsLeft;
  if (locationsLeft == 0) {
    UIStuff::gMessage(kLastLocation, QString(), QStringLiteral("Ok"));
    return;
  }
  if (!unit->PermissionToDeleteGranted(true))
    return;
  // Units never saved have no stored jobs and count as 0 without being asked.
  qint64 jobs = 0;
  for (const std::shared_ptr<cCompanyUnit>& each : below)
    jobs += each->IsNew() ? 0 : each->Jobs()->Count();
  jobs += unit->IsNew() ? 0 : unit->Jobs()->Count();
  const QPointer<QWidget> alive(mWindow);
  // With two units below and one job the text reads "Mit ihr werden 2 Untereinheiten und 1 Job
  // gelöscht, sobald die Firma gesichert wird."
  if (!UIStuff::gConfirmDestruction(
        QStringLiteral("Soll ") + unit->BezeichnungWithType() + QStringLiteral(" gelöscht werden?"),
        QStringLiteral("Mit ihr werden ") + counted(qint64(below.size())) +
          Grammatik::ForCount(qint64(below.size()), QStringLiteral(" Untereinheit und "),
                              QStringLiteral(" Untereinheiten und ")) +
          counted(jobs) + Grammatik::ForCount(jobs, QStringLiteral(" Job"), QStringLiteral(" Jobs")) +
          QStringLiteral(" gelöscht, sobald die Firma gesichert wird."),
        false, QStringLiteral("Löschen"), QStringLiteral("Abbrechen"), mWindow) ||
      !alive)
    return;
  const std::shared_ptr<cUnitOfWork> unitOfWork = mHost.UnitOfWork();
  // Noted before registerAsDeleted, which may change the collections. A new unit is withdrawn, so
  // success means it has left NewModels; a stored one must turn up in DeletedModels.
  const bool wasNew = unitOfWork->NewModels().IsModelInMe(unit);
  unitOfWork->registerAsDeleted(unit);
  const bool registered =
    wasNew ? !unitOfWork->NewModels().IsModelInMe(unit) : unitOfWork->DeletedModels().IsModelInMe(unit);
  // If the removal was not registered, the tree and the collections stay as they are.
  if (!registered)
    return;
  // The units below a unit that was never saved are never saved either; stored ones go with the
  // stored parent on the server.
  for (const std::shared_ptr<cCompanyUnit>& each : below) {
    // For a stored unit the waiting update is dropped, since its row will be deleted together with
    // its parent's.
    if (unitOfWork->NewModels().IsModelInMe(each))
      unitOfWork->NewModels().RemoveModel(each);
    else
      unitOfWork->DirtyModels().RemoveModel(each);
    mHost.Company()->CompanyUnits(true)->RemoveModel(each);
  }
  mHost.Company()->CompanyUnits(true)->RemoveModel(unit);
  if (const std::shared_ptr<cCompanyUnit> parent = unitFor(unit->getParentModelID()))
    parent->ChildCompanyUnits()->RemoveModel(unit);
  mHost.SetDirty();
  // Looked up by id again rather than reusing the row from before the question, which may have
  // moved meanwhile.
  const int shown = list->getRowForModelId(unit->ModelId(true));
  if (ListBoxExtensions::IsPopulatedRow(*list, shown))
    list->RemoveRow(shown, true);
  list->DeselectAllRows(true);
  list->rememberSelection();
  list->refreshNumOfDisplayedRowsWithTimer();
  // Comes after the units have left the company's collection, because the search goes through that
  // collection: addresses used only by removed units now count as unused.
  mHost.UnitFields()->withdrawUnusedNewAddresses();
  showCurrent(nullptr);
}

// --- context menu --------------------------------------------------------------------------------

void CompanyUnitTree::evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu, const std::shared_ptr<cModel>& record)
{
  // The record handed in may be another object of the same row; unitFor swaps it for the one the
  // window holds.
  const std::shared_ptr<cCompanyUnit> unit = record ? unitFor(record->ModelId(true)) : nullptr;
  if (!unit)
    return;
  // The menu's items are for this unit, whatever the selection does meanwhile.
  mMenuUnit = unit;
  if (!unit->IsStandort())
    menu.addAction(kMakeLocation);
  menu.addAction(kNewDepartmentPrefix + QStringLiteral("unter ") + unit->Bezeichnung(true) +
                 QStringLiteral(" anlegen"));
}

// Returns true once it has shown the menu itself, which keeps the list from opening its own. Other
// mouse buttons, empty rows and saved units are left to the list.
bool CompanyUnitTree::evHandlesMouseDown(cModelIDListbox& list, int x, int y)
{
  // A unit that is not saved yet has no stored record for the list's own menu: its menu is made
  // here.
  if (!(QGuiApplication::mouseButtons() & Qt::RightButton))
    return false;
  // indexAt expects viewport coordinates while x and y are relative to the list, so anything above
  // the viewport, such as a header, would otherwise shift the row.
  const int row = list.indexAt(list.viewport()->mapFrom(&list, QPoint(x, y))).row();
  const std::shared_ptr<cCompanyUnit> unit =
    ListBoxExtensions::IsPopulatedRow(list, row) ? unitFor(list.ModelId(row)) : nullptr;
  if (!unit || !unit->IsNew())
    return false;
  list.setListIndex(row);
  QMenu menu(&list);
  evAppendAdditionalMenuItems(list, menu, unit);
  // The menu waits for the user, and the list may be gone by the time it closes.
  const QPointer<cModelIDListbox> alive(&list);
  QAction* chosen = MenuPresenter::current()->PopUp(menu, QCursor::pos());
  if (chosen && alive)
    evDealWithSelectedContextMenuItem(list, *chosen, unit);
  return true;
}

bool CompanyUnitTree::evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item, const std::shared_ptr<cModel>&)
{
  // Acts on the unit remembered when the menu was built and ignores the record passed in. The
  // memory is cleared at once, so a later call cannot act on an old unit.
  const std::shared_ptr<cCompanyUnit> unit = mMenuUnit.lock();
  mMenuUnit.reset();
  if (!unit)
    return true;
  if (item.text() == kMakeLocation)
    MakeLocation(unit);
  else if (item.text().startsWith(kNewDepartmentPrefix))
    NewDepartmentUnder(unit);
  return true;
}

// Moves a unit to the top level and writes that at once. A unit already at the top, or one the
// user may not write, is left alone.
void CompanyUnitTree::MakeLocation(const std::shared_ptr<cCompanyUnit>& unit)
{
  if (!mWindow || !unit || unit->IsRootCompanyUnit() || !unit->PermissionToWriteGranted(true))
    return;
  // Looked up before the parent id changes; afterwards the unit no longer leads to its old parent,
  // whose children still list it.
  const std::shared_ptr<cCompanyUnit> oldParent = unitFor(unit->getParentModelID());
  if (unit->IsNew()) {
    if (!SaveFirst(unit, true))
      return;
  } else {
    // A unit of work of its own writes just this change; other edits in the window keep waiting
    // for its save.
    const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
    unitOfWork->AddUpdateSQL(QStringLiteral("update Companyunits set parent_id=1 where id=") +
                             unit->Id().getAsSQLFriendlyString());
    if (!unitOfWork->commit(false))
      return;
    // The object follows only after the commit, so a failed write leaves it below its old parent.
    // The parent set here must match the one in the statement above.
    unit->setParentId(cModelID(cTable(cCompanyUnit::kTableName()), CompanyUnitTypes::kTopLevelParentId));
  }
  if (oldParent)
    oldParent->ChildCompanyUnits()->RemoveModel(unit);
  // Made current before the reload, which restores the unit it finds current and places new rows
  // around it.
  mHost.setCurCompanyUnit(unit);
  getAndDisplayCompanyUnitRecordSet();
  showCurrent(unit);
}

// Asks the user, then writes a new unit together with the new records it depends on. False means
// that the user declined, the window closed or the write failed; with toTheTop the unit is stored
// as a location.
bool CompanyUnitTree::SaveFirst(const std::shared_ptr<cCompanyUnit>& unit, bool toTheTop)
{
  const QPointer<QWidget> alive(mWindow);
  if (!UIStuff::gConfirm(unit->Bezeichnung(true) + QStringLiteral(" muss zuerst gesichert werden."), QString(), false,
                         QStringLiteral("sichern"), QStringLiteral("Abbrechen"), mWindow) ||
      !alive)
    return false;
  const cModelID previousParent = unit->ParentId();
  // Set before the chain is built, so a unit going to the top does not take its former, unsaved
  // parents into the save.
  if (toTheTop)
    unit->setParentId(cModelID(cTable(cCompanyUnit::kTableName()), CompanyUnitTypes::kTopLevelParentId));
  // Everything the unit's row refers to goes in with it: a new company, new parents, new addresses.
  std::vector<std::shared_ptr<IF_Model>> records;
  // Stored records and duplicates are left out: an address shared by two new units goes in once.
  const auto add = [&records](const std::shared_ptr<IF_Model>& record) {
    if (record && record->IsNew() && std::find(records.begin(), records.end(), record) == records.end())
      records.push_back(record);
  };
  // The order is the order of dependence: the company first, then the units from the top down,
  // with the addresses of a unit ahead of the unit itself.
  add(mHost.Company());
  std::vector<std::shared_ptr<cCompanyUnit>> chain;
  // Climbs from the unit to its highest new parent and puts each at the front. For C below a new B
  // below a stored A this gives {B, C}. The limit of 1000 ends the climb if parents form a circle.
  for (std::shared_ptr<cCompanyUnit> each = unit; each && each->IsNew() && chain.size() < 1000;
       each = each->IsRootCompanyUnit() ? nullptr : unitFor(each->getParentModelID()))
    chain.insert(chain.begin(), each);
  for (const std::shared_ptr<cCompanyUnit>& each : chain) {
    if (const auto house = each->getHouseAddress(); house && !house->IsNullHouseAddress())
      add(house);
    if (const auto box = each->getPOBoxAddress(); box && !box->IsNullPOBoxAddress())
      add(box);
    add(each);
  }
  // Separate from the window's unit of work, so that its other changes are not written along with
  // these records.
  const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
  for (const std::shared_ptr<IF_Model>& record : records)
    unitOfWork->RegisterAsNew(record);
  // A commit can fail by returning false or by throwing; both leave written false and take the way
  // back below.
  bool written = false;
  try {
    written = unitOfWork->commit(false);
  } catch (const std::exception& e) {
    UIStuff::gMessage(ExceptionHelpers::Message(e), QString(), QStringLiteral("Ok"));
  }
  if (!written) {
    // Without this, a failed save would leave the unit at the top in the window though nothing was
    // stored.
    unit->setParentId(previousParent);
    return false;
  }
  // Written now: the window's save must not insert them again.
  if (alive)
    for (const std::shared_ptr<IF_Model>& record : records)
      mHost.UnitOfWork()->NewModels().RemoveModel(record);
  return true;
}

// --- drag and drop -------------------------------------------------------------------------------

bool CompanyUnitTree::DragRow(cModelIDListbox& list, QMimeData& data, int row)
{
  const std::optional<cModelID> id = list.ModelId(row);
  // Remembered for the length of the drag, since the checks on the way need the unit and not just
  // the id in the text.
  mDraggedCompanyUnit = unitFor(id);
  if (!mDraggedCompanyUnit)
    return false;
  data.setText(id->stringValue());
  // Marks the data as coming from this tree; drops without this mark are refused later.
  mDragToken.Start(data);
  return true;
}

void CompanyUnitTree::evDragEnded(cModelIDListbox&)
{
  // A drop is carried out after the drag, on the units named when it was dropped.
  mDraggedCompanyUnit.reset();
  mDragToken.End();
}

// True refuses the row. Besides drags from elsewhere, that covers rows without a unit, the dragged
// unit itself and the units below it, which would otherwise form a circle.
bool CompanyUnitTree::evRejectsThisDragItem(cModelIDListbox& list, const QMimeData& data, int row)
{
  if (!mDraggedCompanyUnit || !mDragToken.IsOwn(data))
    return true;
  const std::shared_ptr<cCompanyUnit> target = unitFor(list.ModelId(row));
  if (!target || target == mDraggedCompanyUnit)
    return true;
  const std::vector<std::shared_ptr<cCompanyUnit>> below = descendantsOf(*mDraggedCompanyUnit);
  return std::find(below.begin(), below.end(), target) != below.end();
}

// Returns true on every path, also when nothing is done, so the list does not handle the drop in
// its own way.
bool CompanyUnitTree::evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction)
{
  // Read before it is cleared; the row is then redrawn to remove the drop mark.
  const int row = list.mLastDraggedOverRow;
  list.mLastDraggedOverRow = -1;
  list.InvalidateCell(row, -1);
  // Only a unit row dragged in this window names anything here.
  if (!mDraggedCompanyUnit || !mDragToken.IsOwn(data))
    return true;
  const cModelID dragged = mDraggedCompanyUnit->ModelId(true);
  // The data may carry a record text that can be parsed or just the plain id that DragRow writes.
  // Either must name the unit remembered for this drag.
  const std::optional<cModelID> parsed = RecordDragText::Parse(data);
  const bool namesTheUnit = parsed ? *parsed == dragged : data.text().trimmed() == dragged.stringValue();
  if (!namesTheUnit || !ListBoxExtensions::IsPopulatedRow(list, row) || evRejectsThisDragItem(list, data, row))
    return true;
  // The queued call gets copies of both ids, because evDragEnded clears the dragged unit and the
  // drop data does not outlast the drag.
  const std::optional<cModelID> target = list.ModelId(row);
  if (!target)
    return true;
  // The questions come after the drag has ended.
  QMetaObject::invokeMethod(
    this,
    [this, dragged, target = *target] {
      // Caught here because the call comes from the event loop, where no caller could report the
      // error.
      try {
        DropUnitOnUnit(dragged, target);
      } catch (const std::exception& e) {
        UIStuff::gMessage(ExceptionHelpers::Message(e), QString(), QStringLiteral("Ok"));
      }
    },
    Qt::QueuedConnection);
  return true;
}

// Looks both units up again, as either may have gone between the drop and this call. The move is
// written at once, then the children collections and the tree follow.
void CompanyUnitTree::DropUnitOnUnit(const cModelID& draggedId, const cModelID& targetId)
{
  if (!mWindow)
    return;
  const std::shared_ptr<cCompanyUnit> dragged = unitFor(draggedId);
  const std::shared_ptr<cCompanyUnit> target = unitFor(targetId);
  if (!dragged || !target || dragged == target)
    return;
  // No unit goes below itself.
  const std::vector<std::shared_ptr<cCompanyUnit>> below = descendantsOf(*dragged);
  if (std::find(below.begin(), below.end(), target) != below.end()) {
    UIStuff::gMessage(QStringLiteral("Die Einheit ") + quoted(dragged->Bezeichnung(true)) +
                        QStringLiteral(" kann keiner ihrer eigenen Untereinheiten zugeteilt werden."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  // The target needs a stored row before another unit can be put below it; its own parent stays as
  // it is.
  if (target->IsNew() && !SaveFirst(target, false))
    return;
  const QPointer<QWidget> alive(mWindow);
  // A location keeps the address of its own unless the user wants the new parent's.
  bool takeAddresses = true;
  const std::shared_ptr<cHouseAddressVirtual> own = dragged->getHouseAddress();
  // The question comes up for a location with an address object other than the target's. In the
  // remaining cases, such as a department, takeAddresses stays true and the new parent's address
  // is taken without asking.
  if (dragged->IsStandort() && own && !own->IsNullHouseAddress() && own != target->getHouseAddress())
    takeAddresses = UIStuff::gConfirm(QStringLiteral("Soll ") + dragged->BezeichnungWithType() +
                                        QStringLiteral(" die Anschrift von ") + target->BezeichnungWithType() +
                                        QStringLiteral(" übernehmen?"),
                                      QStringLiteral("Sonst behält der Standort seine eigene Anschrift."), false,
                                      QStringLiteral("Übernehmen"), QStringLiteral("Eigene behalten"), mWindow);
  if (!alive)
    return;
  // Read before AssignToMe gives the unit its new parent.
  const std::shared_ptr<cCompanyUnit> oldParent = unitFor(dragged->getParentModelID());
  if (!target->AssignToMe(dragged, true, takeAddresses) || !alive)
    return;
  // Done before adoptChild, so a unit dropped on the parent it already has ends up among its
  // children once and not missing.
  if (oldParent)
    oldParent->ChildCompanyUnits()->RemoveModel(dragged);
  adoptChild(*target, dragged);
  // Written at once: the window's save has nothing left of it, unless it was never saved.
  if (!dragged->IsNew())
    mHost.UnitOfWork()->DirtyModels().RemoveModel(dragged);
  mHost.setCurCompanyUnit(dragged);
  getAndDisplayCompanyUnitRecordSet();
  showCurrent(dragged);
}
