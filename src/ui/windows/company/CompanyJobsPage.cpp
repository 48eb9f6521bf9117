#include "ui/windows/company/CompanyJobsPage.h"

#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cRecordNotFoundException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"
#include "ui/windows/pickers/winPersonenSelect.h"

#include <QCursor>

namespace {

const QString kNewPerson = QStringLiteral("Neue Person anlegen");
const QString kExistingPerson = QStringLiteral("Vorhandene Person zuteilen");
const QString kDeletePerson = QStringLiteral("Person ganz löschen");
const QString kAllEmployees = QStringLiteral("Alle Beschäftigten anzeigen");
const QString kNotSavedYet = QStringLiteral(
  "Der Datensatz ist noch nicht gesichert, erst nach dem Sichern kann er per Doppelklick geöffnet werden.");

QString removeFromUnit(const QString& unit)
{
  return QStringLiteral("Person aus ") + unit + QStringLiteral(" löschen");
}

const MenuItem* popUp(MenuItem& menu) { return PopupMenuPresenter::current()->Present(menu, QCursor::pos()); }

}  // namespace

CompanyJobsPage* CompanyJobsPage::Attach(IF_CompanyWindowHost& window) { return new CompanyJobsPage(window); }

CompanyJobsPage::CompanyJobsPage(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow())
{
  cModelIDListbox* list = window.LB_Jobs();
  list->setModelIDHost(this);
  list->setDragEnabled(true);
  ActionBar* bar = window.AB_Jobs();
  list->setActionBar(bar);
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(true);
  connectGuarded(bar, &ActionBar::AddButtonPressed, this, &CompanyJobsPage::AB_Jobs_AddButtonPressed);
  connectGuarded(bar, &ActionBar::RemoveButtonPressed, this, &CompanyJobsPage::AB_Jobs_RemoveButtonPressed);
  connectGuarded(bar, &ActionBar::ActionButtonAction, this, &CompanyJobsPage::AB_Jobs_ActionButtonAction);
  connectGuarded(list, &cModelIDListbox::Change, this, &CompanyJobsPage::LB_Jobs_Change);
}

IF_TextDisplayer* CompanyJobsPage::evGetNumOfEntriesDisplayer(cListbox&) { return mWindow ? mHost.AB_Jobs() : nullptr; }

void CompanyJobsPage::AB_Jobs_AddButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  if (!mHost.CurCompanyUnit()) {
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Bitte eine Abteilung oder Standort, der die neue Person zugeteilt wird, aus der Liste links "
                     "auswählen."),
      mWindow, 0);
    return;
  }
  MenuItem menu;
  Controlextensions::append(menu, kNewPerson);
  Controlextensions::append(menu, kExistingPerson);
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = popUp(menu);
  if (!chosen || !alive)
    return;
  const QString choice = chosen->Text();
  if (choice != kNewPerson && choice != kExistingPerson)
    return;
  if ((mHost.Company()->IsNew() || mHost.CurCompanyUnit()->IsNew()) && !mHost.SavedBeforeAssigning())
    return;
  if (choice == kNewPerson)
    CreatePerson();
  else
    AssignExistingPerson();
}

void CompanyJobsPage::CreatePerson()
{
  std::shared_ptr<cPerson> person;
  try {
    person = cModel::CreateNew<cPerson>();
    const std::shared_ptr<cJob> job = cJob::NewJob(person, mHost.CurCompanyUnit());
    person->Jobs()->AddModel(job);
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
    return;
  }
  // The person window saves the person with its job; the job's row comes with its notification.
  person->Show();
}

void CompanyJobsPage::AssignExistingPerson()
{
  std::optional<cModelID> chosen;
  const QPointer<QWidget> alive(mWindow);
  ModalDialog::run(new winPersonenSelect(false, false, mWindow), mWindow,
                   [&chosen](winPersonenSelect& dialog) { chosen = dialog.SelectedModelId(); });
  if (!alive || !chosen || !mHost.CurCompanyUnit())
    return;
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  std::shared_ptr<cJob> job;
  try {
    const std::shared_ptr<cPerson> person = cModel::Load<cPerson>(*chosen);
    job = cJob::NewJob(person, unit);
  } catch (const cUserPermissionViolationException&) {
    return;
  } catch (const cRecordNotFoundException&) {
    UIStuff::gMessage(QStringLiteral("Die gewählte Person gibt es nicht mehr."), QString(), QStringLiteral("Ok"));
    return;
  }
  if (!job)
    return;
  unit->Jobs()->AddModel(job);
  if (mHost.Company()->JobsLoaded())
    mHost.Company()->Jobs()->AddModel(job);
  mHost.UnitOfWork()->RegisterAsNew(job);
  mHost.DisplayJobInLBRow(job, -1);
  mHost.LB_Jobs()->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainJobsTab();
}

void CompanyJobsPage::AB_Jobs_RemoveButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  cModelIDListbox* list = mHost.LB_Jobs();
  if (!list->IsOneRowSelected()) {
    UIStuff::gMessage(QStringLiteral("Bitte eine Person aus der Liste auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  if (!unit) {
    UIStuff::gMessage(QStringLiteral("Bitte eine Abteilung oder Standort aus der Liste links auswählen."), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  MenuItem menu;
  const QString fromUnit = removeFromUnit(unit->Bezeichnung(false));
  Controlextensions::append(menu, fromUnit);
  Controlextensions::append(menu, kDeletePerson);
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = popUp(menu);
  if (!chosen || !alive || mHost.CurCompanyUnit() != unit)
    return;
  const std::optional<cModelID> id = list->ModelId(list->ListIndex());
  if (!id)
    return;
  const std::shared_ptr<cJob> job = unit->Jobs()->getJobForModelId(*id);
  if (!job)
    return;
  std::shared_ptr<cModel> doomed;
  if (chosen->Text() == kDeletePerson) {
    // A job not saved yet has no stored person to delete.
    if (job->IsNew())
      return;
    const std::shared_ptr<cPerson> person = cPerson::NewInstanceForJobId(id->ID());
    if (!person || !person->DeletionConfirmedByUser())
      return;
    doomed = person;
  } else if (chosen->Text() == fromUnit) {
    if (!job->IsNew() && !job->DeletionConfirmedByUser())
      return;
    doomed = job;
  } else {
    return;
  }
  if (!alive)
    return;
  const bool fresh = job->IsNew();
  mHost.UnitOfWork()->registerAsDeleted(doomed);
  if (!fresh && !mHost.UnitOfWork()->DeletedModels().getModelForModelId(doomed->ModelId(true)))
    return;  // refused; the user has been told
  // The collections lose what goes, so that a refill does not bring it back.
  std::vector<cModelID> gone{job->ModelId(true)};
  if (auto person = std::dynamic_pointer_cast<cPerson>(doomed))
    for (const std::shared_ptr<cJob>& other : mHost.Company()->Jobs()->Jobs())
      if (other->PersonId() && person->Id() == *other->PersonId())
        gone.push_back(other->ModelId(true));
  for (const cModelID& goneId : gone) {
    JobGone(goneId);
    if (const int row = list->getRowForModelId(goneId); row >= 0)
      list->RemoveRow(row, true);
  }
  list->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainJobsTab();
}

void CompanyJobsPage::JobGone(const cModelID& job)
{
  if (!mWindow || !mHost.Company())
    return;
  // Only collections loaded already: the others are read as stored when first asked for.
  if (mHost.Company()->JobsLoaded())
    mHost.Company()->Jobs()->RemoveModel(job);
  for (const std::shared_ptr<cCompanyUnit>& unit : mHost.Company()->CompanyUnits(true)->Units())
    if (unit->JobsLoaded())
      unit->Jobs()->RemoveModel(job);
}

void CompanyJobsPage::JobStored(const std::shared_ptr<cJob>& job)
{
  if (!mWindow || !mHost.Company() || !job)
    return;
  const std::optional<cID> unitId = job->CompanyUnitId();
  const cModelID id = job->ModelId(true);
  bool ours = false;
  for (const std::shared_ptr<cCompanyUnit>& unit : mHost.Company()->CompanyUnits(true)->Units()) {
    const bool here = unitId && !unit->IsNew() && unit->Id() == *unitId;
    ours = ours || here;
    if (!unit->JobsLoaded())
      continue;
    // A job that moved leaves its old unit.
    if (!here)
      unit->Jobs()->RemoveModel(id);
    else if (!unit->Jobs()->getJobForModelId(id))
      unit->Jobs()->AddModel(job);
  }
  if (!mHost.Company()->JobsLoaded())
    return;
  if (!ours)
    mHost.Company()->Jobs()->RemoveModel(id);
  else if (!mHost.Company()->Jobs()->getJobForModelId(id))
    mHost.Company()->Jobs()->AddModel(job);
}

void CompanyJobsPage::AB_Jobs_ActionButtonAction()
{
  if (!mWindow)
    return;
  MenuItem menu;
  Controlextensions::append(menu, kAllEmployees);
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = popUp(menu);
  if (!chosen || !alive || chosen->Text() != kAllEmployees)
    return;
  mHost.setCurCompanyUnit(nullptr);
  mHost.DisplayJobs();
  mHost.LB_companyunits()->DeselectAllRows(true);
  // Choosing the unit shown before makes it current again.
  mHost.LB_companyunits()->rememberSelection();
  mHost.EnableCompanyUnitControls();
}

void CompanyJobsPage::LB_Jobs_Change()
{
  if (!mWindow || !mHost.Company() || mHost.Company()->IsNew())
    return;
  cModelIDListbox* jobs = mHost.LB_Jobs();
  cModelIDListbox* tree = mHost.LB_companyunits();
  if (jobs->ListIndex() < 0 || tree->ListIndex() >= 0)
    return;
  const std::optional<cModelID> id = jobs->ModelId(jobs->ListIndex());
  if (!id)
    return;
  const std::shared_ptr<cJob> job = mHost.Company()->Jobs()->getJobForModelId(*id);
  if (!job || !job->CompanyUnitId())
    return;
  const int unitRow = tree->getRowForId(*job->CompanyUnitId());
  if (unitRow < 0)
    return;
  for (int row = 0; row < tree->ListCount(); ++row)
    tree->setCellBold(row, 0, row == unitRow);
}

void CompanyJobsPage::evDoubleClick(cModelIDListbox& list)
{
  if (!list.IsOneRowSelected())
    return;
  const std::optional<cModelID> id = list.ModelId(list.ListIndex());
  if (!id)
    return;
  std::shared_ptr<cModel> job;
  ApplicationCursor::set(Qt::WaitCursor);
  try {
    job = cModel::NewInstance(id, false);
  } catch (const cRecordNotFoundException&) {
  }
  ApplicationCursor::set(std::nullopt);
  if (!job) {
    UIStuff::gMessage(kNotSavedYet, QString(), QStringLiteral("Ok"));
    return;
  }
  job->Show();
}
