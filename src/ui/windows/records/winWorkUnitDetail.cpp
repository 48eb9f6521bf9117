/*
 * Records working time on a customer's project, either with a running clock or by typed start and
 * end times. Choosing a customer loads its running projects, choosing a project writes it into the
 * work unit and offers its known descriptions, and EnableControls then derives from the current
 * state what may be used. The clock counts milliseconds from a monotonic source; each tick turns
 * the total into minutes and saves when the minutes have grown. Manual entry instead replaces
 * start, end and minutes in one go and closes the window. While the clock runs, closing only hides
 * the window.
 */
#include "ui/windows/records/winWorkUnitDetail.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "foundation/ApplicationState.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/companies/cCompany.h"
#include "model/projects/cProject.h"
#include "model/projects/cWorkunit.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cPopup.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/cWindowStatusItem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <mutex>

namespace {

// A prompt row carries no id, so selectedId treats it as no selection.
const QString kChoose = QStringLiteral("Bitte auswählen");
const QString kCustomerFirst = QStringLiteral("Bitte zuerst Kunden auswählen");
const QString kProjectGone = QStringLiteral("Das Projekt wurde inzwischen gelöscht.");
const QString kTitle = QStringLiteral("Zeiterfassung");

// Guards gClock only; the clock itself is called without the lock.
std::mutex gClockMutex;
winWorkUnitDetail::MonotonicClock gClock;

// Milliseconds from an arbitrary origin, so only differences between two calls mean anything.
// Setting the computer's time does not disturb a running measurement.
qint64 nowMs()
{
  // Copied under the lock and called outside it, so a clock may take its time or even replace
  // itself.
  winWorkUnitDetail::MonotonicClock clock;
  {
    std::lock_guard lock(gClockMutex);
    clock = gClock;
  }
  if (clock)
    return clock();
  static QElapsedTimer system = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return system.elapsed();
}

QFrame* separator(QWidget* parent)
{
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The project's id of the selected row of a popup; none for a row without one.
std::optional<cID> selectedId(const cPopup* popup)
{
  const std::optional<cID> id = popup->getID();
  // Used for customers as well as projects; prompt rows and an empty popup end here.
  if (!id || !id->IsValid())
    return std::nullopt;
  return id;
}

}  // namespace

// Statics ---------------------------------------------------------------------------------------

void winWorkUnitDetail::Install()
{
  // The record passed in is not needed: it reaches the window through evInitModelData. IsAborted
  // has to be asked right after Make, because initPUCustomers gives up when there is no customer
  // to book on.
  RecordWindows::Register(cWorkunit::kTableName(), [](cModel&) -> IF_DetailWindow* {
    auto* window = winDetail::Make<winWorkUnitDetail>();
    if (!window->IsAborted())
      return window;
    // The opening ends here: no half-built window stays behind.
    window->deleteLater();
    return nullptr;
  });
}

// Keeps a single window for recording. The top-level widgets include hidden ones, so a window that
// was closed while its clock ran is found and brought back instead of a second clock being
// started.
winWorkUnitDetail* winWorkUnitDetail::OpenForWorkTime()
{
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<winWorkUnitDetail*>(widget);
    // A window already closing would vanish under the caller, so it is passed over.
    if (window && !window->IsClosing()) {
      WindowExtensions::BringToFront(window);
      return window;
    }
  }
  const std::shared_ptr<cWorkunit> unit = cModel::CreateNew<cWorkunit>();
  unit->Show();
  return dynamic_cast<winWorkUnitDetail*>(unit->getInputWindow(false));
}

// Hours are padded to two digits but do not wrap: 3725 seconds give 01:02:05 and 360000 give
// 100:00:00. Expects seconds that are not negative.
QString winWorkUnitDetail::ClockText(qint64 seconds)
{
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

// Rounds half a minute up: 29 seconds count 0, 30 count 1, 89 still 1 and 90 count 2.
qint64 winWorkUnitDetail::ClockMinutes(qint64 seconds) { return qint64(std::floor(double(seconds) / 60.0 + 0.5)); }

// An empty function brings back the system timer. The origins of two clocks differ, so it should
// not be swapped while a measurement runs.
void winWorkUnitDetail::setMonotonicClock(MonotonicClock clock)
{
  std::lock_guard lock(gClockMutex);
  gClock = std::move(clock);
}

// Depends on its four arguments alone, so the rules can be checked without a window. With a
// customer and a project chosen in recording mode and the clock stopped, Start, the description
// and both popups are enabled, while Save and the date and time fields are not.
winWorkUnitDetail::Enabling winWorkUnitDetail::EnablingFor(bool enterMode, bool projectChosen, bool running,
                                                           bool customerChosen)
{
  const bool entering = enterMode && projectChosen && !running;
  Enabling e{};
  e.endTime = e.startDate = e.startTime = entering;
  e.description = projectChosen && !running;
  // Save and Start/Stop need opposite modes, so at most one of them is enabled; EnableControls
  // relies on that for the default button.
  e.save = enterMode && projectChosen;
  e.startStop = !enterMode && projectChosen;
  e.enter = projectChosen && !running;
  e.record = projectChosen;
  e.customer = !running;
  e.projects = customerChosen && !running;
  // The two action menus stay usable while the clock runs; only the choice of customer and project
  // is frozen.
  e.projectAction = customerChosen;
  e.customerAction = customerChosen;
  return e;
}

// Building --------------------------------------------------------------------------------------

winWorkUnitDetail::winWorkUnitDetail()
{
  setWindowTitle(kTitle);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  auto* page = new QWidget(this);
  Label1 = new QLabel(QStringLiteral("Kunde:"), page);
  pu_projects = new cPopup(page);
  pu_projects->setObjectName(QStringLiteral("pu_projects"));
  Label2 = new QLabel(QStringLiteral("Projekt:"), page);
  Pb_StartStop = new QPushButton(QStringLiteral("Start"), page);
  Pb_StartStop->setObjectName(QStringLiteral("Pb_StartStop"));
  // Without a project there is nothing to book on; EnableControls releases the button later.
  Pb_StartStop->setEnabled(false);
  Lb_time = new QLabel(page);
  Lb_time->setObjectName(QStringLiteral("Lb_time"));
  QFont timeFont = Lb_time->font();
  timeFont.setBold(true);
  timeFont.setItalic(true);
  Lb_time->setFont(timeFont);
  Lb_time->setAlignment(Qt::AlignCenter);
  // Room for the longest usual reading, so the text is never cut.
  Lb_time->setMinimumWidth(Lb_time->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00")) + 8);
  Timer1 = new QTimer(this);
  // The tick only refreshes display and booking. The time itself is measured by nowMs, so late or
  // missed ticks lose nothing.
  Timer1->setInterval(1000);
  pu_customer = new cPopup(page);
  pu_customer->setObjectName(QStringLiteral("pu_customer"));
  pu_customer->setToolTip(
    QStringLiteral("Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz die "
                   "checkbox \"ist Kunde\" gesetzt sein."));
  BT_projectAction = new cAutoIconButton(page);
  BT_projectAction->setObjectName(QStringLiteral("BT_projectAction"));
  BT_projectAction->ButtonType = 3;
  BT_projectAction->setFocusPolicy(Qt::NoFocus);
  BT_CustomerAction = new cAutoIconButton(page);
  BT_CustomerAction->setObjectName(QStringLiteral("BT_CustomerAction"));
  BT_CustomerAction->ButtonType = 3;
  BT_CustomerAction->setFocusPolicy(Qt::NoFocus);
  n1 = new QDateEdit(page);
  n1->setObjectName(QStringLiteral("CC_StartDate"));
  n1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  n2 = new QTimeEdit(page);
  n2->setObjectName(QStringLiteral("CC_StartTime"));
  n2->setDisplayFormat(QStringLiteral("HH:mm"));
  n3 = new QTimeEdit(page);
  n3->setObjectName(QStringLiteral("CC_EndTime"));
  n3->setDisplayFormat(QStringLiteral("HH:mm"));
  n3->setToolTip(QStringLiteral("Eine Endzeit vor der Startzeit gilt als Uhrzeit des nächsten Tages."));
  Pb_Save = new QPushButton(QStringLiteral("Sichern"), page);
  Pb_Save->setObjectName(QStringLiteral("Pb_Save"));
  Label3 = new QLabel(QStringLiteral("am:"), page);
  Label4 = new QLabel(QStringLiteral("von:"), page);
  Label5 = new QLabel(QStringLiteral("bis:"), page);
  RB_Record = new QRadioButton(QStringLiteral("Aufzeichnen"), page);
  RB_Record->setObjectName(QStringLiteral("RB_Record"));
  RB_Record->setChecked(true);
  RB_Enter = new QRadioButton(QStringLiteral("manuell erfassen"), page);
  RB_Enter->setObjectName(QStringLiteral("RB_Enter"));
  auto* modes = new QButtonGroup(this);
  modes->addButton(RB_Record);
  modes->addButton(RB_Enter);
  Label6 = new QLabel(QStringLiteral("Tätigkeit"), page);
  cmb_description = new QComboBox(page);
  cmb_description->setObjectName(QStringLiteral("cmb_description"));
  cmb_description->setEditable(true);
  // Needs the line edit, so it follows setEditable. The default completer would fill typed text up
  // with an older description.
  cmb_description->setCompleter(nullptr);
  // Return must not add the typed text as a new row; the rows are the descriptions found in the
  // database.
  cmb_description->setInsertPolicy(QComboBox::NoInsert);
  // Disabled until EnableControls decides. For a user who may not change the record it returns
  // early, and these controls then stay as they are here.
  for (QWidget* control : std::initializer_list<QWidget*>{n1, n2, n3, Pb_Save, RB_Record, RB_Enter, BT_projectAction})
    control->setEnabled(false);

  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(20, 14, 20, 14);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(pu_customer, 0, 1, 1, 4);
  grid->addWidget(BT_CustomerAction, 0, 5);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(pu_projects, 1, 1, 1, 4);
  grid->addWidget(BT_projectAction, 1, 5);
  grid->addWidget(Label6, 2, 0);
  grid->addWidget(cmb_description, 2, 1, 1, 4);
  grid->addWidget(separator(page), 3, 0, 1, 6);
  grid->addWidget(RB_Record, 4, 0, 1, 2);
  grid->addWidget(Lb_time, 4, 2, 1, 2);
  grid->addWidget(Pb_StartStop, 4, 4, 1, 2);
  grid->addWidget(separator(page), 5, 0, 1, 6);
  grid->addWidget(RB_Enter, 6, 0, 1, 2);
  grid->addWidget(Label3, 6, 2, Qt::AlignRight);
  grid->addWidget(n1, 6, 3, 1, 3);
  grid->addWidget(Label4, 7, 0);
  grid->addWidget(n2, 7, 1);
  grid->addWidget(Label5, 7, 2, Qt::AlignRight);
  grid->addWidget(n3, 7, 3);
  grid->addWidget(Pb_Save, 7, 4, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  setCentralWidget(page);
  for (QComboBox* popup : {static_cast<QComboBox*>(pu_customer), static_cast<QComboBox*>(pu_projects)}) {
    // The longest row the window itself puts in is always readable.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popup->setMinimumContentsLength(int(kCustomerFirst.size()) + 2);
  }
  for (QAbstractSpinBox* picker : std::initializer_list<QAbstractSpinBox*>{n1, n2, n3}) {
    // The style draws a frame around the text field inside: the field keeps its own height.
    if (const auto* field = picker->findChild<QLineEdit*>())
      picker->setMinimumHeight(field->sizeHint().height() +
                               2 * picker->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, nullptr, picker) + 2);
  }
  fitSize();

  // Connected last, so that building and filling the controls above triggers no handler.
  connectGuarded(pu_projects, &cPopup::evChange, this, &winWorkUnitDetail::pu_projects_evChange);
  connectGuarded(Pb_StartStop, &QPushButton::clicked, this, &winWorkUnitDetail::Pb_StartStop_Action);
  connectGuarded(Timer1, &QTimer::timeout, this, &winWorkUnitDetail::Timer1_Action);
  connectGuarded(pu_customer, &cPopup::evChange, this, &winWorkUnitDetail::pu_customer_evChange);
  connectGuarded(BT_projectAction, &cAutoIconButton::evAction, this, &winWorkUnitDetail::BT_projectAction_evAction);
  connectGuarded(BT_CustomerAction, &cAutoIconButton::evAction, this, &winWorkUnitDetail::BT_CustomerAction_evAction);
  connectGuarded(Pb_Save, &QPushButton::clicked, this, &winWorkUnitDetail::Pb_Save_Action);
  // The clicked signal comes only from the user, so a setChecked in code does not run these
  // handlers.
  connectGuarded(RB_Record, &QRadioButton::clicked, this, &winWorkUnitDetail::EnableControls);
  connectGuarded(RB_Enter, &QRadioButton::clicked, this, [this] {
    EnableControls();
    n1->setFocus();
  });
  // The unit follows the text at once, so there is no separate step that collects the description
  // before a save. Changes made by code, such as clearing the box, arrive here too.
  connectGuarded(cmb_description, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (mWorkUnit)
      mWorkUnit->mDescription = text;
  });
}

winWorkUnitDetail::~winWorkUnitDetail() = default;

MenuBar* winWorkUnitDetail::evGetMenuBar() { return &MenuBars::MB_JustClose(); }

std::shared_ptr<cModel> winWorkUnitDetail::evGetModel(bool) { return mWorkUnit; }

// Fills the customer rows that evInitModelData later selects from. On an abort the rest is
// skipped, since the window will not be shown.
void winWorkUnitDetail::evSetUp()
{
  initPUCustomers();
  if (mAborted)
    return;
  const QDateTime now = QDateTime::currentDateTime();
  // Defaults for a new unit; showPickers overwrites them once the unit has a start or an end.
  n1->setDate(now.date());
  n2->setTime(now.time());
  n3->setTime(now.time());
  EnableControls();
  // The menu bar has come since the window was built.
  fitSize();
}

// Lifts the limits of an earlier call, measures again and fixes the result, with 404 x 249 as the
// least size. A hint of 380 x 260 gives 404 x 260.
void winWorkUnitDetail::fitSize()
{
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize hint = sizeHint();
  setFixedSize(qMax(404, hint.width()), qMax(249, hint.height()));
}

// Customers and projects ------------------------------------------------------------------------

void winWorkUnitDetail::initPUCustomers()
{
  // One row per company: customers whose names differ only in case are told apart by their id.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("Select name,id,count(*) over (partition by lower(name)) as namesakes from companies where "
                   "istkunde=true and f_record_visible_to_currentuser(companies) order by lower(name),id"),
    QString(), 2);
  // A failed query and an empty result are treated alike.
  if (!rows || rows->isEOF()) {
    UIStuff::gMessage(QStringLiteral("Es wurden keine als Kunde geführten Firmen gefunden. Bitte setzen Sie im "
                                     "Firmendetailformular Ihrer Kunden die Checkbox \"ist Kunde\". "),
                      QString(), QStringLiteral("Ok"));
    mAborted = true;
    return;
  }
  // Adding rows would otherwise run pu_customer_evChange in the middle of filling.
  pu_customer->SuppressChangeHandler();
  pu_customer->addItem(kChoose);
  pu_customer->AddSeparator();
  for (; !rows->isEOF(); rows->moveNext()) {
    // Columns count from 1, in the order of the select: name, id, namesakes.
    const qint64 id = rows->getAsInteger(2);
    QString name = rows->stringValue(1);
    // Two companies "Meier" with the ids 7 and 12 become "Meier (Nr. 7)" and "Meier (Nr. 12)"; a
    // unique name stays bare.
    if (rows->getAsInteger(3) > 1)
      name += QStringLiteral(" (Nr. %1)").arg(id);
    pu_customer->AddRow(name, cModelID(cTable(QStringLiteral("companies")), id));
  }
  // Leaves nothing selected, so that choosing row 0 afterwards is a real change and runs the
  // handler.
  pu_customer->SetLine(-1);
  pu_customer->ActivateChangeHandler();
}

bool winWorkUnitDetail::IsCustomerSelected() const { return selectedId(pu_customer).has_value(); }

bool winWorkUnitDetail::isProjectSelected() const { return selectedId(pu_projects).has_value(); }

// Rebuilds the popup from the customer's projects with status "läuft" and leaves no row selected.
// The caller picks the row afterwards, and that selection is what writes the project into the
// unit.
void winWorkUnitDetail::loadProjects()
{
  const qint64 customer = pu_customer->getIDAsInteger();
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select p.name,p.id from projects p where p.status='läuft' and p.companies_id=") +
                    QString::number(customer) + QStringLiteral(" order by Name"),
                  QString(), 2);
  pu_projects->SuppressChangeHandler();
  pu_projects->clear();
  // A failed query leaves the popup empty, just like a customer without running projects.
  for (; rows && !rows->isEOF(); rows->moveNext())
    pu_projects->AddRow(rows->stringValue(1), cModelID(cTable(cProject::kTableName()), rows->getAsInteger(2)));
  // The prompt appears only when there is a choice. A single project stands in row 0 and is taken
  // by setCurrentIndex(0); with two, row 0 is the prompt, row 1 the separator, and the projects
  // follow in rows 2 and 3.
  if (pu_projects->count() > 1) {
    pu_projects->insertItem(0, kChoose);
    pu_projects->InsertSeparator(1);
  }
  pu_projects->SetLine(-1);
  pu_projects->ActivateChangeHandler();
}

// Brings the project popup in line with the customer: a prompt without a customer, otherwise the
// running projects, with the offer to create one if there are none.
void winWorkUnitDetail::pu_customer_evChange()
{
  if (!IsCustomerSelected()) {
    pu_projects->SuppressChangeHandler();
    pu_projects->clear();
    pu_projects->addItem(kCustomerFirst);
    pu_projects->SetLine(-1);
    pu_projects->ActivateChangeHandler();
    EnableControls();
    return;
  }
  loadProjects();
  if (pu_projects->count() == 0) {
    if (UIStuff::gConfirm(QStringLiteral("Für diesen Kunden sind keine laufenden Projekte angelegt."), QString(), false,
                          QStringLiteral("neues Projekt anlegen"), QStringLiteral("abbrechen")))
      CreateNewProjectForSelectedCustomer();
  } else {
    // Selects the only project, or the prompt when there are several.
    pu_projects->setCurrentIndex(0);
  }
  EnableControls();
}

void winWorkUnitDetail::pu_projects_evChange()
{
  // The old descriptions belong to the former project and go even when no new one is chosen.
  cmb_description->clear();
  const std::optional<cID> project = selectedId(pu_projects);
  // A prompt row leaves the unit's project as it was; EnableControls then blocks Start and Save
  // until a project is selected.
  if (!project || !mWorkUnit) {
    EnableControls();
    return;
  }
  mWorkUnit->mProjectsId = *project;
  cmb_description->addItems(cProject::getExistingDescriptionsFromDB(*project));
  if (cmb_description->count() > 0) {
    cmb_description->setCurrentIndex(0);
    // Written directly, because filling the box may already have made row 0 current, and
    // setCurrentIndex then signals nothing.
    mWorkUnit->mDescription = cmb_description->currentText();
    // Selects up to 99 characters, so that typing replaces the suggestion.
    cmb_description->lineEdit()->setSelection(0, 99);
  }
  EnableControls();
}

// Offers creation for any chosen customer, renaming and deletion only with a project selected.
void winWorkUnitDetail::BT_projectAction_evAction()
{
  if (!IsCustomerSelected())
    return;
  MenuItem menu;
  Controlextensions::append(menu, QStringLiteral("neues Projekt..."));
  if (isProjectSelected()) {
    Controlextensions::append(menu, QStringLiteral("Projekt umbenennen..."));
    Controlextensions::append(menu, QStringLiteral("Projekt löschen..."));
  }
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!chosen)
    return;
  // The choice is recognised by its text, so each string must stay identical to the one appended
  // above.
  const QString text = chosen->Text();
  if (text == QStringLiteral("neues Projekt..."))
    CreateNewProjectForSelectedCustomer();
  else if (text == QStringLiteral("Projekt umbenennen..."))
    renameSelectedProject();
  else if (text == QStringLiteral("Projekt löschen..."))
    deleteSelectedProject();
}

// Renames in the database first and then reloads the popup, since the new name can change the sort
// order. A cancelled or empty answer and a refused save leave everything as it was.
void winWorkUnitDetail::renameSelectedProject()
{
  const std::optional<cID> id = selectedId(pu_projects);
  if (!id)
    return;
  const QString shown = pu_projects->currentText();
  const cRequestResult answer = UIStuff::gRequest(
    QStringLiteral("Bitte geben Sie eine neue Bezeichnung für das Projekt ") + shown + QStringLiteral(" an."),
    QStringLiteral("Name:"), shown, this);
  if (answer.IsCancelled() || answer.mEnteredString.isEmpty())
    return;
  // Read afresh from the database, because the project may have been deleted since the popup was
  // filled.
  const std::shared_ptr<cProject> project = cProject::NewInstance(*id);
  if (!project) {
    UIStuff::gMessage(kProjectGone, QString(), QStringLiteral("Ok"));
    return;
  }
  project->setBezeichnung(answer.mEnteredString);
  if (!project->Save())
    return;
  loadProjects();
  // The reload left no row selected, so picking the row runs pu_projects_evChange again and
  // refills the descriptions.
  const int row = pu_projects->FindText(answer.mEnteredString, 0);
  if (row >= 0)
    pu_projects->setCurrentIndex(row);
  EnableControls();
}

void winWorkUnitDetail::deleteSelectedProject()
{
  const std::optional<cID> id = selectedId(pu_projects);
  if (!id)
    return;
  const std::shared_ptr<cProject> project = cProject::NewInstance(*id);
  if (!project) {
    UIStuff::gMessage(kProjectGone, QString(), QStringLiteral("Ok"));
    return;
  }
  // When the deletion is declined or fails, the popup and the unit keep the project.
  if (!project->Delete(true))
    return;
  // The work unit booked nothing on a project that is gone.
  if (mWorkUnit && mWorkUnit->mProjectsId && mWorkUnit->mProjectsId->getAsInteger() == id->getAsInteger())
    mWorkUnit->mProjectsId.reset();
  loadProjects();
  // One remaining project is selected straight away and becomes the unit's; with several the
  // prompt stands there.
  if (pu_projects->count() > 0)
    pu_projects->setCurrentIndex(0);
  EnableControls();
}

// Reached from the project menu and from pu_customer_evChange when the customer has no running
// project. The new project belongs to the selected customer and is selected afterwards.
void winWorkUnitDetail::CreateNewProjectForSelectedCustomer()
{
  const std::optional<cID> customer = selectedId(pu_customer);
  if (!customer)
    return;
  const cRequestResult answer = UIStuff::gRequest(QStringLiteral("Bitte geben Sie eine Bezeichnung für das neue "
                                                                 "Projekt an."),
                                                  QStringLiteral("Name:"), QStringLiteral("neues Projekt"), this);
  if (answer.IsCancelled() || answer.mEnteredString.isEmpty())
    return;
  const std::shared_ptr<cProject> project = cModel::CreateNew<cProject>();
  project->mCompaniesId = *customer;
  project->setBezeichnung(answer.mEnteredString);
  if (!project->Save())
    return;
  loadProjects();
  // Searched by id rather than by name, as two projects may bear the same name. A negative row
  // means the project is not among the running ones, and none is selected.
  const int row = pu_projects->FindID(project->Id(), 0);
  if (row >= 0)
    pu_projects->setCurrentIndex(row);
  EnableControls();
}

void winWorkUnitDetail::BT_CustomerAction_evAction()
{
  if (!IsCustomerSelected())
    return;
  MenuItem menu;
  Controlextensions::append(menu, QStringLiteral("Kunden öffnen"));
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (chosen && chosen->Text() == QStringLiteral("Kunden öffnen"))
    ShowSelectedCustomer();
}

void winWorkUnitDetail::ShowSelectedCustomer()
{
  const std::optional<cID> customer = selectedId(pu_customer);
  if (!customer)
    return;
  // No record comes back if the company cannot be loaded; the request then ends silently.
  const std::shared_ptr<cModel> company =
    cModel::NewInstance(QStringLiteral("companies"), std::optional<cID>(*customer), false);
  if (company)
    company->Show();
}

// The record ------------------------------------------------------------------------------------

void winWorkUnitDetail::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // Another kind of record leaves the unit null, and the handlers that use it test for that.
  mWorkUnit = std::dynamic_pointer_cast<cWorkunit>(model);
  if (!mWorkUnit)
    return;
  // The minutes booked before this window opened. The clock's minutes are added to this base, so
  // reopening a unit continues its count.
  mStoredMinutes = mWorkUnit->mNumOfMinutes;
  if (mWorkUnit->IsNew()) {
    const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
    setWindowTitle(QStringLiteral("Zeiterfassung für Mitarbeiter: ") + (user ? user->Bezeichnung(true) : QString()));
    // Selects the prompt, which runs pu_customer_evChange and puts the "customer first" prompt
    // into the project popup.
    if (pu_customer->count() > 0)
      pu_customer->setCurrentIndex(0);
  } else {
    setWindowTitle(QStringLiteral("Zeiterfassung für Mitarbeiter: ") +
                   StringExtensions::SingleLine(mWorkUnit->CreateUser(false)));
    showPickers();
    // Copied before the popups are touched: selecting the customer selects a first project too,
    // and pu_projects_evChange writes that one into mProjectsId.
    const std::optional<cID> projectId = mWorkUnit->mProjectsId;
    const std::optional<cID> customer = mWorkUnit->CustomersID();
    if (projectId && !customer) {
      // The project went meanwhile: the unit stays open, to be booked on another one.
      UIStuff::gMessage(kProjectGone, QString(), QStringLiteral("Ok"));
    } else if (customer) {
      const int customerRow = pu_customer->FindID(*customer, 0);
      // The customer can be missing from the rows, for instance when it is no longer marked as
      // one; the project is then shown by the branch for unlisted projects.
      if (customerRow >= 0)
        pu_customer->setCurrentIndex(customerRow);
      const int projectRow = projectId ? pu_projects->FindID(*projectId, 0) : -1;
      if (projectRow >= 0) {
        pu_projects->setCurrentIndex(projectRow);
      } else if (projectId) {
        // A project that no longer runs stays the unit's, as the only row.
        if (const std::shared_ptr<cProject> project = cProject::NewInstance(*projectId)) {
          pu_projects->SuppressChangeHandler();
          pu_projects->clear();
          pu_projects->AddRow(project->Bezeichnung(true), project->ModelId(true));
          pu_projects->SetLine(-1);
          pu_projects->ActivateChangeHandler();
          // Selecting the row after the handler is active again loads the project's descriptions.
          pu_projects->setCurrentIndex(0);
        }
      }
    }
    cmb_description->setCurrentText(mWorkUnit->mDescription);
  }
  InitStatusItem();
  EnableControls();
}

// The one place that enables and disables, to be called after any change of mode, selection or
// clock. Without the right to change the record it leaves the controls as they stand.
void winWorkUnitDetail::EnableControls()
{
  if (!UserMayUpdateModel() && mWorkUnit)
    return;
  const Enabling e = EnablingFor(RB_Enter->isChecked(), isProjectSelected(), mIsRunning, IsCustomerSelected());
  n3->setEnabled(e.endTime);
  n1->setEnabled(e.startDate);
  n2->setEnabled(e.startTime);
  cmb_description->setEnabled(e.description);
  Pb_Save->setEnabled(e.save);
  Pb_StartStop->setEnabled(e.startStop);
  RB_Enter->setEnabled(e.enter);
  RB_Record->setEnabled(e.record);
  pu_customer->setEnabled(e.customer);
  pu_projects->setEnabled(e.projects);
  BT_projectAction->SetEnabled(e.projectAction);
  BT_CustomerAction->SetEnabled(e.customerAction);
  // Only the enabled one of the two buttons answers Return.
  Pb_StartStop->setDefault(e.startStop);
  Pb_Save->setDefault(e.save);
}

// The clock -------------------------------------------------------------------------------------

qint64 winWorkUnitDetail::SecondsRunning() const
{
  // Milliseconds are added before the division, so stops lose no fractions: two runs of 1600 ms
  // give 3 seconds, not 2.
  return (mElapsedBeforeMs + (mIsRunning ? nowMs() - mRunStartMs : 0)) / 1000;
}

// Sets the unit's end to now and its minutes to base plus clock, and returns true only if the
// minutes grew. It assigns a total instead of adding, so calling it every second is harmless. With
// 10 stored minutes the unit has 11 after 30 seconds and 12 after 90. The unit must not be null.
bool winWorkUnitDetail::bookRunningTime()
{
  const qint64 minutes = mStoredMinutes + ClockMinutes(SecondsRunning());
  mWorkUnit->mEnd = QDateTime::currentDateTime();
  // The computer's time can be set back during a run; the end is then held at the start.
  if (mWorkUnit->mStart && *mWorkUnit->mEnd < *mWorkUnit->mStart)
    mWorkUnit->mEnd = mWorkUnit->mStart;
  if (mWorkUnit->mNumOfMinutes >= minutes)
    return false;
  mWorkUnit->mNumOfMinutes = minutes;
  return true;
}

// A refused save stops neither the clock nor the counting; the figures stay in the unit, and the
// next booked minute brings the next attempt.
void winWorkUnitDetail::saveBooked()
{
  if (!mWorkUnit->Save())
    UIStuff::gMessage(QStringLiteral("Konnte den Zeiterfassung-Datensatz nicht sichern."), QString(),
                      QStringLiteral("Ok"));
}

void winWorkUnitDetail::Pb_StartStop_Action()
{
  if (!mWorkUnit)
    return;
  if (!mIsRunning) {
    // Only the first start sets the beginning. After a pause it stays, so the span from start to
    // end can be longer than the minutes counted.
    if (!mWorkUnit->mStart)
      mWorkUnit->mStart = QDateTime::currentDateTime();
    mRunStartMs = nowMs();
    mIsRunning = true;
    Timer1->start();
    Pb_StartStop->setText(QStringLiteral("Stop"));
    setWindowTitle(QStringLiteral("Zeiterfassung - läuft"));
  } else {
    stopClock();
    Pb_StartStop->setText(QStringLiteral("Start"));
    setWindowTitle(QStringLiteral("Zeiterfassung - angehalten"));
  }
  EnableControls();
}

// Ends the current run and books it. It is used by the button and when the program quits, and must
// be called only while the clock runs, because it adds the time since mRunStartMs.
void winWorkUnitDetail::stopClock()
{
  const qint64 seconds = SecondsRunning();
  // The run moves into the finished total before the flag is cleared, and nothing reads the
  // seconds in between; with the flag still set, the same run would be counted twice.
  mElapsedBeforeMs += nowMs() - mRunStartMs;
  mIsRunning = false;
  Timer1->stop();
  Lb_time->setText(ClockText(seconds));
  // What was booked is saved now: a stored unit gets its end, a new one is stored once it counts
  // a minute.
  const bool grew = bookRunningTime();
  if (grew || mWorkUnit->IsNotNew())
    saveBooked();
  showPickers();
}

void winWorkUnitDetail::Timer1_Action()
{
  // Guards against a tick that arrives after the clock was stopped.
  if (!mIsRunning || !mWorkUnit)
    return;
  const QString text = ClockText(SecondsRunning());
  Lb_time->setText(text);
  // True about once a minute, first at 30 seconds, so the database is not written every second.
  if (bookRunningTime())
    saveBooked();
  UpdateStatusItem(text);
  showPickers();
}

// Shows the unit's start and end; where one is missing, the picker keeps its value. The unit must
// not be null.
void winWorkUnitDetail::showPickers()
{
  if (mWorkUnit->mStart) {
    n1->setDate(mWorkUnit->mStart->date());
    n2->setTime(mWorkUnit->mStart->time());
  }
  if (mWorkUnit->mEnd)
    n3->setTime(mWorkUnit->mEnd->time());
}

// Takes the typed times as the whole truth: start, end and minutes replace whatever the unit held.
// The window closes only after a successful save.
void winWorkUnitDetail::Pb_Save_Action()
{
  if (!mWorkUnit)
    return;
  // Built from hour and minute alone, because the pickers can hold seconds from the current time
  // that their format does not show.
  const QTime from(n2->time().hour(), n2->time().minute());
  const QTime to(n3->time().hour(), n3->time().minute());
  const QDateTime start(n1->date(), from);
  // An end before the start is the next day's: work past midnight.
  QDateTime end(n1->date(), to);
  // From 22:30 to 01:15 the end moves to the next day and gives 165 minutes. Equal times are not
  // moved and give 0.
  if (to < from)
    end = end.addDays(1);
  mWorkUnit->mStart = start;
  mWorkUnit->mEnd = end;
  // Counts real elapsed time: a night in which the clocks go forward, from 22:00 to 06:00, has 420
  // minutes.
  mWorkUnit->mNumOfMinutes = start.secsTo(end) / 60;
  if (!mWorkUnit->IsSaveable(true))
    return;
  if (mWorkUnit->Save())
    Close();
}

// Status item -----------------------------------------------------------------------------------

void winWorkUnitDetail::InitStatusItem()
{
  // Called for each record loaded, but the item is made only once, and not at all on a desktop
  // without a status area.
  if (MyStatusItem || !cStatusItem::Available())
    return;
  MyStatusItem = new cWindowStatusItem(NamedPictures::pic_clock_16().pixmap(QSize(16, 16), 1.0).toImage(), true, this);
  MyStatusItem->mWindow = this;
}

void winWorkUnitDetail::UpdateStatusItem(const QString& text)
{
  if (!MyStatusItem || !cStatusItem::Available())
    return;
  MyStatusItem->setLength(120);
  MyStatusItem->setTitle(text);
}

// Closing ---------------------------------------------------------------------------------------

bool winWorkUnitDetail::evCancelClose()
{
  if (ApplicationState::AppTriesToQuit()) {
    // Quitting keeps the time booked so far.
    if (mIsRunning)
      stopClock();
    return false;
  }
  if (!mIsRunning)
    return false;
  // The clock goes on; a pending program update stays pending until the program really ends.
  hide();
  return true;
}

// Reached only for a real close: hiding keeps the status item, which goes on showing the running
// time.
void winWorkUnitDetail::evClose()
{
  if (MyStatusItem)
    MyStatusItem->Close();
}
