// The calendar task dialog in real widgets: its defaults, the task it hands the store, the
// messages of a date that does not parse and of a refusal, OK without a writable calendar, and
// a task written to the calendar folder and read back by an iCalendar reader.
#include "ICalendarReadBack.h"
#include "QStringPrinting.h"
#include "UncutText.h"
#include "model/persons/cPerson.h"
#include "platform/ICalendarFolderStore.h"
#include "platform/MemoryCalendarStore.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cTimeField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/records/winICalTask.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The 27 seconds are there on purpose: the alarm is expected at 14:35 sharp, so a trigger that
// kept the seconds would fail the comparison.
const QDateTime kNow(QDate(2026, 12, 18), QTime(14, 35, 27));

// A contact partner that needs no database: a person with a name.
std::shared_ptr<cPerson> partner()
{
  auto person = std::make_shared<cPerson>();
  person->setVorname(QStringLiteral("Björn"));
  person->setNachname(QStringLiteral("Müller-Lüdenscheidt"));
  return person;
}

// Runs the dialog against a store in memory, a fixed clock and a scripted user interface. A test
// that needs other calendars or another address changes the members before it calls open().
class winICalTaskTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winICalTask::setClock([] { return kNow; });
    // The address is read from the member at the time of the call, so a test can still clear it
    // after SetUp.
    winICalTask::setUserAddressSource([this] { return mAddress; });
    // The last value of each entry says whether the calendar can be written to. "Privat" cannot,
    // so the dialog is expected to offer only "Arbeit" and "Team".
    mStore->calendarList = {{"privat", "Privat", false}, {"arbeit", "Arbeit", true}, {"team", "Team", true}};
  }
  void TearDown() override
  {
    // Both hooks are static, and the address source captures this fixture, so they are cleared
    // before it is destroyed.
    winICalTask::setClock({});
    winICalTask::setUserAddressSource({});
    // Catches dialogs that a test left open, for example after a failed assertion; the deferred
    // deletions are then carried out at once.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<winICalTask*>(widget))
        widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The dialog has no parent and is deleted after it closes. The QPointer turns null at that
  // moment, which is how the tests tell a finished dialog from one that stayed open.
  QPointer<winICalTask> open()
  {
    auto record = partner();
    auto* dialog = new winICalTask(*record);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
  }
  QStringList told() const
  {
    QStringList lines;
    for (const auto& message : mUi->messages())
      lines << message.message;
    return lines;
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<MemoryCalendarStore> mStore = std::make_shared<MemoryCalendarStore>();
  // Needs mStore, so it is declared after it; members are initialised in order of declaration.
  CalendarStore::Scoped mScopedStore{mStore};
  QString mAddress = QStringLiteral("demo@relavo.example.org");
};

}  // namespace

TEST_F(winICalTaskTest, TheDialogOpensWithItsDefaults)
{
  const QPointer<winICalTask> dialog = open();
  EXPECT_EQ(dialog->windowTitle(), "neuer Kalender-Reminder");
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->TF_Titel()->toPlainText(), "Reminder " + partner()->Bezeichnung(false));
  EXPECT_EQ(dialog->TF_Notiz()->toPlainText(), "erstellt aus RV am 18.12.2026");
  // The day after the fixed clock's date, while the time is the clock's own without its seconds.
  EXPECT_EQ(dialog->TF_Date()->text(), "19.12.2026");
  EXPECT_EQ(dialog->TF_time()->text(), "14:35");
  EXPECT_TRUE(dialog->TF_Titel()->isReadOnly());
  // Only the writable calendars, in the store's order, the first chosen.
  cModelIDListbox* calendars = dialog->LB_Calendars();
  // The cells are read next, so a wrong count ends the test here.
  ASSERT_EQ(calendars->ListCount(), 2);
  EXPECT_EQ(calendars->Cell(0, 0), "Arbeit");
  EXPECT_EQ(calendars->Cell(1, 0), "Team");
  EXPECT_EQ(calendars->ListIndex(), 0);
  EXPECT_EQ(calendars->Heading(0), "Kalender");
  QComboBox* actions = dialog->PU_Alarmaction();
  ASSERT_EQ(actions->count(), 2);
  EXPECT_EQ(actions->itemText(0), "normaler Reminder");
  EXPECT_EQ(actions->itemText(1), "Email an demo@relavo.example.org");
  EXPECT_EQ(actions->currentIndex(), 0);
  EXPECT_TRUE(dialog->OKCancelControl1()->ActionButtonEnabled());
  actions->setCurrentIndex(1);
  EXPECT_EQ(actions->toolTip(), "Email an demo@relavo.example.org");
  dialog->close();
  // Addresses have no bound: a long one is read from the popup's list and its tooltip.
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    const QPointer<winICalTask> sized = open();
    // The filter exempts faults of the alarm popup alone. The space after the name keeps it from
    // matching a control whose name merely begins the same way.
    UncutText::expectUncut(sized, QStringLiteral("winICalTask"),
                           [](const QString& fault) { return fault.startsWith("PU_Alarmaction "); });
    sized->close();
  }
}

TEST_F(winICalTaskTest, OKStoresOneTaskWithItsAlarmAndCloses)
{
  // One row per kind of alarm: the popup's index and the action text the stored task must carry
  // for it.
  struct Case
  {
    const char* name;
    int action;
    const char* stored;
  };
  for (const Case& c : {Case{"shown", 0, "DISPLAY"}, Case{"mailed", 1, "EMAIL"}}) {
    SCOPED_TRACE(c.name);
    const QPointer<winICalTask> dialog = open();
    // Row 1 is "Team", the second of the writable calendars, although it is third in the store.
    // The id checked below shows that the row is not mistaken for a position in the store.
    dialog->LB_Calendars()->setListIndex(1);
    dialog->PU_Alarmaction()->setCurrentIndex(c.action);
    dialog->TF_Date()->setText("24.12.2026");
    emit dialog->OKCancelControl1()->OKAction();
    // Carries out the deletion the closing dialog has posted; until then the pointer would not be
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "closed";
    const CalendarStore::Task& task = mStore->saved.back();
    EXPECT_EQ(task.calendarId, "team");
    EXPECT_EQ(task.title, "Reminder " + partner()->Bezeichnung(false));
    EXPECT_EQ(task.notes, "erstellt aus RV am 18.12.2026");
    EXPECT_EQ(task.priority, 5);
    EXPECT_EQ(task.dueDate, QDate(2026, 12, 24));
    EXPECT_FALSE(task.isCompleted);
    ASSERT_EQ(task.alarms.size(), 1u);
    EXPECT_EQ(task.alarms[0].action, c.stored);
    // The address is handed over with both kinds of alarm, not only with the mailed one.
    EXPECT_EQ(task.alarms[0].emailAddress, "demo@relavo.example.org");
    // The hour and minute at which the dialog opened, on the due day.
    EXPECT_EQ(task.alarms[0].absoluteTrigger, QDateTime(QDate(2026, 12, 24), QTime(14, 35)));
  }
  // One task from each case. Nothing was shown in a calendar because the box for it was left
  // unticked.
  EXPECT_EQ(mStore->saved.size(), 2u);
  EXPECT_TRUE(mStore->shown.isEmpty());
  EXPECT_TRUE(told().isEmpty());
}

TEST_F(winICalTaskTest, WhatIsNotStoredIsToldAndTheDialogStays)
{
  const QPointer<winICalTask> dialog = open();
  // The message starts with the text as entered, so for an empty field it begins with a space.
  dialog->TF_Date()->setText("");
  emit dialog->OKCancelControl1()->OKAction();
  EXPECT_EQ(told(), QStringList({" ist kein gültiges Datum."}));
  dialog->TF_Date()->setText("30.02.2026");
  emit dialog->OKCancelControl1()->OKAction();
  EXPECT_EQ(told().last(), "30.02.2026 ist kein gültiges Datum.");
  EXPECT_TRUE(mStore->saved.empty());

  // A refusal names the store's texts; pressing OK again tries again with the same entries.
  dialog->TF_Date()->setText("19.12.2026");
  // The three texts of the refusal follow "failed to save", each on a line of its own.
  mStore->refusal = CalendarStore::Error{"Kein Platz", "Die Platte ist voll", "Platz schaffen"};
  emit dialog->OKCancelControl1()->OKAction();
  EXPECT_EQ(told().last(), "failed to save Kein Platz\nDie Platte ist voll\nPlatz schaffen");
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  // With the refusal gone, a second OK stores the task without anything being entered again. The
  // refused attempt left nothing in the store, so one task is the total.
  mStore->refusal.reset();
  emit dialog->OKCancelControl1()->OKAction();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(mStore->saved.size(), 1u);
}

TEST_F(winICalTaskTest, AStoredTaskThatCannotBeShownIsNotStoredTwice)
{
  mStore->showWorks = false;
  const QPointer<winICalTask> dialog = open();
  dialog->cb_ShowInIcal()->setChecked(true);
  emit dialog->OKCancelControl1()->OKAction();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull()) << "stored: nothing to try again";
  EXPECT_EQ(mStore->saved.size(), 1u);
  // The store logs the attempt to show the task even though it fails, which proves that it was
  // made, and with the id of the task just stored.
  EXPECT_EQ(mStore->shown, QStringList({"task-1"}));
  EXPECT_EQ(told(), QStringList({"Die Aufgabe wurde gespeichert, ließ sich aber nicht im Kalender anzeigen."}));
}

TEST_F(winICalTaskTest, WithoutAWritableCalendarOrAddressLessIsOffered)
{
  // Calendars and address are changed before open(), because the dialog fills its lists when it
  // opens.
  mStore->calendarList = {{"privat", "Privat", false}};
  mAddress.clear();
  const QPointer<winICalTask> dialog = open();
  EXPECT_EQ(dialog->LB_Calendars()->ListCount(), 0);
  EXPECT_FALSE(dialog->OKCancelControl1()->ActionButtonEnabled());
  // Checks the button itself as well as the state the control reports.
  EXPECT_FALSE(dialog->OKCancelControl1()->RightButton()->isEnabled());
  // An e-mail alarm would go nowhere.
  EXPECT_EQ(dialog->PU_Alarmaction()->count(), 1);
  // Cancelling must still work when OK is disabled, and it stores nothing.
  emit dialog->OKCancelControl1()->CancelAction();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(mStore->saved.empty());
}

TEST_F(winICalTaskTest, TheTaskFileIsReadBackByACalendarReader)
{
  QTemporaryDir root;
  auto folder = std::make_shared<ICalendarFolderStore>(root.path());
  // Replaces the store in memory for the rest of this test, so it has to come before open().
  CalendarStore::Scoped installed{folder};
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installedLauncher(launcher);
  const QPointer<winICalTask> dialog = open();
  // The folder store offers a calendar named "Relavo", and its tasks are looked for below in the
  // folder of that name.
  ASSERT_EQ(dialog->LB_Calendars()->Cell(0, 0), "Relavo");
  dialog->PU_Alarmaction()->setCurrentIndex(1);
  dialog->cb_ShowInIcal()->setChecked(true);
  emit dialog->OKCancelControl1()->OKAction();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  // Listed from the disk, so the file name need not be known; exactly one file is expected before
  // it is used.
  const QStringList files = QDir(root.filePath("Relavo")).entryList({"*.ics"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const QString path = root.filePath("Relavo/" + files[0]);
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls[0].second, path) << "shown in the calendar program";
  const QJsonObject read = readICalendarTask(path);
  EXPECT_EQ(read["summary"].toString(), "Reminder " + partner()->Bezeichnung(false));
  EXPECT_EQ(read["priority"].toInt(), 5);
  EXPECT_EQ(read["due"].toString(), "2026-12-19");
  const QJsonArray alarms = read["alarms"].toArray();
  ASSERT_EQ(alarms.size(), 1);
  EXPECT_EQ(alarms[0]["action"].toString(), "EMAIL");
  EXPECT_EQ(alarms[0]["attendee"].toString(), "mailto:demo@relavo.example.org");
  // The trigger is parsed and compared as a point in time, so the check does not depend on how the
  // reader writes it.
  EXPECT_EQ(QDateTime::fromString(alarms[0]["trigger"].toString(), Qt::ISODate),
            QDateTime(QDate(2026, 12, 19), QTime(14, 35)));
}
