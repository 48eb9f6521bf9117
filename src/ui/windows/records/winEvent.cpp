/*
 * Edits one calendar event in a detail window: its name, type, location, note, start, end and
 * participants. The controls come from a layout table and are then found by name; the plain fields
 * are bound to model properties, while start and end are put together by hand from a date field
 * and a time field. Loading an event fills the controls from mEvent, and user changes flow back
 * into mEvent and are registered with the unit of work, whose save writes them. Participant
 * changes go three ways in step: the event's selection, the unit of work and the list rows. The
 * layout must exist before a control is looked up, and the event must be set before its dates or
 * participants are shown.
 */
#include "ui/windows/records/winEvent.h"

#include "db/cMultiTableModelSelection.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/Cacheable.h"
#include "model/cRecordNotFoundException.h"
#include "model/events/cEvent.h"
#include "model/events/cEventJobParticipant.h"
#include "model/events/cEventParticipant.h"
#include "platform/gui/ModalDialog.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/CalBlock.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cTimeField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/pickers/winPersonenSelect.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

namespace {

const QString kWindow = QStringLiteral("window");
// The design size that the rectangles in Controls() refer to: a full-width field starts at 20 and
// is 559 wide, which ends at 579 and leaves a margin of 20 on the right.
constexpr QSize kSize{599, 518};

// Builds one row of the layout table with the values that are the same for these controls filled
// in. The initialiser is positional, so its order has to follow the member order of LayoutEntry.
LayoutEntry entry(const char* name, const char* className, QRect rect, const char* locks, int tab,
                  const QString& text = QString())
{
  return {QString::fromLatin1(name),
          QString::fromLatin1(className),
          kWindow,
          0,
          rect,
          QString::fromLatin1(locks),
          tab,
          true,
          text,
          QString(),
          true};
}

// The controls in creation order (the toolbar, first of them, is adopted apart). The date and
// time fields keep their place and width, so that widening the window never lets them run into
// their neighbours or the "Uhr" labels.
const std::vector<LayoutEntry>& Controls()
{
  // Built on the first call and shared by later windows, so the rows must hold nothing that
  // belongs to a single window. The names are lookup keys for the accessors and for kBound;
  // renaming one here means renaming it there too.
  static const std::vector<LayoutEntry> entries = {
    entry("TF_Name", "cModelEditField", {20, 37, 559, 20}, "LTR", 0),
    entry("ST_Name", "Label", {20, 14, 175, 19}, "LT", 1, QStringLiteral("Bezeichnung")),
    entry("ST_JobStatus", "Label", {20, 125, 175, 19}, "TR", 2, QStringLiteral("Status")),
    entry("PU_EventType", "cModelPopup", {20, 149, 213, 25}, "TR", 5),
    entry("TF_starts_on", "cDateField", {20, 93, 74, 20}, "LT", 0),
    entry("TF_ends_on", "cDateField", {374, 93, 74, 20}, "LT", 0),
    entry("ST_Location", "Label", {20, 178, 175, 19}, "LT", 11, QStringLiteral("Ort")),
    entry("TF_Location", "cModelEditField", {20, 201, 559, 20}, "LTR", 6),
    entry("TF_Notiz", "cModelTextArea", {20, 259, 559, 52}, "LTR", 7),
    entry("ST_Notiz", "Label", {20, 236, 175, 19}, "LT", 14, QStringLiteral("Notiz")),
    entry("ST_Date_starts_on", "Label", {20, 69, 74, 19}, "LT", 15, QStringLiteral("Beginn am")),
    entry("TF_starts_at", "cTimeField", {137, 93, 45, 20}, "LT", 2),
    entry("ST_Date_starts_at", "Label", {137, 69, 74, 19}, "LT", 17, QStringLiteral("um")),
    entry("ST_Date_starts_at_Uhr", "Label", {207, 93, 26, 20}, "LT", 18, QStringLiteral("Uhr")),
    entry("ST_Date_ends_on", "Label", {374, 69, 74, 19}, "LT", 20, QStringLiteral("Ende am")),
    entry("TF_ends_at", "cTimeField", {491, 93, 45, 20}, "LT", 4),
    entry("ST_Date_starts_at1", "Label", {491, 69, 50, 19}, "LT", 22, QStringLiteral("um")),
    entry("ST_Date_starts_at_Uhr1", "Label", {553, 93, 26, 20}, "LT", 23, QStringLiteral("Uhr")),
    entry("LB_Participants", "cModelIDListbox", {20, 323, 559, 155}, "LT", 24),
    entry("AB_Participants", "ActionBar", {20, 477, 559, 22}, "LT", 25),
    entry("CalBlock1", "CalBlock", {650, 69, 100, 100}, "LT", 27),
  };
  return entries;
}

// Pairs a control's layout name with the model property it edits. Start and end are absent because
// two controls share one value there, which the SetStartDateFromControls and
// SetEndDateFromControls handlers compose.
struct BoundField
{
  const char* control;
  const char* property;
};
constexpr BoundField kBound[] = {
  {"TF_Name", "mBezeichnung"},
  {"PU_EventType", "meventtype_id"},
  {"TF_Location", "mLocation"},
  {"TF_Notiz", "mNotiz"},
};

// Returns a reference to the one picker shared by the windows, so that setParticipantPicker can
// replace it by assignment. The default runs the modal person selection.
winEvent::ParticipantPicker& participantPicker()
{
  static winEvent::ParticipantPicker picker = [](QWidget* parent, bool multiple,
                                                 bool jobs) -> std::optional<cModelIDSelection> {
    // Stays without a value unless the dialog's callback runs and, in single choice, finds a
    // selected id. In multiple choice the returned selection can still be empty, which is why
    // callers test both.
    std::optional<cModelIDSelection> chosen;
    ModalDialog::run(new winPersonenSelect(multiple, jobs, parent), parent, [&](winPersonenSelect& dialog) {
      if (multiple) {
        chosen = dialog.SelectedIds();
      } else if (const std::optional<cModelID> id = dialog.SelectedModelId()) {
        chosen.emplace();
        chosen->AddModelId(*id);
      }
    });
    return chosen;
  };
  return picker;
}

// Joins the date of one field with the hour and minute of the other; seconds are dropped, so
// 14:35:50 becomes 14:35:00. If either part is missing the result is an invalid QDateTime, which
// the callers take as "not complete yet".
QDateTime composed(const std::optional<QDate>& date, const std::optional<QDateTime>& time)
{
  if (!date || !time)
    return QDateTime();
  return QDateTime(*date, QTime(time->time().hour(), time->time().minute(), 0));
}

}  // namespace

void winEvent::setParticipantPicker(ParticipantPicker picker) { participantPicker() = std::move(picker); }

// Answers null for a record of another table, so that a caller can tell that this window does not
// fit. The table name is compared without regard to letter case.
IF_DetailWindow* winEvent::MakeFor(cModel& record)
{
  if (record.TableName().compare(cEvent::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  return winDetail::Make<winEvent>();
}

winEvent::winEvent()
{
  setWindowTitle(QStringLiteral("Termin"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winEventContent"));
  setCentralWidget(content);
  // CreateControls adds its controls through this table, so it has to be built first.
  mLayout = std::make_unique<LayoutTable>(content, kSize);
  setMinimumSize(64, 64);
  CreateControls();
  // Comes last because the toolbar is created in CreateControls: its height is added on top, so
  // that the content area itself gets the design size.
  resize(mLayout->contentLayout()->pixels(kSize) + QSize(0, mToolbar->sizeHint().height()));
}

// Defaulted here, where LayoutTable is a complete type, as deleting it through mLayout requires.
winEvent::~winEvent() = default;

// --- controls ------------------------------------------------------------------------------------

cModelEditField* winEvent::TF_Name() const { return typed<cModelEditField>("TF_Name"); }
// These accessors look the control up by its layout name, so the string must match the entry in
// Controls() and the type must fit the control made for it. They work once CreateControls has
// added the table.
QLabel* winEvent::ST_Name() const { return typed<QLabel>("ST_Name"); }
QLabel* winEvent::ST_JobStatus() const { return typed<QLabel>("ST_JobStatus"); }
cModelPopup* winEvent::PU_EventType() const { return typed<cModelPopup>("PU_EventType"); }
cDateField* winEvent::TF_starts_on() const { return typed<cDateField>("TF_starts_on"); }
cDateField* winEvent::TF_ends_on() const { return typed<cDateField>("TF_ends_on"); }
QLabel* winEvent::ST_Location() const { return typed<QLabel>("ST_Location"); }
cModelEditField* winEvent::TF_Location() const { return typed<cModelEditField>("TF_Location"); }
cModelTextArea* winEvent::TF_Notiz() const { return typed<cModelTextArea>("TF_Notiz"); }
QLabel* winEvent::ST_Notiz() const { return typed<QLabel>("ST_Notiz"); }
QLabel* winEvent::ST_Date_starts_on() const { return typed<QLabel>("ST_Date_starts_on"); }
cTimeField* winEvent::TF_starts_at() const { return typed<cTimeField>("TF_starts_at"); }
QLabel* winEvent::ST_Date_starts_at() const { return typed<QLabel>("ST_Date_starts_at"); }
QLabel* winEvent::ST_Date_starts_at_Uhr() const { return typed<QLabel>("ST_Date_starts_at_Uhr"); }
QLabel* winEvent::ST_Date_ends_on() const { return typed<QLabel>("ST_Date_ends_on"); }
cTimeField* winEvent::TF_ends_at() const { return typed<cTimeField>("TF_ends_at"); }
QLabel* winEvent::ST_Date_starts_at1() const { return typed<QLabel>("ST_Date_starts_at1"); }
QLabel* winEvent::ST_Date_starts_at_Uhr1() const { return typed<QLabel>("ST_Date_starts_at_Uhr1"); }
cModelIDListbox* winEvent::LB_Participants() const { return typed<cModelIDListbox>("LB_Participants"); }
ActionBar* winEvent::AB_Participants() const { return typed<ActionBar>("AB_Participants"); }
CalBlock* winEvent::CalBlock1() const { return typed<CalBlock>("CalBlock1"); }

// Creates the toolbar and the controls, binds the plain fields and connects the handlers. It runs
// once from the constructor, when no event is set yet; the handlers therefore check mEvent
// themselves.
void winEvent::CreateControls()
{
  mToolbar = new TB_winDetail(this);
  LayoutEntry bar;
  bar.name = QStringLiteral("TB_winDetail1");
  bar.className = QStringLiteral("TB_winDetail");
  bar.parent = QStringLiteral("toolbar");
  mLayout->adopt(bar, mToolbar);
  mLayout->addAll(Controls());

  for (const BoundField& field : kBound) {
    ModelBinding* binding = BoundControls::Of(mLayout->control(QString::fromLatin1(field.control)));
    // Asks for mEvent at the time of use instead of keeping the pointer, so the binding follows
    // when the window steps to another event.
    binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mEvent; };
    binding->bindTo(QString::fromLatin1(field.property));
  }
  for (cTimeField* time : {TF_starts_at(), TF_ends_at()}) {
    time->UpdateModelOnKeyDown = true;
    time->setAlignment(Qt::AlignRight);
  }
  cModelIDListbox* list = LB_Participants();
  list->setColumnCount(3);
  list->setHasHeading(true);
  list->setHeading(0, QStringLiteral("Teilnehmer"));
  list->setHeading(1, QStringLiteral("Zu/Absage"));
  list->setHeading(2, QStringLiteral("Notiz"));
  list->setColumnWidths(QStringLiteral("140,90,1*"));
  ActionBar* actions = AB_Participants();
  actions->setHasAddButton(true);
  actions->setHasRemovebutton(true);
  list->setActionBar(actions);

  // Turns a member function into a slot that runs inside ActionGuard. The inner lambdas copy the
  // member pointer, since this helper and its parameter are gone by the time a signal arrives.
  const auto guarded = [this](void (winEvent::*handler)()) {
    return [this, handler] { ActionGuard::Run([this, handler] { (this->*handler)(); }); };
  };
  connect(TF_starts_at(), &cTimeField::TimeChangedByUser, this, guarded(&winEvent::SetStartDateFromControls));
  connect(TF_ends_at(), &cTimeField::TimeChangedByUser, this, guarded(&winEvent::SetEndDateFromControls));
  // QLineEdit emits textChanged for text set by code as well as for typing. The suppression flag
  // keeps such a fill from being written back to the event as if the user had changed it.
  connect(TF_starts_on(), &QLineEdit::textChanged, this, [this] {
    if (!TF_starts_on()->TextChangeHandlerIsSuppressed)
      ActionGuard::Run([this] { SetStartDateFromControls(); });
  });
  connect(TF_ends_on(), &QLineEdit::textChanged, this, [this] {
    if (!TF_ends_on()->TextChangeHandlerIsSuppressed)
      ActionGuard::Run([this] { SetEndDateFromControls(); });
  });
  connect(actions, &ActionBar::AddButtonPressed, this, guarded(&winEvent::AB_Participants_AddButtonPressed));
  connect(actions, &ActionBar::RemoveButtonPressed, this, guarded(&winEvent::AB_Participants_RemoveButtonPressed));
  // Ctrl+N takes the single-choice path of AddParticipant, while the action bar's add button opens
  // the multiple choice.
  auto* addOne = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
  connect(addOne, &QShortcut::activated, this, guarded(&winEvent::AddParticipant));
  mLayout->applyTabOrder();
  mLayout->applyBuddies();
  // Their labels say only "um": beside the date they belong to.
  TF_starts_at()->setAccessibleName(QStringLiteral("Beginn um"));
  TF_ends_at()->setAccessibleName(QStringLiteral("Ende um"));
}

// --- the base's events ---------------------------------------------------------------------------

std::shared_ptr<cModel> winEvent::evGetModel(bool) { return mEvent; }

QToolBar* winEvent::evGetToolbar() { return mToolbar; }

QStringList winEvent::evGetTableNamesOfModelsThisWindowCanDisplay() { return {cEvent::kTableName()}; }

void winEvent::evSetUp() { PU_EventType()->AddModels(Cacheable::EventTypes().get(), true); }

// Shows another event in the window. The cast comes first because the steps below read mEvent; a
// record of another type leaves it null, and the handlers then do nothing.
void winEvent::evInitModelData(const std::shared_ptr<cModel>& model)
{
  mEvent = std::dynamic_pointer_cast<cEvent>(model);
  if (!mEvent)
    return;
  BoundControls::Fill(this, mEvent);
  // Stepping to another event shows only its participants.
  LB_Participants()->DeleteAllRows();
  ShowStart();
  ShowEnd();
  PU_EventType()->SetValueWithInitID(mEvent->mEventType_id);
  DisplayParticipants();
  // Participants that are already attached but not yet stored are registered as new, so that
  // saving the event inserts them too. Stored ones need no registration until they are removed.
  const std::shared_ptr<cMultiTableModelSelection> participants = mEvent->getParticipants(true);
  for (const auto& participant : participants->Values())
    if (participant->IsNew())
      UnitOfWork()->RegisterAsNew(participant);
}

// Stops the save by throwing when the event says it cannot be saved; the exception leaves before
// anything after this hook runs. Without an event there is nothing to check.
void winEvent::evBeforeSave()
{
  if (mEvent && !mEvent->IsSaveable(true))
    throw cUserCancelledException();
}

// --- start and end -------------------------------------------------------------------------------

void winEvent::ShowStart()
{
  const std::optional<QDateTime>& start = mEvent->Starts_on_at();
  TF_starts_on()->SetCurrentDate(start ? std::optional<QDate>(start->date()) : std::nullopt);
  // The time field takes the whole date and time; composed() later uses just the time part of what
  // the field gives back, so the date always comes from the date field.
  TF_starts_at()->SetCurrentTime(start);
}

void winEvent::ShowEnd()
{
  const std::optional<QDateTime>& end = mEvent->mends_on_at;
  TF_ends_on()->SetCurrentDate(end ? std::optional<QDate>(end->date()) : std::nullopt);
  TF_ends_at()->SetCurrentTime(end);
}

// Both steps are needed: the unit of work must know which record to write, and the window must
// know that it has unsaved changes. Call it after the new value is in mEvent.
void winEvent::changed()
{
  UnitOfWork()->registerAsDirty(mEvent);
  SetDirty();
}

// Runs on changes of the start date as well as the start time, and reads both fields anew.
void winEvent::SetStartDateFromControls()
{
  if (!mEvent)
    return;
  const QDateTime start = composed(TF_starts_on()->getCurrentDate(false), TF_starts_at()->getCurrentTime());
  // A half-filled pair, such as a date still being typed, is ignored: the event keeps its former
  // start and is not marked as changed.
  if (!start.isValid())
    return;
  mEvent->setStarts_on_at(start);
  // The end moved along: its fields show where to, so that a later change starts from there.
  ShowEnd();
  changed();
}

// Counterpart for the end. Here the value is assigned directly and the start stays as it is, so no
// other field has to be refreshed.
void winEvent::SetEndDateFromControls()
{
  if (!mEvent)
    return;
  const QDateTime end = composed(TF_ends_on()->getCurrentDate(false), TF_ends_at()->getCurrentTime());
  if (!end.isValid())
    return;
  mEvent->mends_on_at = end;
  changed();
}

// --- participants --------------------------------------------------------------------------------

void winEvent::appendRow(const std::shared_ptr<cEventParticipant>& participant, bool withState)
{
  cModelIDListbox* list = LB_Participants();
  list->AddRow(QStringList{participant->Bezeichnung(true), withState ? participant->getAcceptanceState() : QString(),
                           withState ? participant->Notiz() : QString()});
  // The id goes on the last row, so it must be set right after AddRow, before another row follows.
  list->setModelId(list->LastIndex(), participant->ModelId(true));
}

// Only appends; the caller has to empty the list first, as evInitModelData does, or the
// participants would appear twice.
void winEvent::DisplayParticipants()
{
  for (const auto& record : mEvent->getParticipants(true)->Values())
    if (auto participant = std::dynamic_pointer_cast<cEventParticipant>(record))
      appendRow(participant, true);
}

// Adds the chosen jobs and persons to the event, skipping those that already take part and
// reporting them together at the end. Example: with B present and A, B, A chosen, the first A is
// added, B is skipped, and the second A is skipped as well because the first was noted in the
// meantime; the message then names B and A.
void winEvent::addParticipants(const cModelIDSelection& ids)
{
  // A job or person takes part once: the record ids of those taking part now, with their names.
  QHash<QString, QString> present;
  // Gives the key of the job or person behind a participant, not of the participant record itself,
  // because the picker returns ids of jobs and persons. The table is part of the key: a job and a
  // person may carry the same record id. Both sides are lowered so that letter case cannot hide a
  // match.
  const auto memberOf = [](const cEventParticipant& participant) {
    const bool job = participant.TableName().compare(cEventJobParticipant::kTableName(), Qt::CaseInsensitive) == 0;
    return cModelID(job ? QStringLiteral("jobs") : QStringLiteral("personen"), participant.mParticipantsRealID)
      .stringValue()
      .toLower();
  };
  for (const auto& record : mEvent->getParticipants(true)->Values())
    if (const auto participant = std::dynamic_pointer_cast<cEventParticipant>(record))
      present.insert(memberOf(*participant), participant->Bezeichnung(true));
  QStringList already;
  for (const cModelID& id : ids.Values()) {
    const auto there = present.constFind(id.stringValue().toLower());
    if (there != present.constEnd()) {
      // Names are gathered without repeats, so someone chosen twice is mentioned once.
      if (!already.contains(*there))
        already << *there;
      continue;
    }
    std::shared_ptr<cEventParticipant> participant;
    try {
      participant = cEventParticipant::NewInstanceForModelID(id, mEvent);
    } catch (const cRecordNotFoundException&) {
      // Removed meanwhile by someone else: the others are still added.
      UIStuff::gMessage(QStringLiteral("Den Datensatz \"%1\" gibt es nicht mehr.").arg(id.stringValue()), QString(),
                        QStringLiteral("Ok"));
      continue;
    }
    // No participant was made for this id, so there is nothing to register or show.
    if (!participant)
      continue;
    // The selection, the unit of work and the list must agree: the first is what the event
    // reports, the second is what gets saved, and the third is what the user sees and can remove.
    mEvent->getParticipants(true)->AddModel(participant);
    UnitOfWork()->RegisterAsNew(participant);
    appendRow(participant, false);
    // Keeps the lookup current, so that a repeated id later in the same choice is recognised.
    present.insert(memberOf(*participant), participant->Bezeichnung(true));
  }
  if (!already.isEmpty())
    UIStuff::gMessage(
      already.size() == 1
        ? QStringLiteral("„%1“ nimmt an diesem Termin schon teil.").arg(already.first())
        : QStringLiteral("An diesem Termin nehmen schon teil: %1.").arg(already.join(QStringLiteral(", "))),
      QString(), QStringLiteral("Ok"));
}

void winEvent::AB_Participants_AddButtonPressed()
{
  if (!mEvent || !UserMayUpdateModel())
    return;
  // The picker runs its own event loop, in which this window can be deleted. QPointer turns null
  // then, and it must be tested before IsClosing(), which would otherwise be called on a destroyed
  // object.
  const QPointer<winEvent> self(this);
  const std::optional<cModelIDSelection> chosen = participantPicker()(this, true, true);
  // The picker's loop may have seen the window closed.
  if (self && !IsClosing() && chosen && !chosen->IsEmpty())
    addParticipants(*chosen);
}

// Picks one entry, with jobs switched off, and then joins the same path as the add button,
// including the check for those already taking part.
void winEvent::AddParticipant()
{
  if (!mEvent || !UserMayUpdateModel())
    return;
  const QPointer<winEvent> self(this);
  const std::optional<cModelIDSelection> chosen = participantPicker()(this, false, false);
  // The picker's loop may have seen the window closed.
  if (self && !IsClosing() && chosen && !chosen->IsEmpty())
    addParticipants(*chosen);
}

// Takes the selected participant off the event. Nothing happens without a selected row, without
// the right to change the event, or when the row's id matches no participant.
void winEvent::AB_Participants_RemoveButtonPressed()
{
  cModelIDListbox* list = LB_Participants();
  const int row = list->ListIndex();
  if (!mEvent || !UserMayUpdateModel() || row < 0)
    return;
  const std::optional<cModelID> id = list->ModelId(row);
  const std::shared_ptr<cMultiTableModelSelection> participants = mEvent->getParticipants(true);
  // Goes from row to record through the stored id, so it does not rely on the list and the
  // selection having the same order. The id names its table as well, since participants come from
  // more than one.
  const auto participant = id ? participants->getModelForModelId(*id) : nullptr;
  if (!participant)
    return;
  // One that was never stored is only forgotten; a stored one goes with the save.
  if (participant->IsNew())
    UnitOfWork()->removeModel(participant);
  else
    UnitOfWork()->registerAsDeleted(participant);
  // The local shared pointer keeps the participant alive while the selection lets go of it. The
  // row goes afterwards, its index still valid because the list has not been touched since it was
  // read.
  participants->RemoveModel(participant);
  list->RemoveRow(row);
  SetDirty();
}
