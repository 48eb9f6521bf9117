// The person window's jobs, addresses and anonymisation in real widgets over real records: jobs
// added, moved and removed reach the table only with the save, the job fields' display states,
// the house address and the address modes as psql reads them, and the mask of a person
// anonymised by another login, which only its owner or an administrator lifts.
#include "../db/DbTestSupport.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "ScriptedPopupMenu.h"
#include "TestDatabase.h"
#include "WindowLogins.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cModelID.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompanyUnit.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessortSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/person/winPerson.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// Masked fields are compared with this text as a whole, while the window title only has to contain
// it.
const QString kMask = QStringLiteral("••••••••");

// The user the fixture installs. Creating and deleting are granted whatever the test does;
// updating follows the flag, which is read at each call, so a test can change the answer between
// opening two windows.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  // The same display name is stored as the anonymiser in the masking test, which shows that a
  // matching name alone does not unmask a person.
  QString Bezeichnung(bool) const override { return QStringLiteral("Tina Test"); }
  // Each test gets a new Rights object from its own fixture, so a false set here does not carry
  // over to the next test.
  bool mayUpdate = true;
};

// Makes an SQL text literal with inner quotes doubled: O'Neil becomes 'O''Neil'. The extra QString
// copy is needed because replace() changes the string it is called on and text is const.
QString sql(const QString& text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

// Each test gets a new company with two units at one house address, a scripted user interface,
// scripted menus and its own user. TearDown deletes no rows, so the tests look up rows by the ids
// they inserted and compare table counts with a count taken earlier.
class winPersonJobsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // The factory asks for a person window first and falls back to the company window when it gets
    // null. Both are needed: a test that opens a job's unit expects a company window to appear.
    cModel::setWindowFactory([](cModel& record) -> IF_DetailWindow* {
      if (IF_DetailWindow* window = winPerson::MakeFor(record))
        return window;
      return winCompany::MakeFor(record);
    });
  }
  // Takes back what is installed beyond a single test. The unit picker's lambda holds a pointer to
  // the fixture of the last test that ran, so it must not remain installed after the suite.
  static void TearDownTestSuite()
  {
    cModel::setWindowFactory({});
    winPerson::setUnitPicker(nullptr);
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // install() hands back the user it replaces. TearDown reinstalls that one, so the two calls
    // have to stay paired.
    mPreviousUser = IF_CurrentUser::install(mRights);
    Cacheable::Reset();
    mCompany = plainValue("insert into companies (name) values ('Blattwerk Verlag') returning id");
    const QString address = plainValue(
      "insert into hausadressen (street, plz, city, country) values ('Am Markt 3', '20095', 'Hamburg', "
      "'Deutschland') returning id");
    // Both units refer to the same address row, so a job in either has that street and city for
    // its address block. unit() uses mCompany, which therefore has to be set before this call.
    mZentrale = unit("Zentrale", address);
    mRedaktion = unit("Redaktion", address);
    // The lambda reads mPicked when the picker is called, not now. A test sets the next pick by
    // assigning mPicked beforehand, and an empty optional plays the cancelled picker.
    winPerson::setUnitPicker([this](QWidget*) { return mPicked; });
  }
  void TearDown() override
  {
    // The windows go first, while the scripted services, the rights and the cached records are
    // still in place. Only then is the cache reset and the earlier user put back.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Returns the new id as text, ready to be joined into further statements. The name is quoted
  // here, but address is joined in as it stands and has to be an id.
  QString unit(const QString& name, const QString& address)
  {
    return plainValue("insert into companyunits (name, type, companies_id, parent_id, hausadressen_id) values (" +
                      sql(name) + ", 'Hauptstandort', " + mCompany + ", 1, " + address + ") returning id");
  }
  // Inserts past the window, directly into the table. The fixed 'Frau' is what the expected
  // address blocks show in front of the name.
  static qint64 person(const QString& vorname, const QString& nachname)
  {
    return plainValue("insert into personen (vorname, nachname, anrede_adresse) values (" + sql(vorname) + ", " +
                      sql(nachname) + ", 'Frau') returning id")
      .toLongLong();
  }
  // The two optional arguments extend the column list and the value list in step, and each starts
  // with its own comma. With ", jobstatus_id" and ", 6" the statement ends in (personen_id,
  // companyunits_id, jobstatus_id) values (<person>, <unit>, 6). Text values must arrive already
  // quoted.
  static QString job(qint64 personId, const QString& unitId, const QString& more = QString(),
                     const QString& values = QString())
  {
    return plainValue("insert into jobs (personen_id, companyunits_id" + more + ") values (" +
                      QString::number(personId) + ", " + unitId + values + ") returning id");
  }
  // Opens the record and returns its window, or null if that is not a person window, which callers
  // check with ASSERT_TRUE where it matters. A job's id works as well as a person's. The window is
  // made active so that focus and keys reach it, and the queued events run before the caller reads
  // any field.
  static winPerson* show(const QString& table, qint64 id)
  {
    std::shared_ptr<cModel> record = cModel::NewInstance(table, id, false);
    record->Show();
    auto* window = dynamic_cast<winPerson*>(record->getInputWindow(false));
    if (window)
      QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    return window;
  }
  static winPerson* show(qint64 personId) { return show(QStringLiteral("personen"), personId); }
  // Reads a control by name whatever its kind. A control that is none of the three kinds gives
  // "?", which no test expects, so a wrong name or type fails the comparison instead of passing as
  // an empty field.
  static QString text(winPerson* window, const char* name)
  {
    QWidget* control = window->Layout().control(QString::fromLatin1(name));
    if (auto* line = qobject_cast<QLineEdit*>(control))
      return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(control))
      return area->toPlainText();
    if (auto* box = qobject_cast<QComboBox*>(control))
      return box->currentText();
    return QStringLiteral("?");
  }
  // Qt reports a widget as disabled when one of its parents is, so true means that the control and
  // everything around it are enabled. The name has to exist, as the result is dereferenced at
  // once.
  static bool enabled(winPerson* window, const char* name)
  {
    return window->Layout().control(QString::fromLatin1(name))->isEnabled();
  }
  // Focus is set first so that clearing it is a real departure even if the field did not have it
  // before. Tests also call this without typing, to run again whatever leaving the field triggers,
  // such as the postcode lookup.
  static void leave(QWidget* field)
  {
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    field->clearFocus();
    QCoreApplication::processEvents();
  }
  // Clears and types with keys, because QLineEdit::setText() does not emit textEdited and would
  // not count as input by the user. The focus stays in the field, so anything that happens on
  // leaving needs leave() afterwards. An empty text just clears the field.
  static void retype(QWidget* field, const QString& text)
  {
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // Sums up a person's jobs in one string in the order of their ids, such as "Zentrale:6" for one
  // job with status 6. A missing status reads "-", and a person without jobs gives an empty string
  // instead of NULL.
  static QString jobsOf(qint64 personId)
  {
    return plainValue(
      "select coalesce(string_agg(u.name || ':' || coalesce(j.jobstatus_id::text, '-'), ',' order by j.id), '') "
      "from jobs j join companyunits u on u.id = j.companyunits_id where j.personen_id = " +
      QString::number(personId));
  }

  // Members are built in this order and destroyed in reverse. Each scripted service therefore
  // exists before the scope object that installs it, and the scope ends before the fixture lets go
  // of the service.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenus = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenus{mMenus};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // Ids kept as text because they are mostly joined into SQL; toLongLong() turns them back where a
  // model id is needed.
  QString mCompany, mZentrale, mRedaktion;
  std::optional<cModelID> mPicked;
};

}  // namespace

// One job is stored, a second is added and moved, and the stored one is removed, all in the window
// alone. The table reads "Zentrale:6" until the save and "Zentrale:2" after it: the row left is
// the new job, with the part-time status it was given because a full-time job was there when it
// was added.
TEST_F(winPersonJobsTest, JobsAddedMovedAndRemovedReachTheTableOnlyWithTheSave)
{
  const qint64 id = person("Greta", "Grün");
  const QString fullTime = job(id, mZentrale, ", jobstatus_id", ", 6");
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Jobs();
  ASSERT_EQ(list->ListCount(), 1);

  // A cancelled picker changes nothing.
  mPicked.reset();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  EXPECT_EQ(list->ListCount(), 1);
  EXPECT_FALSE(window->hasUnsavedChanges());

  // Insert in the list adds a job in the picked unit: part time beside the full-time job.
  mPicked = cModelID(cTable(QStringLiteral("companyunits")), mRedaktion.toLongLong());
  QTest::keyClick(list, Qt::Key_Insert);
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_EQ(list->Cell(1, 0), "Blattwerk Verlag");
  EXPECT_EQ(list->Cell(1, 1), "Redaktion");
  EXPECT_TRUE(list->Selected(1));
  EXPECT_TRUE(list->IsActive(1));
  ASSERT_TRUE(window->CurSelectedJob());
  // The added job is only a record in memory at this point. IsNew() tells it from the stored job,
  // which already has a row.
  EXPECT_TRUE(window->CurSelectedJob()->IsNew());
  EXPECT_EQ(window->control<cModelPopup>("PU_JobStatus")->currentText(), "Teilzeit");
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_TRUE(window->hasUnsavedChanges());

  // The action menu moves the new job to the head office: its row changes in place.
  mPicked = cModelID(cTable(QStringLiteral("companyunits")), mZentrale.toLongLong());
  // The choice is scripted before the key is pressed, because the menu opens and is answered while
  // the key press is being handled. The same holds for the answers to the confirmations below.
  mMenus->choose(QStringLiteral("Job einer anderen Firma oder Abteilung zuteilen."));
  QTest::keyClick(list, Qt::Key_Menu);
  ASSERT_EQ(mMenus->menus.size(), 1u);
  EXPECT_EQ(mMenus->menus[0].texts(), QStringList{"Job einer anderen Firma oder Abteilung zuteilen."});
  // The count stays at 2 because the move changes the unit of the existing job and does not remove
  // one and add another.
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_EQ(list->Cell(1, 1), "Zentrale");

  // Removing the stored job asks first; keeping it keeps its row.
  list->setListIndex(0);
  QCoreApplication::processEvents();
  // Makes sure that the stored job is the selected one, so that the Delete keys below act on it
  // and not on the new job.
  ASSERT_EQ(window->CurSelectedJob()->Id().getAsInteger(), fullTime.toLongLong());
  // Alternate is the answer that keeps the job, so the list still has two rows afterwards; Action
  // is the one that removes it.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_TRUE(mUi->confirmations()[0].destroys);
  EXPECT_EQ(list->ListCount(), 2);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(list->ListCount(), 1);
  // One job is left in the list, yet none is selected after the removal. The fields then say that
  // no job is selected, which differs from the text for a person who has no job.
  EXPECT_FALSE(window->CurSelectedJob());
  EXPECT_EQ(text(window, "TF_Phone_Job"), "kein Job ausgewählt");

  // With no row selected the remove button only explains.
  list->DeselectAllRows(true);
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Bitte einen Job zum löschen auswählen.");

  EXPECT_EQ(jobsOf(id), "Zentrale:6") << "nothing reaches the table before the save";
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(jobsOf(id), "Zentrale:2");
  // Looking for the old id shows that the stored row is really gone, and not merely overwritten
  // with the values of the new job.
  EXPECT_EQ(plainValue("select count(*) from jobs where id = " + fullTime), "0");
}

// Goes through a person without jobs, a selected job that can be edited, jobs with none selected,
// and a selected job without the right to update. The middle two share a window, since removing
// the selected job is what leaves the list without a selection.
TEST_F(winPersonJobsTest, TheJobFieldsShowFourStatesAndWriteOnlyIntoTheSelectedJob)
{
  const qint64 withJobs = person("Hanna", "Hell");
  // The two phone columns hold different numbers, so a mix-up between their fields would show.
  job(withJobs, mZentrale, ", telefon, telefon_manuell, jobstatus_id", ", '040 2', '040 1', 6");
  // Status 8 is what makes this row inactive in the list, while the first job with status 6 is
  // active.
  job(withJobs, mRedaktion, ", jobstatus_id", ", 8");
  const char* fields[] = {"TF_PhoneMobile_Job", "TF_Phone_Job",        "TF_PhoneManuell_Job",
                          "TF_Fax_Job",         "TF_EMailAddress_Job", "TF_EMailAddress_Manuell_Job",
                          "TF_Funktion",        "TF_Skype_Job"};
  const auto allFields = [&](winPerson* window, const QString& expected, bool editable) {
    for (const char* name : fields) {
      SCOPED_TRACE(name);
      // A null QString means that only the enabled state is checked. An empty but non-null text
      // such as "" would be compared and would demand empty fields.
      if (!expected.isNull()) {
        EXPECT_EQ(text(window, name), expected);
      }
      EXPECT_EQ(enabled(window, name), editable);
    }
    for (const char* name :
         {"PU_JobStatus", "TF_JobStart", "TF_JobNotiz", "dt_showJobDetails", "TA_Adressvorschau_JOB"})
      EXPECT_EQ(enabled(window, name), editable) << name;
  };

  {
    SCOPED_TRACE("no job at all");
    winPerson* window = show(person("Ohne", "Job"));
    allFields(window, "kein Job angelegt", false);
    EXPECT_EQ(text(window, "TA_Adressvorschau_JOB"), "kein Job angelegt");
    window->close();
  }
  winPerson* window = show(withJobs);
  cModelIDListbox* list = window->LB_Jobs();
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_TRUE(list->IsActive(0));
  EXPECT_FALSE(list->IsActive(1)) << "a job no longer held is drawn grey";
  {
    SCOPED_TRACE("a job shown, editable");
    allFields(window, QString(), true);
    EXPECT_EQ(text(window, "TF_Phone_Job"), "040 2") << "the stored second number";
    EXPECT_EQ(text(window, "TF_PhoneManuell_Job"), "040 1");
  }
  {
    SCOPED_TRACE("jobs but none selected");
    const auto personPhone = window->Person()->Phone();
    // The id has to be read before the job is removed, because afterwards there is no selected job
    // to ask.
    const QString removed = QString::number(window->CurSelectedJob()->Id().getAsInteger());
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    allFields(window, "kein Job ausgewählt", false);
    // A field without a job is bound to nothing: even a text put in writes nowhere.
    window->control<QLineEdit>("TF_Phone_Job")->setText("0 99");
    EXPECT_EQ(window->Person()->Phone(), personPhone);
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(plainValue("select count(*) from jobs where id = " + removed), "0");
    // The "-" stands for NULL: the text put into the unbound job field did not end up in the
    // person's own phone number after the save either.
    EXPECT_EQ(plainValue("select coalesce(telefon, '-') from personen where id = " + QString::number(withJobs)), "-");
    window->close();
  }
  {
    SCOPED_TRACE("a job shown read-only");
    // The right is withdrawn before the window opens and given back at the end of the block. The
    // person has one job left by now, and the window selects it on opening.
    mRights->mayUpdate = false;
    winPerson* readOnly = show(withJobs);
    ASSERT_TRUE(readOnly->CurSelectedJob());
    allFields(readOnly, QString(), false);
    // Without the right to update, the field still shows the job's own value, here an empty
    // function, and not one of the texts for a missing job.
    EXPECT_EQ(text(readOnly, "TF_Funktion"), "");
    mRights->mayUpdate = true;
  }
}

TEST_F(winPersonJobsTest, AJobWithHistoryOpensItsDetailsAndAnUnchangedFunctionKeepsTheWindowClean)
{
  const qint64 id = person("Ida", "Iltis");
  job(id, mZentrale, ", funktion, emailadresse", ", 'Redakteurin', 'ida@example.org'");
  job(id, mRedaktion, ", notiz", ", 'nur eine Notiz'");
  winPerson* window = show(id);
  cModelIDListbox* list = window->LB_Jobs();
  QWidget* content = window->centralWidget();
  auto* status = window->control<QLabel>("Lbl_JobStatus");
  // The first job has a function and an address but no note, so the caption offers to enter
  // details and the panel stays closed. The second job has a note, which changes the caption and
  // opens the panel.
  EXPECT_EQ(status->text(), "Status     Details erfassen");
  EXPECT_EQ(content->width(), 813);

  // A wrong address typed for the first job warns; the next job starts without the warning.
  auto* mail = window->control<QLineEdit>("TF_EMailAddress_Job");
  // The text has no @ sign. The warning is expected once the field has been left.
  retype(mail, "kein-at");
  leave(mail);
  auto* warning = window->control<QLabel>("Lbl_EmailJobBadFormatLabel");
  // isVisibleTo() asks whether the label would show if the window did, so the result does not
  // depend on the state of the window on the screen.
  EXPECT_TRUE(warning->isVisibleTo(window));

  QWidget* preview = window->Layout().control("TA_Adressvorschau_JOB");
  // The position is measured relative to the content widget before the panel opens, so it can be
  // compared after the window has grown.
  const QPoint previewAt = preview->mapTo(content, QPoint(0, 0));
  list->setListIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(status->text(), "Status       Details ändern");
  EXPECT_EQ(preview->mapTo(content, QPoint(0, 0)), previewAt) << "only widths change";
  EXPECT_TRUE(window->control<QToolButton>("dt_showJobDetails")->isChecked());
  // Opening the panel widens the content from 813 to 1000 and the tab panel from 773 to 960. Both
  // grow by 187, so the margin of 40 between them stays the same.
  EXPECT_EQ(content->width(), 1000);
  EXPECT_EQ(window->TB_Main()->width(), 960);
  EXPECT_EQ(text(window, "TF_JobNotiz"), "nur eine Notiz");
  EXPECT_EQ(text(window, "TF_JobStart"), "");
  EXPECT_FALSE(warning->isVisibleTo(window));

  window->control<QToolButton>("dt_showJobDetails")->click();
  // The panel can be closed by hand even though the selected job has a note.
  EXPECT_EQ(content->width(), 813);
  EXPECT_EQ(window->TB_Main()->width(), 773);

  // The first job again (its typed address is undone by a fresh window): leaving its function
  // unchanged is no edit.
  window->close();
  // Carries out pending deferred deletions now, which ordinary event processing may leave waiting.
  // The next show() then starts with a new window, and pointers into the old one, such as list and
  // mail, must not be used any more.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window = show(id);
  // The window has to start clean, or the same check after leaving the function would prove
  // nothing.
  ASSERT_FALSE(window->hasUnsavedChanges());
  auto* funktion = window->control<QLineEdit>("TF_Funktion");
  EXPECT_EQ(funktion->text(), "Redakteurin");
  leave(funktion);
  EXPECT_FALSE(window->hasUnsavedChanges());
  retype(funktion, "Chefin vom Dienst");
  leave(funktion);
  ASSERT_TRUE(window->Save());
  // Only the first job has a function, so the condition on funktion picks exactly its row.
  EXPECT_EQ(
    plainValue("select funktion from jobs where personen_id = " + QString::number(id) + " and funktion is not null"),
    "Chefin vom Dienst");
}

TEST_F(winPersonJobsTest, TheSelectedJobFollowsItsUnitAndADoubleClickOpensItInTheCompanyWindow)
{
  const qint64 id = person("Jana", "Jäger");
  job(id, mZentrale);
  const QString second = job(id, mRedaktion);
  // Opened for its second job, the window shows exactly that job.
  winPerson* window = show(QStringLiteral("jobs"), second.toLongLong());
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->CurSelectedJob());
  EXPECT_EQ(window->CurSelectedJob()->Id().getAsInteger(), second.toLongLong());
  // Rows are numbered from 0, so the job inserted second is row 1. It has to be the only selected
  // row.
  EXPECT_EQ(window->LB_Jobs()->SelectedRows(), std::vector<int>{1});

  // The job's address block names the person as typed.
  retype(window->TF_Vorname(), "Janne");
  // There is no leave() in between: the block already follows the typed name before the field
  // loses focus or anything is saved.
  EXPECT_TRUE(text(window, "TA_Adressvorschau_JOB").contains("Frau Janne Jäger"));
  retype(window->TF_Vorname(), "Jana");

  // The unit renamed and saved elsewhere: the selected job's row follows.
  auto unit = std::dynamic_pointer_cast<cCompanyUnit>(
    cModel::NewInstance(QStringLiteral("companyunits"), mRedaktion.toLongLong(), false));
  ASSERT_TRUE(unit);
  // The unit is changed through its own record and not through the person window, which has to
  // pick up the new name by itself. The row of the other unit must keep its name.
  unit->setBezeichnung(QStringLiteral("Redaktion Nord"));
  ASSERT_TRUE(unit->Save());
  QCoreApplication::processEvents();
  EXPECT_EQ(window->LB_Jobs()->Cell(1, 1), "Redaktion Nord");
  EXPECT_EQ(window->LB_Jobs()->Cell(0, 1), "Zentrale");

  window->LB_Jobs()->setFocus();
  QTest::keyClick(window->LB_Jobs(), Qt::Key_Return);
  QCoreApplication::processEvents();
  winCompany* company = nullptr;
  // The key press returns no pointer to the window it opened, so the company window is looked up
  // among the application's top-level widgets.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<winCompany*>(top))
      company = found;
  ASSERT_TRUE(company);
  ASSERT_TRUE(company->CurCompanyUnit());
  // The company window has to open at the unit of the selected job, not just at the right company.
  EXPECT_EQ(company->CurCompanyUnit()->Id().getAsInteger(), mRedaktion.toLongLong());
  EXPECT_TRUE(window->isVisible()) << "the person window stays open";
}

TEST_F(winPersonJobsTest, TheHouseAddressIsWhatPsqlReadsAndAClearedOneLeavesNoRow)
{
  const qint64 id = person("Karla", "Kurz");
  // Every SetUp adds an address row, so the table is never empty here and only the difference from
  // this count says something.
  const QString rowsBefore = plainValue("select count(*) from hausadressen");
  winPerson* window = show(id);
  // The private address fields are on this tab. A widget on a hidden tab does not receive the
  // focus, and retype() and leave() depend on it.
  window->TB_Main()->setCurrentIndex(1);
  auto* street = window->control<QLineEdit>("TF_street_Privat");

  // Typed and cleared again: the null address, and no row is inserted for it.
  retype(street, "Weg 1");
  leave(street);
  retype(street, "");
  leave(street);
  ASSERT_TRUE(window->Save());
  // Row 1 stands for no address. A person whose address was cleared points to it, so the column is
  // not NULL.
  EXPECT_EQ(plainValue("select hausadressen_id from personen where id = " + QString::number(id)), "1");
  EXPECT_EQ(plainValue("select count(*) from hausadressen"), rowsBefore);

  // A postcode fills an empty city and the region; the preview follows.
  auto* country = window->control<cModelComboBox>("cb_Country_privat");
  // The country has to be set before the postcode is left, since the lookup does nothing without
  // one, as the end of this test shows.
  country->setEditText("Deutschland");
  auto* plz = window->control<QLineEdit>("TF_PLZ_privat");
  retype(plz, "10115");
  leave(plz);
  EXPECT_EQ(text(window, "TF_city_Privat"), "Berlin");
  EXPECT_EQ(text(window, "cb_Region_privat"), "Berlin");
  EXPECT_TRUE(text(window, "TA_Adressvorschau_privat").contains("10115 Berlin"));
  // A city typed by hand stays.
  auto* city = window->control<QLineEdit>("TF_city_Privat");
  retype(city, "Berlin-Mitte");
  // Leaving the postcode again repeats the lookup, this time with the city filled. Only an empty
  // city is filled in, so the typed one stays.
  leave(plz);
  EXPECT_EQ(text(window, "TF_city_Privat"), "Berlin-Mitte");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select concat_ws('|', h.plz, h.city, h.region, h.country) from personen p join hausadressen h "
                       "on h.id = p.hausadressen_id where p.id = " +
                       QString::number(id)),
            "10115|Berlin-Mitte|Berlin|Deutschland");
  // Exactly one row more than at the start: the address typed and cleared earlier left none, and
  // the real one was inserted once.
  EXPECT_EQ(plainValue("select count(*) from hausadressen"), QString::number(rowsBefore.toInt() + 1));

  // Without a country nothing is looked up.
  country->setEditText("");
  // The postcode is still 10115 and the city is empty again, so the missing country is the only
  // reason why no city appears this time.
  retype(city, "");
  leave(plz);
  EXPECT_EQ(text(window, "TF_city_Privat"), "");
}

TEST_F(winPersonJobsTest, BothAddressMenusCheckTheModeAndTheManualTextIsStored)
{
  const qint64 id = person("Lena", "Lang");
  // Mode 1 is the one the menu shows as "aus Firma"; choosing manual input stores 3, as the
  // queries below read.
  job(id, mRedaktion, ", adressenprefmodes_id", ", 1");
  winPerson* window = show(id);
  auto* jobPreview = window->control<QPlainTextEdit>("TA_Adressvorschau_JOB");
  // The block is built from the company, the unit, the salutation with the person's name, and the
  // unit's house address.
  EXPECT_EQ(jobPreview->toPlainText(), "Blattwerk Verlag\nRedaktion\nFrau Lena Lang\nAm Markt 3\n20095 Hamburg");
  EXPECT_TRUE(jobPreview->isReadOnly());

  // The job's menu from the keyboard, in its preview.
  mMenus->choose(QStringLiteral("aus manueller Eingabe"));
  jobPreview->setFocus();
  QTest::keyClick(jobPreview, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(mMenus->menus.size(), 1u);
  EXPECT_EQ(mMenus->menus[0].texts(), (QStringList{"aus Firma", "aus manueller Eingabe"}));
  // The scripted menu records the rows as they were when it opened, so the check mark is still on
  // the old mode although manual input was chosen in the same step.
  EXPECT_TRUE(mMenus->menus[0].rows[0].checked);
  EXPECT_FALSE(mMenus->menus[0].rows[1].checked);
  EXPECT_FALSE(jobPreview->isReadOnly()) << "the block shown so far is the start of the manual text";
  jobPreview->moveCursor(QTextCursor::End);
  QTest::keyClick(jobPreview, Qt::Key_Return);
  QTest::keyClicks(jobPreview, "z. Hd. Frau Lang");
  // Putting the focus into the list takes it away from the preview, so the typed line is taken
  // over before the tab changes.
  leave(window->LB_Jobs());

  window->TB_Main()->setCurrentIndex(1);
  auto* preview = window->control<QPlainTextEdit>("TA_Adressvorschau_privat");
  mMenus->choose(QStringLiteral("aus manueller Eingabe"));
  // The event is sent directly, with the keyboard as its reason, and is used a second time further
  // down for the third menu.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), preview->mapToGlobal(QPoint(1, 1)));
  preview->setFocus();
  QApplication::sendEvent(preview, &menuKey);
  ASSERT_EQ(mMenus->menus.size(), 2u);
  EXPECT_EQ(mMenus->menus[1].texts(), (QStringList{"aus Hausadresse", "aus manueller Eingabe"}));
  EXPECT_FALSE(mMenus->menus[1].rows[0].checked) << "a new person's mode is automatic: no entry is checked";
  EXPECT_FALSE(mMenus->menus[1].rows[1].checked);
  EXPECT_FALSE(preview->isReadOnly());
  preview->setPlainText("Lena Lang\nPostlagernd");
  leave(preview);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select concat_ws('|', adressenprefmodes_id, anschrift_manuell) from personen where id = " +
                       QString::number(id)),
            "3|Lena Lang\nPostlagernd");
  EXPECT_EQ(plainValue("select concat_ws('|', adressenprefmodes_id, anschrift_manuell) from jobs where personen_id = " +
                       QString::number(id)),
            "3|Blattwerk Verlag\nRedaktion\nFrau Lena Lang\nAm Markt 3\n20095 Hamburg\nz. Hd. Frau Lang");

  // The check mark follows the mode; back to the house address the manual text stays stored.
  mMenus->choose(QStringLiteral("aus Hausadresse"));
  preview->setFocus();
  QApplication::sendEvent(preview, &menuKey);
  // The mark now sits on manual input, the mode in force when this third menu opened, although the
  // house address is being chosen.
  EXPECT_TRUE(mMenus->menus[2].rows[1].checked);
  EXPECT_TRUE(preview->isReadOnly());
  // This person has no house address, so the block built from it reports that it is incomplete.
  EXPECT_EQ(preview->toPlainText(), "Anschrift ist unvollständig");
}

// The same person is opened under three logins in turn: the suite's own, which sees only the mask;
// a plain one, which cannot lift it; and an administrator, who can. Between them the window is
// closed and deleted before the connection is changed, so that no window outlives the login it was
// opened with.
TEST_F(winPersonJobsTest, APersonAnonymisedByAnotherLoginIsMaskedAndOnlyAnAdministratorLiftsIt)
{
  // Anonymised by the schema's owner login, not by the login the window runs on; every personal
  // field holds a value of its own, so that one shown unmasked is seen.
  const QString address = plainValue(
    "insert into hausadressen (street, street2, plz, city, region, country) values ('Geheimweg 1', 'Hinterhaus', "
    "'10999', 'Geheimstadt', 'Berlin', 'Deutschland') returning id");
  const qint64 id =
    plainValue(
      "insert into personen (vorname, nachname, telefon, fax, telefon_mobil, emailadresse, skype, url, "
      "funktion, notiz, birthdate, hausadressen_id, anonymizeforeverybodyexcept) values ('Mona', 'Maske', "
      "'030 5', '030 6', '0170 77', 'mona@geheim.example', 'mona.geheim', 'mona.example.org', 'Spionin', "
      "'Geheime Notiz', '1970-01-02', " +
      address + ", 'Tina Test') returning id")
      .toLongLong();
  job(id, mZentrale, ", telefon, fax, telefon_mobil, skype, emailadresse, emailadresse_manuell, telefon_manuell",
      ", '040 7', '040 8', '0171 88', 'mona.job', 'mona@job.example', 'mona@hand.example', '040 99'");
  // The second job has no contact data at all. Its fields must show the mask too, so the mask does
  // not tell whether a value is stored.
  job(id, mRedaktion);
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  // The display name is the user's own, yet the server says the row is masked for this login.
  EXPECT_TRUE(window->IsMasked());
  // Every personal field of the person and of its job's ways to reach it shows the mask and
  // takes no edit.
  for (const char* name : {"TF_Nachname",
                           "TF_Vorname",
                           "TF_Birthdate",
                           "TF_EMailAddress_privat",
                           "TF_PhoneMobile_privat",
                           "TF_Phone_privat",
                           "TF_Skype_Privat",
                           "TA_Adressvorschau_privat",
                           "TF_Notiz",
                           "TF_Fax_Privat",
                           "TF_street_Privat",
                           "TF_street2_privat",
                           "TF_PLZ_privat",
                           "TF_city_Privat",
                           "TF_Funktion_privat",
                           "TF_URL_Privat",
                           "TF_EMailAddress_Job",
                           "TF_EMailAddress_Manuell_Job",
                           "TF_PhoneMobile_Job",
                           "TF_PhoneManuell_Job",
                           "TF_Phone_Job",
                           "TF_Skype_Job",
                           "TA_Adressvorschau_JOB"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text(window, name), kMask);
    EXPECT_FALSE(enabled(window, name));
  }
  // And no stored personal value shows anywhere in the window.
  const QStringList secrets{"Mona",       "Maske",       "030 5",        "030 6",   "0170 77",
                            "mona@",      "mona.geheim", "mona.example", "Spionin", "Geheime Notiz",
                            "02.01.1970", "Geheimweg",   "Hinterhaus",   "10999",   "Geheimstadt",
                            "040 7",      "0171 88",     "mona.job",     "040 99"};
  // Goes through all line edits and text areas of the window, including those not named above.
  // Parts of values are enough: "mona@" covers the private address and both job addresses, and the
  // birth date is listed in the form the window displays. The job's fax number is left out because
  // it may be shown.
  for (QLineEdit* edit : window->findChildren<QLineEdit*>())
    for (const QString& secret : secrets)
      EXPECT_FALSE(edit->text().contains(secret)) << edit->objectName().toStdString() << ": " << secret.toStdString();
  for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>())
    for (const QString& secret : secrets)
      EXPECT_FALSE(edit->toPlainText().contains(secret))
        << edit->objectName().toStdString() << ": " << secret.toStdString();
  for (const char* name : {"ImageWell1", "cAutoIconButton1", "icBt_GoogleMaps", "icBt_privatGoogleMaps",
                           "AB_Address_Job", "AB_Address_privat", "TF_Funktion", "TF_Fax_Job", "PU_JobStatus",
                           "cc_SocialMediaControl1", "cb_AnredeAdresse", "cb_Country_privat"})
    EXPECT_FALSE(enabled(window, name)) << name;
  EXPECT_EQ(text(window, "TF_Fax_Job"), "040 8") << "the business fax is not personal";
  // A disabled address field still looks disabled after the job display reset its warning.
  auto* mail = window->control<QLineEdit>("TF_EMailAddress_Job");
  // The colour is compared with the application's own palette for this kind of widget, so the
  // check holds under any style.
  EXPECT_EQ(mail->palette().color(QPalette::Disabled, QPalette::Text),
            QApplication::palette(mail).color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(window->cb_anonymize()->text(), "Anonymisiert von Tina Test");
  EXPECT_TRUE(window->cb_anonymize()->isChecked());
  EXPECT_TRUE(window->windowTitle().contains(kMask));
  // Another job shown is masked as well.
  window->LB_Jobs()->setListIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(text(window, "TF_PhoneMobile_Job"), kMask);
  EXPECT_FALSE(enabled(window, "TF_Funktion"));

  // A login that is no administrator cannot lift it, neither in the window nor with psql.
  const QString plain = TestDatabase::instance().createLoginRole("Nils Normal", "nils-pw", {"relavo_users"});
  // The login gets its rights first, so the refusals below are about lifting the mask and not
  // about a missing grant.
  TestDatabase::instance().grantEveryRight(plain);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DB::reset();
  TestDatabase::instance().pointDBModule(plain, "nils-pw");
  window = show(id);
  window->cb_anonymize()->click();
  ASSERT_EQ(mUi->windowMessages().size(), 1u);
  EXPECT_EQ(mUi->windowMessages()[0].message, "Hierfür werden Adminrechte benötigt.");
  // The refused click leaves the box checked and the window without changes, so there is nothing
  // that a later save could write.
  EXPECT_TRUE(window->cb_anonymize()->isChecked());
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_TRUE(window->IsMasked());
  // A separate connection with the same login sends the update without going through the window,
  // which shows that the server itself refuses it.
  const PgConnPtr psql = TestDatabase::instance().connectAs(plain, "nils-pw");
  PgResultPtr refused(PQexec(
    psql.get(),
    ("update personen set anonymizeforeverybodyexcept = null where id = " + QString::number(id)).toUtf8().constData()));
  EXPECT_EQ(PQresultStatus(refused.get()), PGRES_FATAL_ERROR);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // An administrator lifts it: after the save the stored values show, enabled.
  DB::reset();
  DbTestSupport::ConnectUser();
  window = show(id);
  window->cb_anonymize()->click();
  // The click alone is only an unsaved edit: the box and its caption change at once, but the
  // stored values are expected to show after the save.
  EXPECT_FALSE(window->cb_anonymize()->isChecked());
  EXPECT_EQ(window->cb_anonymize()->text(), "für alle Benutzer außer mir anonymisieren");
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());
  EXPECT_FALSE(window->IsMasked());
  EXPECT_EQ(text(window, "TF_Vorname"), "Mona");
  EXPECT_EQ(text(window, "TF_Phone_privat"), "030 5");
  EXPECT_TRUE(enabled(window, "TF_Vorname"));
  EXPECT_TRUE(enabled(window, "AB_Address_privat"));
  EXPECT_EQ(plainValue("select concat_ws('|', vorname, telefon, coalesce(anonymizeforeverybodyexcept, '-')) from "
                       "personen where id = " +
                       QString::number(id)),
            "Mona|030 5|-");
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The suite connects only once, in SetUpTestSuite, so this test has to restore that login itself
  // for the tests that run after it.
  WindowLogins::Connect();
}

// The counterpart to the masking test. There the stored name matched the user but another login
// had set it; here the name is a stranger's but this login set it. Only the second case shows the
// data, so the login decides and not the name.
TEST_F(winPersonJobsTest, TheOwnersLoginSeesEverythingWhateverTheStoredName)
{
  const qint64 id = person("Olga", "Offen");
  job(id, mZentrale, ", telefon", ", '040 9'");
  // Anonymised through this login: the stored name is not its display name, yet it owns it.
  DB::DB_SQLExecute(QStringLiteral("update personen set anonymizeforeverybodyexcept = 'Jemand Anderes' where id = ") +
                    QString::number(id));
  winPerson* window = show(id);
  EXPECT_FALSE(window->IsMasked());
  EXPECT_TRUE(window->cb_anonymize()->isChecked());
  EXPECT_EQ(window->cb_anonymize()->text(), "für alle Benutzer außer mir anonymisieren");
  EXPECT_EQ(text(window, "TF_Vorname"), "Olga");
  EXPECT_EQ(text(window, "TF_Phone_Job"), "040 9");
  EXPECT_TRUE(enabled(window, "TF_Phone_Job"));

  // The owner clears it with one click and the save stores NULL.
  window->cb_anonymize()->click();
  // Unlike the plain login in the masking test, the owner is not told that administrator rights
  // are needed.
  EXPECT_TRUE(mUi->windowMessages().empty());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(
    plainValue("select coalesce(anonymizeforeverybodyexcept, '-') from personen where id = " + QString::number(id)),
    "-");
}

// The link to the department belongs to the selected job and has not been saved when that job is
// removed. It has to vanish from the list, from the tab caption and from what the save writes.
TEST_F(winPersonJobsTest, ARemovedJobTakesItsUnsavedDepartmentLinkWithIt)
{
  const qint64 ressort = plainValue("insert into ressorts (name) values ('Jobressort') returning id").toLongLong();
  // The picker stays installed until it is replaced, so the test clears it right after its single
  // use. The id is captured by value.
  cRessortSelection::setPicker([ressort] {
    auto picked = std::make_shared<cRessortSelection>();
    picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), ressort, false));
    return picked;
  });
  const qint64 id = person("Paula", "Pause");
  const QString stored = job(id, mZentrale);
  winPerson* window = show(id);
  ASSERT_TRUE(window->CurSelectedJob());
  // The signal is emitted directly in place of a click on the bar's button.
  emit window->control<ActionBar>("AB_Ressorts")->AddButtonPressed();
  cRessortSelection::setPicker({});
  ASSERT_EQ(window->LB_Ressorts()->ListCount(), 1);

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->LB_Jobs()->setFocus();
  QTest::keyClick(window->LB_Jobs(), Qt::Key_Delete);
  EXPECT_EQ(window->LB_Ressorts()->ListCount(), 0);
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (0)");
  // Without the link the deleted job's row would be referred to after its deletion.
  ASSERT_TRUE(window->Save());
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_EQ(plainValue("select count(*) from jobs where id = " + stored), "0");
  // The department was created by this test, so no other link can refer to it and the count has to
  // be 0.
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from jobs_ressorts where ressorts_id = %1").arg(ressort)), "0");
}
