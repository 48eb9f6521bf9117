/*
 * Builds a window that turns preset texts and a few user choices into one calendar task with one
 * alarm. The constructor creates the controls from a static table, fills them from a single
 * reading of the clock and only then connects the signals. OK runs Save, which gathers the
 * controls into a task and hands it to the current CalendarStore; the window closes only when that
 * succeeds, so a refused task leaves the input standing. The clock and the address source are
 * shared by all windows of the process and guarded by one mutex.
 */
#include "ui/windows/records/winICalTask.h"

#include "foundation/CalendarStore.h"
#include "foundation/UIStuff.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"
#include "platform/gui/LabelPicture.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/cCurUser.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/DateText.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cPopup.h"
#include "ui/controls/cTimeField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/LayoutTable.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

#include <mutex>

namespace {

const QString kWindow = QStringLiteral("window");
// The design size that the control rectangles refer to. The OK/Cancel pair at 414,280 with 223 x
// 46 ends at 637,326 and so fills the lower right corner; changing the size means moving the
// rectangles too.
constexpr QSize kSize{638, 326};

// Guards both replaceable sources below, for reading as well as for setting.
std::mutex gSourcesMutex;
winICalTask::Clock gClock;
winICalTask::AddressSource gAddressSource;

// The clock runs while the mutex is held, so an installed clock must not call setClock or
// setUserAddressSource: std::mutex is not recursive.
QDateTime now()
{
  std::lock_guard lock(gSourcesMutex);
  return gClock ? gClock() : QDateTime::currentDateTime();
}

// An installed source wins over the logged-in user. Without one the address comes from the current
// user, and the result is empty when nobody is logged in or the user has no address.
QString userAddress()
{
  {
    std::lock_guard lock(gSourcesMutex);
    // The source's answer is final: an empty string from it means "no address" and does not fall
    // through to the current user.
    if (gAddressSource)
      return gAddressSource();
  }
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  const std::shared_ptr<cEMailAddress> address = user ? user->EMailAddress() : nullptr;
  return address ? address->stringValue(false) : QString();
}

// Fills in the fields that are the same for every control here, so that the table below lists only
// what differs.
LayoutEntry entry(const char* name, const char* className, QRect rect, const char* locks, int tab, bool tabStop,
                  const QString& text = QString(), const QString& help = QString())
{
  return {QString::fromLatin1(name),
          QString::fromLatin1(className),
          kWindow,
          0,
          rect,
          QString::fromLatin1(locks),
          tab,
          tabStop,
          text,
          help,
          true};
}

// The task goes into a folder of iCalendar files; the desktop's calendar program shows it.
const QString kShowHelp = QStringLiteral(
  "Wenn Sie diese Checkbox setzen, wird dieser Reminder gleich im Kalenderprogramm des Desktops geöffnet, wo Sie "
  "ggf. weitere Einstellungen (z.B. Alarm setzen) vornehmen können.");
const QString kHint = QStringLiteral(
  "Der Reminder wird als Aufgabe im Kalender-Ordner gespeichert. Kalenderprogramme, die diesen Ordner "
  "einbinden, zeigen ihn an.");

// In creation order; the OK/Cancel pair is made apart (no layout-table class).
const std::vector<LayoutEntry>& Controls()
{
  // Built once, on the first call. The tab numbers are independent of the creation order: the
  // alarm popup is created last but carries 3, right after date (1) and time (2).
  static const std::vector<LayoutEntry> entries = {
    entry("Canvas1", "Canvas", {20, 14, 128, 128}, "LT", 0, false),
    entry("TF_Date", "cDateField", {272, 135, 94, 22}, "none", 1, true),
    entry("LB_Calendars", "cModelIDListbox", {164, 14, 202, 102}, "LT", 0, true),
    entry("cb_ShowInIcal", "cCheckBox", {439, 234, 180, 20}, "LT", 6, true, QStringLiteral("im Kalender anzeigen"),
          kShowHelp),
    entry("TF_Titel", "TextArea", {439, 14, 180, 102}, "LT", 4, true),
    entry("Label1", "Label", {379, 14, 33, 20}, "LT", 6, false, QStringLiteral("Titel")),
    entry("Label2", "Label", {20, 266, 334, 52}, "LT", 7, false, kHint),
    entry("Label3", "Label", {164, 135, 49, 20}, "LT", 8, false, QStringLiteral("Datum")),
    entry("TF_time", "cTimeField", {272, 167, 94, 21}, "LT", 2, true),
    entry("Label4", "Label", {164, 167, 64, 20}, "LT", 10, false, QStringLiteral("Uhrzeit")),
    entry("TF_Notiz", "TextArea", {439, 135, 180, 93}, "LT", 5, true),
    entry("Label5", "Label", {379, 135, 40, 20}, "LT", 12, false, QStringLiteral("Notiz")),
    entry("PU_Alarmaction", "cPopup", {164, 199, 202, 20}, "LT", 3, true),
  };
  return entries;
}

}  // namespace

// An empty function brings back the system clock. Windows already open keep the defaults they were
// filled with.
void winICalTask::setClock(Clock clock)
{
  std::lock_guard lock(gSourcesMutex);
  gClock = std::move(clock);
}

// An empty function brings back the logged-in user's address. Save asks for the address again, so
// a change also reaches windows already open.
void winICalTask::setUserAddressSource(AddressSource source)
{
  std::lock_guard lock(gSourcesMutex);
  gAddressSource = std::move(source);
}

// The partner is read only for the title and no reference to it is kept, so it need not outlive
// the window.
winICalTask::winICalTask(cContactPartner& partner, QWidget* parent) : QWidget(parent, Qt::Window)
{
  // Closing deletes the window, so it has to be created with new, and a pointer to it is dead
  // after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("neuer Kalender-Reminder"));
  // Set before the window is first shown, because changing the flags of a visible widget hides it.
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
  setMinimumSize(64, 64);
  // The control accessors look everything up in this table, so none of them may be called before
  // it is filled.
  mLayout = std::make_unique<LayoutTable>(this, kSize);
  mLayout->addAll(Controls());
  mOKCancel = new OKCancelControl(this);
  mOKCancel->setObjectName(QStringLiteral("OKCancelControl1"));
  mLayout->contentLayout()->addWidget(mOKCancel, 414, 280, 223, 46, QStringLiteral("RB"));
  mLayout->applyTabOrder();
  mLayout->applyBuddies();

  LabelPicture::Show(*Canvas1(), NamedPictures::pic_iCal128(), QSize(128, 128));
  Canvas1()->setScaledContents(true);
  Label2()->setWordWrap(true);
  // Both texts come from the code below; Save reads them back from the controls unchanged.
  for (QPlainTextEdit* area : {TF_Titel(), TF_Notiz()}) {
    area->setReadOnly(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  cModelIDListbox* calendars = LB_Calendars();
  calendars->setColumnCount(1);
  calendars->setHasHeading(true);
  calendars->setHeading(0, QStringLiteral("Kalender"));
  calendars->setSelectionType(0);

  // One reading serves date, time and note, so they cannot fall on different sides of midnight.
  // Opened on 31 December at 23:59, the window proposes 1 January at 23:59 and the note names 31
  // December.
  const QDateTime present = now();
  TF_Date()->SetCurrentDate(present.date().addDays(1));
  TF_time()->SetCurrentTime(present);
  TF_Notiz()->setPlainText(QStringLiteral("erstellt aus RV am ") + DateText::Short(present.date()));
  fillCalendars();
  fillAlarmActions();
  TF_Titel()->setPlainText(QStringLiteral("Reminder ") + partner.Bezeichnung(true));

  // Decided once, when the control opens, from the row that fillCalendars selected; Save tests the
  // row again in case the selection is gone by then.
  connect(mOKCancel, &OKCancelControl::Open, this,
          [this] { mOKCancel->setActionButtonEnabled(LB_Calendars()->ListIndex() >= 0); });
  connect(mOKCancel, &OKCancelControl::OKAction, this,
          [this] { ActionGuard::Run([this] { OKCancelControl1_OKAction(); }); });
  connect(mOKCancel, &OKCancelControl::CancelAction, this, &QWidget::close);
  // The time field sets itself to the moment it opens; the dialog's moment holds.
  connect(TF_time(), &cTimeField::Open, this, [this, present] { TF_time()->SetCurrentTime(present); });
  resize(mLayout->contentLayout()->pixels(kSize));
}

winICalTask::~winICalTask() = default;

// The accessors search by name on each call. The name must match an entry of Controls(), and the
// type must fit the widget made for its class: a "TextArea" is fetched as QPlainTextEdit, a
// "cPopup" as QComboBox.
QLabel* winICalTask::Canvas1() const { return mLayout->get<QLabel>(QStringLiteral("Canvas1")); }
cDateField* winICalTask::TF_Date() const { return mLayout->get<cDateField>(QStringLiteral("TF_Date")); }
cModelIDListbox* winICalTask::LB_Calendars() const
{
  return mLayout->get<cModelIDListbox>(QStringLiteral("LB_Calendars"));
}
cCheckBox* winICalTask::cb_ShowInIcal() const { return mLayout->get<cCheckBox>(QStringLiteral("cb_ShowInIcal")); }
QPlainTextEdit* winICalTask::TF_Titel() const { return mLayout->get<QPlainTextEdit>(QStringLiteral("TF_Titel")); }
QLabel* winICalTask::Label1() const { return mLayout->get<QLabel>(QStringLiteral("Label1")); }
QLabel* winICalTask::Label2() const { return mLayout->get<QLabel>(QStringLiteral("Label2")); }
QLabel* winICalTask::Label3() const { return mLayout->get<QLabel>(QStringLiteral("Label3")); }
cTimeField* winICalTask::TF_time() const { return mLayout->get<cTimeField>(QStringLiteral("TF_time")); }
QLabel* winICalTask::Label4() const { return mLayout->get<QLabel>(QStringLiteral("Label4")); }
QPlainTextEdit* winICalTask::TF_Notiz() const { return mLayout->get<QPlainTextEdit>(QStringLiteral("TF_Notiz")); }
QLabel* winICalTask::Label5() const { return mLayout->get<QLabel>(QStringLiteral("Label5")); }
QComboBox* winICalTask::PU_Alarmaction() const { return mLayout->get<QComboBox>(QStringLiteral("PU_Alarmaction")); }

// Without a store the list stays empty and no row is selected, which is what keeps OK disabled.
void winICalTask::fillCalendars()
{
  cModelIDListbox* list = LB_Calendars();
  const std::shared_ptr<CalendarStore> store = CalendarStore::current();
  if (!store)
    return;
  for (const CalendarStore::Calendar& calendar : store->calendars()) {
    // Skipped calendars make the rows differ from the store's positions: with a read-only calendar
    // first, the second one stands in row 0. The id is therefore kept as the row's tag, and Save
    // takes it from there.
    if (!calendar.isEditable)
      continue;
    list->AddRow(calendar.title);
    list->setRowTag(list->LastIndex(), calendar.id);
  }
  if (list->ListCount() > 0)
    list->setListIndex(0);
}

// The item's data holds the action code that Save passes on; the visible text is only for the user
// and can be reworded freely.
void winICalTask::fillAlarmActions()
{
  QComboBox* actions = PU_Alarmaction();
  actions->addItem(QStringLiteral("normaler Reminder"), QStringLiteral("DISPLAY"));
  // An e-mail alarm needs somewhere to go: without an address of the user it is not offered.
  if (const QString address = userAddress(); !address.isEmpty())
    actions->addItem(QStringLiteral("Email an ") + address, QStringLiteral("EMAIL"));
  actions->setCurrentIndex(0);
  // The list shows a long address whole, the closed popup in its tooltip.
  actions->view()->setMinimumWidth(actions->minimumSizeHint().width());
  // Must come after the list width is taken: under this policy the size hint no longer follows the
  // item texts.
  actions->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  const auto tip = [actions] { actions->setToolTip(actions->currentText()); };
  // Called once by hand, because the first row was selected before the connection below exists.
  tip();
  connect(actions, &QComboBox::currentIndexChanged, actions, tip);
}

// Works through the controls in order and returns at the first failure, after telling the user. Up
// to the call of saveTask nothing outside the window is touched, so pressing OK again is harmless.
bool winICalTask::Save()
{
  const std::shared_ptr<CalendarStore> store = CalendarStore::current();
  const int row = LB_Calendars()->ListIndex();
  if (!store || row < 0) {
    UIStuff::gMessage(QStringLiteral("Es gibt keinen Kalender, in den die Aufgabe geschrieben werden kann."), QString(),
                      QStringLiteral("Ok"));
    return false;
  }
  CalendarStore::Task task;
  task.calendarId = LB_Calendars()->RowTag(row).toString();
  task.title = TF_Titel()->toPlainText();
  task.priority = 5;
  // The date is free text, so it can fail to parse; the message then quotes what was typed.
  const std::optional<QDate> due = TF_Date()->getCurrentDate(false);
  if (!due) {
    UIStuff::gMessage(TF_Date()->text() + QStringLiteral(" ist kein gültiges Datum."), QString(), QStringLiteral("Ok"));
    return false;
  }
  task.dueDate = *due;
  CalendarStore::Alarm alarm;
  const std::optional<QDateTime>& time = TF_time()->getCurrentTime();
  // The alarm falls on the due date itself, with the seconds cut off: 14:35:48 becomes 14:35:00.
  // Without a time it goes off at 00:00 of that day.
  alarm.absoluteTrigger = QDateTime(*due, time ? QTime(time->time().hour(), time->time().minute(), 0) : QTime(0, 0));
  // Handed over for a DISPLAY alarm as well; the action decides what the alarm does.
  alarm.emailAddress = userAddress();
  alarm.action = PU_Alarmaction()->currentData().toString();
  task.alarms.push_back(alarm);
  task.notes = TF_Notiz()->toPlainText();
  task.isCompleted = false;

  CalendarStore::Error error;
  QString storedAs;
  // On success storedAs identifies the stored task, which showTask below needs to find it.
  if (!store->saveTask(task, error, storedAs)) {
    UIStuff::gMessage(QStringLiteral("failed to save ") + error.localizedDescription + QLatin1Char('\n') +
                        error.localizedFailureReason + QLatin1Char('\n') + error.localizedRecoverySuggestion,
                      QString(), QStringLiteral("Ok"));
    return false;
  }
  // Stored is stored: a calendar program that does not start must not lead to a second task.
  if (cb_ShowInIcal()->isChecked() && !store->showTask(storedAs))
    UIStuff::gMessage(QStringLiteral("Die Aufgabe wurde gespeichert, ließ sich aber nicht im Kalender anzeigen."),
                      QString(), QStringLiteral("Ok"));
  return true;
}

// After a successful close the window is on its way to deletion, so nothing may follow that uses
// it.
void winICalTask::OKCancelControl1_OKAction()
{
  if (Save())
    close();
}

// A show event comes each time the window reappears. Registration is repeated until it succeeds
// once, and then not again.
void winICalTask::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (!mRegistered)
    mRegistered = WindowExtensions::registerToWindowMenuIfThere(this);
}

// Taken out of the menus before the window is deleted, so that no entry points to a dead window.
void winICalTask::closeEvent(QCloseEvent* event)
{
  WindowExtensions::UnregisterFromAlllWindowsMenus(this);
  QWidget::closeEvent(event);
}
