/*
 * Fills and edits a company's project list and turns the edits into work for the window's unit of
 * work. Stored projects are changed by queued SQL, remembered per project in mRenames and mStates
 * so that a later edit can replace it. Projects not saved yet are found through NewProjectOf. Rows
 * are told apart by their model id: project rows carry the status menu and expand into work units,
 * which are fetched only then. The window calls Saved after its save, and the remembered
 * statements are dropped.
 */
#include "ui/windows/company/CompanyProjectsPage.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/projects/cProject.h"
#include "model/projects/cWorkunit.h"
#include "platform/ListboxModel.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/ListExport.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"

#include <QCursor>

#include <algorithm>

namespace {

// The status cell is the one cell of a project row that opens the status menu.
constexpr int kStatusColumn = 3;
// A cell type, not a column: evHandlesMouseDown opens the menu on cells of this type alone, so a
// project row without it has no status menu. kEditableColumn is a type too and only happens to
// have the same number as the column index kStatusColumn.
constexpr int kStatusCell = 5;
// An editable text cell.
constexpr int kEditableColumn = 3;
// The same words serve as menu items, as cell text and as the value written to the status column,
// so changing one also changes what is stored.
const QStringList kStates = {QStringLiteral("läuft"), QStringLiteral("abgeschlossen"), QStringLiteral("ruht")};
const QString kExport = QStringLiteral("Exportieren");

// Tells project rows from work unit rows. A row without an id counts as no project, so callers may
// dereference the id once this is true.
bool IsProject(const std::optional<cModelID>& id)
{
  return id && id->TableName().compare(cProject::kTableName(), Qt::CaseInsensitive) == 0;
}

// Makes the SQL literal for a name or status. The statements add no quotes of their own around it.
QString text(const QString& value)
{
  return StringExtensions::getAsSQLFriendlyString(value, QStringLiteral("\\"), false);
}

}  // namespace

// The page becomes a child object of the host window and is deleted with it; the caller must not
// delete it.
CompanyProjectsPage* CompanyProjectsPage::Attach(IF_CompanyWindowHost& window)
{
  return new CompanyProjectsPage(window);
}

CompanyProjectsPage::CompanyProjectsPage(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow())
{
  cModelIDListbox* list = window.LB_projects();
  list->setModelIDHost(this);
  list->setColumnType(0, kEditableColumn);
  list->rowsModel().setTablePicture(cProject::kTableName(), NamedPictures::pic_project_16());
  list->rowsModel().setTablePicture(cWorkunit::kTableName(), NamedPictures::pic_clock_16());
  ActionBar* bar = window.AB_projects();
  // The list shows no count: the page's caption has it.
  list->setActionBar(nullptr);
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(true);
  bar->setHasResizeThumb(false);
  connectGuarded(bar, &ActionBar::AddButtonPressed, this, &CompanyProjectsPage::AB_projects_AddButtonPressed);
  connectGuarded(bar, &ActionBar::RemoveButtonPressed, this, &CompanyProjectsPage::AB_projects_RemoveButtonPressed);
  connectGuarded(bar, &ActionBar::ActionButtonAction, this, &CompanyProjectsPage::AB_projects_ActionButtonAction);
}

QString CompanyProjectsPage::CompanyStatement(const cID& company)
{
  return QStringLiteral("Select * from f_companies_get_projectsandworkunits(") + company.stringValue() + ')';
}

// Asks for level 3 alone and hands it on as level 2. Name, creator, time and status come first, in
// the column order that DisplayProjectInLB also uses.
QString CompanyProjectsPage::WorkUnitsStatement(const cID& project)
{
  return QStringLiteral(
           "Select \"Name\",\"angelegt von\",\"Zeit\",\"Status\",hassubs, opensubs, level-1 as "
           "level,model_id,parent_model_Id,parent_id,companies_id,projects_id from vw_hllist_projects "
           "where projects_id=") +
         project.stringValue() + QStringLiteral(" and level=3");
}

QString CompanyProjectsPage::RenameStatement(const QString& name, const cID& project)
{
  return QStringLiteral("Update projects set name=") + text(name) + QStringLiteral(" where id=") +
         project.getAsSQLFriendlyString();
}

QString CompanyProjectsPage::StatusStatement(const QString& status, const cID& project)
{
  return QStringLiteral("Update projects set status=") + text(status) + QStringLiteral(" where id=") +
         project.getAsSQLFriendlyString();
}

// Rebuilds the list from the database and then adds what the database can't know yet. A company
// that is itself new has no stored rows to ask for.
void CompanyProjectsPage::DisplayProjects()
{
  if (!mWindow || !mHost.Company() || !mHost.HasProjectTab())
    return;
  cModelIDListbox* list = mHost.LB_projects();
  list->DeleteAllRows(true);
  const std::shared_ptr<cCompany> company = mHost.Company();
  if (!company->IsNew()) {
    const std::shared_ptr<cRecordSet> rows = DB::DB_Select(CompanyStatement(company->Id()), std::nullopt, 2);
    if (rows)
      list->DisplayRs(*rows, 0);
  }
  // Projects added here and not saved yet stay on the page.
  for (const std::shared_ptr<IF_Model>& registered : mHost.UnitOfWork()->NewModels().Values())
    if (auto project = std::dynamic_pointer_cast<cProject>(registered))
      if (list->getRowForModelId(project->ModelId(true)) < 0)
        DisplayProjectInLB(project, -1);
  // The rows that came from the record set get their status cell type here; without it a click on
  // them would not open the menu.
  for (int row = 0; row < list->ListCount(); ++row)
    if (IsProject(list->ModelId(row)))
      list->setCellType(row, kStatusColumn, kStatusCell);
  list->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainProjectsTab();
}

// Writes one project into the list: row -1 appends, another row is overwritten if it is populated.
// An empty status is shown as the running state without being written to the project. The model id
// must be set, because editing, status and removal all find the project through it.
void CompanyProjectsPage::DisplayProjectInLB(const std::shared_ptr<cProject>& project, int row)
{
  if (!mWindow || !project)
    return;
  cModelIDListbox* list = mHost.LB_projects();
  if (row == -1) {
    list->AddRow(QString());
    row = list->ListCount() - 1;
  }
  if (!ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  list->setRowPicture(row, NamedPictures::pic_project_16());
  list->setCell(row, 0, project->Bezeichnung(true));
  list->setCell(row, 1, project->CreateUser(true));
  list->setCell(row, 2, QStringLiteral("0"));
  list->setCell(row, kStatusColumn,
                project->mProjectStatus.isEmpty() ? QString::fromUtf8(cProject::kRunning) : project->mProjectStatus);
  list->setCellType(row, kStatusColumn, kStatusCell);
  list->setModelId(row, project->ModelId(true));
}

// Puts the project's work units directly below its row. A work unit row, or one without an id, has
// nothing to load.
bool CompanyProjectsPage::evExpandRow(cModelIDListbox& list, int row)
{
  const std::optional<cID> id = list.getID(row);
  if (!id || !IsProject(list.ModelId(row)))
    return true;
  const std::shared_ptr<cRecordSet> units = DB::DB_Select(WorkUnitsStatement(*id), std::nullopt, 2);
  if (units)
    list.DisplayRs(*units, row + 1);
  if (mWindow)
    mHost.RefreshTB_MainProjectsTab();
  return true;
}

// Null for a project that is already stored, for a work unit and once the window is gone. The cast
// is needed because the unit of work can register models of other kinds as well.
std::shared_ptr<cProject> CompanyProjectsPage::NewProjectOf(const cModelID& id) const
{
  if (!mWindow)
    return nullptr;
  return std::dynamic_pointer_cast<cProject>(mHost.UnitOfWork()->NewModels().getModelForModelId(id));
}

bool CompanyProjectsPage::MayChange(const cModelID& id) const
{
  // The registered object is tried first: a project not saved yet has no stored record that
  // NewInstance could load.
  std::shared_ptr<cModel> project = NewProjectOf(id);
  if (!project)
    project = cModel::NewInstance(id, false);
  // A project gone meanwhile: its statement would change nothing.
  return project && project->PermissionToWriteGranted(true);
}

// Keeps one waiting statement per project and kind. If project 7 is renamed to B and then to C,
// the update to B is withdrawn by its exact text and only the one to C remains. Names and statuses
// have separate tables, so a rename never pushes out a status change.
void CompanyProjectsPage::Queue(QHash<qint64, QString>& queued, const cID& project, const QString& sql)
{
  const qint64 key = project.getAsInteger();
  if (const auto before = queued.find(key); before != queued.end())
    mHost.UnitOfWork()->RemoveOtherSQL(before.value());
  mHost.UnitOfWork()->AddUpdateSQL(sql);
  queued.insert(key, sql);
}

// Takes over an edited project name from column 0. A new project gets it directly, a stored one by
// a queued update once the user may change it.
bool CompanyProjectsPage::evCellLostFocus(cListbox& box, int row, int column)
{
  auto* list = qobject_cast<cModelIDListbox*>(&box);
  if (!mWindow || !list || column != 0)
    return true;
  const std::optional<cModelID> id = list->ModelId(row);
  if (!IsProject(id))
    return true;
  const QString name = list->Cell(row, 0);
  if (const std::shared_ptr<cProject> fresh = NewProjectOf(*id)) {
    // Not saved yet: the insert writes the name.
    fresh->setBezeichnung(name);
    mHost.SetDirty();
    return true;
  }
  if (!MayChange(*id))
    return true;
  Queue(mRenames, id->ID(), RenameStatement(name, id->ID()));
  return true;
}

// False means that the click was not on a status cell. Once it was, the result is true even if the
// menu is cancelled or the change refused.
bool CompanyProjectsPage::evHandlesMouseDown(cModelIDListbox& list, int x, int y)
{
  const int row = list.RowFromXY(x, y);
  const int column = list.ColumnFromXY(x, y);
  if (row < 0 || column < 0 || list.CellType(row, column) != kStatusCell || !mWindow)
    return false;
  list.SetLine(row, true);
  const QString current = list.Cell(row, column);
  MenuItem menu;
  for (const QString& state : kStates)
    Controlextensions::append(menu, state, QVariant(), state == current);
  // A copy on the stack, because the page is deleted along with the window: if that happens while
  // the menu is open, mWindow itself can no longer be read.
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, QCursor::pos());
  if (!chosen || !alive || !kStates.contains(chosen->Text()))
    return true;
  const std::optional<cModelID> id = list.ModelId(row);
  // Asked before the cell is touched, so that a refused change leaves the old status on display.
  if (!IsProject(id) || !MayChange(*id))
    return true;
  list.setCell(row, column, chosen->Text());
  list.InvalidateCell(row, column);
  if (const std::shared_ptr<cProject> fresh = NewProjectOf(*id))
    fresh->mProjectStatus = chosen->Text();
  Queue(mStates, id->ID(), StatusStatement(chosen->Text(), id->ID()));
  return true;
}

void CompanyProjectsPage::AB_projects_AddButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  // The new project takes over the company's id below, so a new company or unit has to be saved
  // first. The window is asked to do so only when one of them is new.
  if ((mHost.Company()->IsNew() || (unit && unit->IsNew())) && !mHost.SavedBeforeAssigning())
    return;
  std::shared_ptr<cProject> project;
  try {
    project = cModel::CreateNew<cProject>();
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
    return;
  }
  project->mCompaniesId = mHost.Company()->Id();
  DisplayProjectInLB(project, -1);
  // The project must be registered before its name cell is opened: when the cell loses focus,
  // NewProjectOf has to find it, or the name would be treated as that of a stored project.
  mHost.UnitOfWork()->RegisterAsNew(project);
  mHost.SetDirty();
  cModelIDListbox* list = mHost.LB_projects();
  mHost.RefreshTB_MainProjectsTab();
  // The new project was appended, so it is the last row.
  list->SetLine(list->ListCount() - 1, true);
  list->EditCell(list->ListCount() - 1, 0);
}

// Works in two passes: the first loads the records and gathers what the user must agree to, the
// second withdraws or registers them. Nothing has changed yet if the user declines.
void CompanyProjectsPage::AB_projects_RemoveButtonPressed()
{
  if (!mWindow)
    return;
  cModelIDListbox* list = mHost.LB_projects();
  std::vector<int> rows = list->SelectedRows();
  if (rows.empty()) {
    UIStuff::gMessage(QStringLiteral("Bitte erst eine Zeile zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  struct Removal
  {
    cModelID id;
    std::shared_ptr<cModel> record;  // none: a row whose record is gone
    bool fresh = false;
  };
  std::vector<Removal> removals;
  QStringList withUnits;
  for (const int row : rows) {
    const std::optional<cModelID> id = list->ModelId(row);
    if (!id)
      continue;
    Removal removal{*id, nullptr, false};
    if (std::shared_ptr<cProject> fresh = NewProjectOf(*id)) {
      removal.record = fresh;
      removal.fresh = true;
    } else {
      // Only a stored project can have booked work units to count, so new ones never add to the
      // warning.
      removal.record = cModel::NewInstance(*id, false);
      if (auto project = std::dynamic_pointer_cast<cProject>(removal.record))
        if (const qint64 units = project->WorkUnitCount(); units > 0)
          withUnits << QStringLiteral("„") + project->Bezeichnung(true) + QStringLiteral("“ mit ") +
                         (units == 1 ? QStringLiteral("1 gebuchten Arbeitszeit")
                                     : QString::number(units) + QStringLiteral(" gebuchten Arbeitszeiten"));
    }
    removals.push_back(removal);
  }
  // Booked time goes with its project, and several rows go at once: the user agrees to that first.
  if (removals.size() > 1 || !withUnits.isEmpty()) {
    const QString question = removals.size() == 1 ? QStringLiteral("Soll der Eintrag „") + list->Cell(rows.front(), 0) +
                                                      QStringLiteral("“ gelöscht werden?")
                                                  : QStringLiteral("Sollen die ") + QString::number(removals.size()) +
                                                      QStringLiteral(" ausgewählten Einträge gelöscht werden?");
    const QString explanation = withUnits.isEmpty()
                                  ? QString()
                                  : QStringLiteral("Mitgelöscht werden: ") + withUnits.join(QStringLiteral(", ")) + '.';
    if (!UIStuff::gConfirmDestruction(question, explanation, false, QStringLiteral("Löschen"),
                                      QStringLiteral("Nicht löschen"), mWindow))
      return;
  }
  if (!mWindow)
    return;
  std::vector<cModelID> gone;
  // Collected before the loop, so that a work unit is recognised as going with its project
  // whichever of the two rows comes first.
  QList<qint64> removedProjects;
  for (const Removal& removal : removals)
    if (IsProject(removal.id))
      removedProjects << removal.id.ID().getAsInteger();
  bool changed = false;
  for (const Removal& removal : removals) {
    if (removal.fresh) {
      // A new project only leaves the unit of work; there is nothing stored to delete.
      mHost.UnitOfWork()->removeModel(removal.record);
    } else if (removal.record) {
      // A work unit of a project that goes is deleted with it.
      if (auto unit = std::dynamic_pointer_cast<cWorkunit>(removal.record);
          unit && unit->mProjectsId && removedProjects.contains(unit->mProjectsId->getAsInteger())) {
        gone.push_back(removal.id);
        continue;
      }
      mHost.UnitOfWork()->registerAsDeleted(removal.record);
      // registerAsDeleted is not taken at its word: only a record found among the deleted models
      // counts as removed.
      if (!mHost.UnitOfWork()->DeletedModels().getModelForModelId(removal.id))
        continue;  // refused: the row stays
      changed = true;
    }
    // A rename or status change still waiting for a removed project is withdrawn too, so that the
    // save does not update a project that is gone.
    if (IsProject(removal.id)) {
      const qint64 key = removal.id.ID().getAsInteger();
      for (QHash<qint64, QString>* queued : {&mRenames, &mStates})
        if (const auto it = queued->find(key); it != queued->end()) {
          mHost.UnitOfWork()->RemoveOtherSQL(it.value());
          queued->erase(it);
        }
    }
    gone.push_back(removal.id);
  }
  if (changed)
    mHost.SetDirty();
  // Each row is looked up again by id because removing one moves those below it: after row 2 goes,
  // the former row 3 is row 2. An id whose row has already gone is passed over.
  for (const cModelID& id : gone)
    if (const int row = list->getRowForModelId(id); row >= 0)
      list->RemoveRow(row, true);
  mHost.RefreshTB_MainProjectsTab();
}

void CompanyProjectsPage::AB_projects_ActionButtonAction()
{
  if (!mWindow)
    return;
  MenuItem menu;
  Controlextensions::append(menu, kExport);
  // Kept on the stack for the same reason as in the status menu, and asked again after the file
  // dialog.
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, QCursor::pos());
  if (!chosen || !alive || chosen->Text() != kExport)
    return;
  const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
    QStringLiteral("Projekte exportieren"), kExport, FileTypes::ApplicationVndMsExcel(),
    QStringLiteral("Relavo-Export"), QStringLiteral("xlsx"), mWindow);
  if (!file || !alive)
    return;
  // A workbook, as the name says; the file is then shown on the desktop.
  ListExport::exportToExcel(*mHost.LB_projects(), file->absoluteFilePath());
}

// These statements have run. Left here, the next edit of the same project would try to withdraw
// one that no longer waits.
void CompanyProjectsPage::Saved()
{
  mRenames.clear();
  mStates.clear();
}
