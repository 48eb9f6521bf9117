// The person window's contacts, distribution-list and departments pages, its change
// notifications, the social-media links and the photo, in real widgets over real records: what
// the buttons queue, what psql reads after the save, what a second unit of work's commit shows,
// and the workbook of the export read back by openpyxl.
#include "../db/DbTestSupport.h"
#include "CameraPhotos.h"
#include "FileReadBack.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "ScriptedPopupMenu.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contacts/cContact.h"
#include "model/jobs/cJob.h"
#include "model/persons/PersonPhoto.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessortSelection.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/NamedPictures.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cTabPanel.h"
#include "ui/controls/cc_SocialMediaControl.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/person/winPerson.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

// Answers the rights questions from two switches, so a test can withdraw the right to change or
// delete halfway through and give it back. Creating stays allowed throughout. The name it returns
// is the one expected in the creator column of a list row that has just been added.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return mayDelete; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Tina Test"); }
  bool mayUpdate = true;
  bool mayDelete = true;
};

// Makes an SQL literal: apostrophes are doubled and the whole is put in quotes, so O'Neil becomes
// 'O''Neil'. The copy is needed because replace changes the string it is called on, and text is
// const.
QString sql(const QString& text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

class winPersonTabsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // The person window is tried first; a record for which MakeFor returns null goes on to
    // RecordWindows. That second step is what lets the contacts recorder registered in SetUp
    // receive its records. The lambda captures nothing, so it can stay in place for the whole
    // suite while fixtures come and go.
    cModel::setWindowFactory([](cModel& record) -> IF_DetailWindow* {
      if (IF_DetailWindow* window = winPerson::MakeFor(record))
        return window;
      return RecordWindows::Make(record);
    });
  }
  // The factory is shared by the whole process, so it is emptied again for the suites that run
  // after this one.
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    // show() handles the pending events just once, so a fade that takes time would still be
    // running when the test reads the window.
    winDetail::setFadeSeconds(0);
    // install hands back the user it replaces, which TearDown puts in again. The fixture keeps its
    // own pointer to the rights, so a switch flipped in a test takes effect at the next question.
    mPreviousUser = IF_CurrentUser::install(mRights);
    // Reset here and again in TearDown, so that records cached by one test do not answer for those
    // of another.
    Cacheable::Reset();
    // The contact window stands in as a recorder of what it was asked to show.
    RecordWindows::Register(QStringLiteral("contacts"), [this](cModel& record) -> IF_DetailWindow* {
      mOpenedContacts << record.ModelId(true).stringValue();
      // No window is built; the tests look at mOpenedContacts to see which contact was asked for
      // and how often.
      return nullptr;
    });
    mCompany = plainValue("insert into companies (name) values ('Tabwerk Verlag') returning id");
    // The address and the company come before the unit because its insert needs the ids of both.
    // The unit in turn is what job() attaches its rows to, and its name is what the lists show for
    // a job.
    const QString address = plainValue(
      "insert into hausadressen (street, plz, city, country) values ('Am Ring 1', '50667', 'Köln', 'Deutschland') "
      "returning id");
    mUnit = plainValue(
      "insert into companyunits (name, type, companies_id, parent_id, hausadressen_id) values "
      "('Redaktion', 'Hauptstandort', " +
      mCompany + ", 1, " + address + ") returning id");
  }
  void TearDown() override
  {
    // The windows go first, while the scripted service and the rights they may still ask are in
    // place.
    closeRecordWindows(*mUi);
    // The recorder captures this fixture, which is gone soon after TearDown. Left registered, it
    // would append to a list that no longer exists when a later test opens a contact.
    RecordWindows::Register(QStringLiteral("contacts"), {});
    cRessortSelection::setPicker({});
    // A picker may hold a reference to a local variable of its test, as the one that notes whether
    // it was called does, so it must not stay installed beyond the test.
    cVerteiler::setListPicker({});
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Writes the row by plain SQL instead of through the model classes, so the starting state does
  // not depend on the code being tested. The returned id is what the other helpers and show()
  // take.
  static qint64 person(const QString& vorname, const QString& nachname)
  {
    return plainValue("insert into personen (vorname, nachname) values (" + sql(vorname) + ", " + sql(nachname) +
                      ") returning id")
      .toLongLong();
  }
  // Ties the person to the fixture's unit. Whether a person has a job decides where the add
  // buttons put things: with a selected job the link goes to the job, without one to the person.
  qint64 job(qint64 personId) const
  {
    return plainValue("insert into jobs (personen_id, companyunits_id, jobstatus_id) values (" +
                      QString::number(personId) + ", " + mUnit + ", 6) returning id")
      .toLongLong();
  }
  static qint64 ressort(const QString& name)
  {
    return plainValue("insert into ressorts (name, parent_id) values (" + sql(name) + ", 1) returning id").toLongLong();
  }
  // Passing the id of another list as parent puts the new one below it, which is how a test gets a
  // path of more than one level.
  static qint64 liste(const QString& name, qint64 parent = 3)
  {
    return plainValue("insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values (" + sql(name) + ", " +
                      QString::number(parent) + ", 1) returning id")
      .toLongLong();
  }
  // Opens the window by way of its record: Show() has it built by the factory, and getInputWindow
  // then fetches it. The result is null when the record has no window or one of another type, so
  // callers assert it before use. The record must already be in the database; new persons are
  // opened by hand in their tests.
  static winPerson* show(qint64 personId)
  {
    std::shared_ptr<cModel> record = cModel::NewInstance(QStringLiteral("personen"), personId, false);
    record->Show();
    auto* window = dynamic_cast<winPerson*>(record->getInputWindow(false));
    if (window)
      QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    return window;
  }
  // Stands in for the department dialog. The ids are captured by value because the picker runs
  // later, when the add button is pressed, and the caller's list may be gone by then. It stays
  // installed, and each further press gets a fresh selection of the same departments.
  static void pickRessorts(const QList<qint64>& ids)
  {
    cRessortSelection::setPicker([ids] {
      auto picked = std::make_shared<cRessortSelection>();
      for (const qint64 id : ids)
        picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), id, false));
      return picked;
    });
  }
  // The counterpart for distribution lists. It returns an optional, so a picker can also give no
  // selection at all, which differs from an empty list.
  static void pickListen(const QList<qint64>& ids)
  {
    cVerteiler::setListPicker([ids]() -> std::optional<cIDList> {
      cIDList picked(cTable(QStringLiteral("verteiler")));
      for (const qint64 id : ids)
        picked.Append(cID::NewInstance(id));
      return picked;
    });
  }
  // Selects the row that shows the text (or a path ending in it) in the column.
  static int select(cModelIDListbox* list, const QString& text, int column = 0)
  {
    // The first match wins, so where several rows show the same text the caller has to search for
    // itself. The slash keeps a longer name from matching: for "Presse", a cell "Medien/Presse" is
    // taken and "Fachpresse" is not. Without a match the result is -1 and the selection stays as
    // it was.
    for (int row = 0; row < list->ListCount(); ++row)
      if (list->Cell(row, column) == text || list->Cell(row, column).endsWith('/' + text)) {
        list->setListIndex(row);
        return row;
      }
    return -1;
  }
  // Reads the department names linked to one person or job straight from the table, sorted so that
  // the order of insertion does not matter, such as "Kultur,Sport". string_agg yields null over no
  // rows; coalesce turns that into "", which the tests compare with for no links. A link stored
  // twice would show its name twice.
  static QString links(const QString& table, const QString& column, qint64 id)
  {
    return plainValue("select coalesce(string_agg(r.name, ',' order by r.name), '') from " + table +
                      " l join ressorts r on r.id = l.ressorts_id where l." + column + " = " + QString::number(id));
  }
  // Gathers the memberships of the person and of all the person's jobs, each marked with its way
  // in: "Job Presse:j" came through a job, "Karten Test:p" through the person. union all keeps
  // duplicates, so a list inserted twice would appear twice instead of passing unseen.
  static QString memberships(qint64 personId)
  {
    return plainValue(
      "select coalesce(string_agg(v.bezeichnung || ':' || k, ',' order by v.bezeichnung, k), '') from ("
      "select verteiler_id, 'p' as k from personen_verteiler where personen_id = " +
      QString::number(personId) +
      " union all select e.verteiler_id, 'j' from jobs_verteiler e join jobs j on j.id = e.jobs_id where j.personen_id "
      "= " +
      QString::number(personId) + ") m join verteiler v on v.id = m.verteiler_id");
  }
  // Empty when no message has been shown yet, so a comparison fails with a readable difference
  // instead of reading past the end of an empty list. lastConfirm does the same for questions.
  QString lastMessage() const
  {
    const auto messages = mUi->messages();
    return messages.empty() ? QString() : messages.back().message;
  }
  QString lastConfirm() const
  {
    const auto questions = mUi->confirmations();
    return questions.empty() ? QString() : questions.back().message;
  }
  // Emits the bar's signal itself instead of clicking a button in it, so the window's handler runs
  // whatever state that button is in. Handlers connected directly have run when emit returns;
  // processEvents then delivers what they posted.
  static void press(winPerson* window, const char* bar, void (ActionBar::*signal)())
  {
    emit(window->control<ActionBar>(QString::fromLatin1(bar))->*signal)();
    QCoreApplication::processEvents();
  }
  // Exports the window's contact history through its action bar into the workbook at path and
  // returns its rows as openpyxl reads them, an empty cell as "".
  QJsonArray exportContactHistory(winPerson* window, const QString& path)
  {
    // Both answers have to be waiting before the press: the menu choice and then the file name are
    // asked for within that one call.
    mMenus->choose(QStringLiteral("Kontakthistorie exportieren"));
    mUi->answerFile(path);
    press(window, "AB_Contacte", &ActionBar::ActionButtonAction);
    // openpyxl reads the file independently of the code that wrote it. json.dumps cannot write
    // date objects, so this works only as long as the export stores day and time as text cells.
    return runPythonJson(QStringLiteral("import json, sys, openpyxl\n"
                                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                        "print(json.dumps([[c if c is not None else '' for c in r] for r in "
                                        "ws.iter_rows(values_only=True)]))\n"),
                         {path})
      .array();
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenus = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenus{mMenus};
  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // Ids kept as the text psql returned, since they are only pasted into further SQL.
  QString mCompany, mUnit;
  // One entry for each contact the recorder was asked to show, in the order of the requests.
  QStringList mOpenedContacts;
};

}  // namespace

// --- departments ---------------------------------------------------------------------------------

TEST_F(winPersonTabsTest, DepartmentsGoToTheSelectedJobOrThePersonAndRemovalTakesAwayOnlyThatLink)
{
  const qint64 id = person(QStringLiteral("Rosa"), QStringLiteral("Ressort"));
  // Created before the second job, and expected to be the one selected when the window opens. The
  // assertion on CurSelectedJob below checks that, because the expected insert depends on it.
  const qint64 first = job(id);
  const qint64 second = job(id);
  const qint64 kultur = ressort(QStringLiteral("Kultur"));
  const qint64 sport = ressort(QStringLiteral("Sport"));
  // Kultur is linked to the person and to both jobs: three rows, three links.
  TestDatabase::instance().exec(QStringLiteral("insert into personen_ressorts (personen_id, ressorts_id) values (%1, "
                                               "%2); insert into jobs_ressorts (jobs_id, ressorts_id) values (%3, %2), "
                                               "(%4, %2)")
                                  .arg(id)
                                  .arg(kultur)
                                  .arg(first)
                                  .arg(second));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Ressorts();
  // The list has a row for each link, not for each department, so the single department Kultur
  // fills three rows. The number on the tab counts the same rows.
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (3)");
  ASSERT_EQ(window->CurSelectedJob()->Id().getAsInteger(), first);

  // With the first job selected, Sport goes to that job; Kultur, which it has, is skipped.
  pickRessorts({sport, kultur});
  press(window, "AB_Ressorts", &ActionBar::AddButtonPressed);
  const QString jobInsert = QStringLiteral("insert into jobs_ressorts (jobs_id,ressorts_id) values(%1,%2)");
  // Comparing the whole queue, not just its last entry, also shows that nothing was queued for
  // Kultur, which the picker offered as well.
  EXPECT_EQ(window->UnitOfWork()->OtherSQLCommands(), QStringList{jobInsert.arg(first).arg(sport)});
  EXPECT_EQ(list->ListCount(), 4);
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (4)");
  EXPECT_TRUE(window->hasUnsavedChanges());

  // The person's own Kultur link goes; the jobs keep theirs.
  int row = -1;
  // select() would stop at the first Kultur row, which may be a job's. An empty second column
  // marks the link of the person.
  for (int r = 0; r < list->ListCount(); ++r)
    if (list->Cell(r, 0) == "Kultur" && list->Cell(r, 1).isEmpty())
      row = r;
  ASSERT_GE(row, 0);
  list->setListIndex(row);
  press(window, "AB_Ressorts", &ActionBar::RemoveButtonPressed);
  // Only the last command is compared, because the insert for Sport is still waiting ahead of it.
  EXPECT_EQ(
    window->UnitOfWork()->OtherSQLCommands().last(),
    QStringLiteral("Delete from personen_ressorts where personen_id=%1 and ressorts_id=%2;").arg(id).arg(kultur));
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (3)");

  // Nothing is written before the save, everything in the one save.
  EXPECT_EQ(links("personen_ressorts", "personen_id", id), "Kultur");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(links("personen_ressorts", "personen_id", id), "");
  // The first job began with Kultur and gained Sport; the second was not touched and still has
  // Kultur. The delete aimed at the person has therefore left both jobs alone.
  EXPECT_EQ(links("jobs_ressorts", "jobs_id", first), "Kultur,Sport");
  EXPECT_EQ(links("jobs_ressorts", "jobs_id", second), "Kultur");
  // The refilled rows name their creator and time, and a row added before the save is removed
  // from the table by the next one.
  ASSERT_EQ(list->ListCount(), 3);
  // The save has refilled the list, so row numbers from before it no longer count and the row is
  // looked up again.
  const int sportRow = select(list, QStringLiteral("Sport"));
  ASSERT_GE(sportRow, 0);
  EXPECT_FALSE(list->Cell(sportRow, 3).isEmpty());
  // This row now stands for a stored link, so removing it has to queue a real delete. Withdrawing
  // a pending insert would leave the table unchanged, which the read after the second save would
  // show.
  press(window, "AB_Ressorts", &ActionBar::RemoveButtonPressed);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(links("jobs_ressorts", "jobs_id", first), "Kultur");
}

TEST_F(winPersonTabsTest, APendingDepartmentRemovedBeforeTheSaveIsWithdrawnAndAnUnsavedPersonAsksFirst)
{
  // No job is created, so the department has to go to the person and the expected insert names
  // personen_ressorts.
  const qint64 id = person(QStringLiteral("Paula"), QStringLiteral("Pending"));
  const qint64 reise = ressort(QStringLiteral("Reise"));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  pickRessorts({reise});
  press(window, "AB_Ressorts", &ActionBar::AddButtonPressed);
  EXPECT_EQ(
    window->UnitOfWork()->OtherSQLCommands(),
    QStringList{
      QStringLiteral("insert into personen_ressorts (personen_id,ressorts_id) values(%1,%2)").arg(id).arg(reise)});
  select(window->LB_Ressorts(), QStringLiteral("Reise"));
  press(window, "AB_Ressorts", &ActionBar::RemoveButtonPressed);
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty()) << "withdrawn, not inserted and deleted";
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (0)");

  // Nothing selected: the message, nothing queued.
  press(window, "AB_Ressorts", &ActionBar::RemoveButtonPressed);
  EXPECT_EQ(lastMessage(), "Bitte einen Datensatz zum Löschen auswählen.");
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty());

  // Without the right to change the person nothing is queued.
  mRights->mayUpdate = false;
  // The picker set above would still hand out Reise, so an empty queue comes from the refused
  // right and not from an empty choice.
  press(window, "AB_Ressorts", &ActionBar::AddButtonPressed);
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty());
}

// --- distribution lists --------------------------------------------------------------------------

TEST_F(winPersonTabsTest, ListsAreTestRunThenInsertedWithTheSaveAndTheRefilledRowsReallyDelete)
{
  const qint64 id = person(QStringLiteral("Lisa"), QStringLiteral("Liste"));
  // The inner call creates the parent and the outer one puts Presse Test below it, so the full
  // path differs from the bare name. Karten Test gets the default parent.
  const qint64 presse = liste(QStringLiteral("Presse Test"), liste(QStringLiteral("Medien Test")));
  const qint64 karten = liste(QStringLiteral("Karten Test"));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Verteiler();
  pickListen({presse, karten});
  press(window, "AB_Verteiler", &ActionBar::AddButtonPressed);
  ASSERT_EQ(list->ListCount(), 2);
  // The rows stand in the order in which they were picked, Presse before Karten, whereas
  // memberships() sorts by name and gives Karten first.
  EXPECT_EQ(list->Cell(0, 0), "Presse Test");
  // The pending row already names the current user, although no row has stayed in the database at
  // this point.
  EXPECT_EQ(list->Cell(0, 2), "Tina Test");
  EXPECT_EQ(window->TB_Main()->tabText(3), "Verteiler (2)");
  EXPECT_TRUE(window->hasUnsavedChanges());
  EXPECT_EQ(memberships(id), "") << "the test runs are rolled back";

  ASSERT_TRUE(window->Save());
  EXPECT_EQ(memberships(id), "Karten Test:p,Presse Test:p");
  ASSERT_EQ(list->ListCount(), 2);
  // One stored row selected: the bar shows its list's full path.
  select(list, QStringLiteral("Presse Test"));
  // Keeps the event loop running for 20 ms, so that work set off by the selection can finish
  // before the bar's text is read.
  QTest::qWait(20);
  const QString path = window->control<ActionBar>(QStringLiteral("AB_Verteiler"))->displayText();
  EXPECT_EQ(path, plainValue(QStringLiteral("select f_verteiler_getcompletepathname(%1)").arg(presse)));
  // The comparison above takes its expected value from the server function. This second check
  // makes sure the value really includes the parent, since two bare names would be equal too.
  EXPECT_TRUE(path.contains("Medien Test")) << path.toStdString();
  // Presse Test is still selected from the path check, so the removal applies to that row.
  press(window, "AB_Verteiler", &ActionBar::RemoveButtonPressed);
  EXPECT_EQ(window->TB_Main()->tabText(3), "Verteiler (1)");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(memberships(id), "Karten Test:p");
  QTest::qWait(20);
  // After the refill the bar has gone back from the path of one list to the number of rows shown.
  EXPECT_EQ(window->control<ActionBar>(QStringLiteral("AB_Verteiler"))->displayText(), "1 angezeigt");
}

TEST_F(winPersonTabsTest, AListForTheSelectedJobAndOneRemovedBeforeTheSaveAndAnUnsavedPersonAsksFirst)
{
  const qint64 id = person(QStringLiteral("Jana"), QStringLiteral("Job"));
  // The job is what makes the difference to the test before: with it selected, the picked lists
  // belong to the job, and memberships() marks them with j instead of p.
  const qint64 jobId = job(id);
  const qint64 presse = liste(QStringLiteral("Job Presse"));
  const qint64 weg = liste(QStringLiteral("Job Weg"));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->CurSelectedJob()->Id().getAsInteger(), jobId);
  pickListen({presse, weg});
  press(window, "AB_Verteiler", &ActionBar::AddButtonPressed);
  cModelIDListbox* list = window->LB_Verteiler();
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_EQ(list->Cell(0, 1), "Redaktion") << "the job's unit";
  select(list, QStringLiteral("Job Weg"));
  // Job Weg was added but not saved, so its insert must not reach the table. The read after the
  // save would show "Job Presse:j,Job Weg:j" if it did.
  press(window, "AB_Verteiler", &ActionBar::RemoveButtonPressed);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(memberships(id), "Job Presse:j");

  // A new person is saved first, after the question; "Abbrechen" shows no picker.
  window->close();
  // A record made by CreateNew has no row in the database yet, so there is no person a membership
  // could point to. show() cannot be used here because it starts from an id.
  std::shared_ptr<cModel> fresh = cModel::CreateNew<cPerson>();
  fresh->Show();
  auto* unsaved = dynamic_cast<winPerson*>(fresh->getInputWindow(false));
  ASSERT_TRUE(unsaved);
  // Set by the picker itself, so the test can tell a dialog that was not opened from one that was
  // opened and returned nothing.
  bool picked = false;
  cVerteiler::setListPicker([&picked]() -> std::optional<cIDList> {
    picked = true;
    return std::nullopt;
  });
  // Alternate is the answer that stands for "Abbrechen"; Action would save the record and go on.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  press(unsaved, "AB_Verteiler", &ActionBar::AddButtonPressed);
  EXPECT_EQ(lastConfirm(), "Bevor die Zuteilung vorgenommen werden kann, muss der Datensatz gespeichert werden.");
  EXPECT_FALSE(picked);
}

// --- contacts ------------------------------------------------------------------------------------

TEST_F(winPersonTabsTest, ContactsAreListedOpenedAddedRemovedAndExported)
{
  const qint64 id = person(QStringLiteral("Kai"), QStringLiteral("Kontakt"));
  const qint64 jobId = job(id);
  // Two contacts hang on the person and one on the job alone, with no person id, so a count of
  // three shows that the list brings both ways together. The one without a send time covers the
  // text shown in place of a date.
  TestDatabase::instance().exec(
    QStringLiteral("insert into contacts (contacttype_id, name, datetimesentonat, to_table, personen_id, jobs_id) "
                   "values (1, 'Telefonat', '2026-03-05 10:15', 'personen', %1, NULL), (6, 'Rundschreiben', NULL, "
                   "'personen', %1, NULL), (3, 'Rückfrage', '2026-03-10 14:30', 'jobs', NULL, %2)")
      .arg(id)
      .arg(jobId));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Contacts();
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_EQ(window->TB_Main()->tabText(2), "Kontakte (3)");
  // Column 3 holds the subject, columns 1 and 2 the day and the time.
  const int undated = select(list, QStringLiteral("Rundschreiben"), 3);
  ASSERT_GE(undated, 0);
  EXPECT_EQ(list->Cell(undated, 1), "noch nicht versendet");
  EXPECT_EQ(list->Cell(undated, 2), "");
  const int dated = select(list, QStringLiteral("Telefonat"), 3);
  EXPECT_EQ(list->Cell(dated, 1), "05.03.2026");
  EXPECT_EQ(list->Cell(dated, 2), "10:15");

  // A double-click opens the row's contact in the contact window; an empty one nothing.
  const QString telefonat = list->ModelId(dated)->stringValue();
  // select() has left this row selected, and the double-click works from the list's selection: the
  // same call after setting the index to -1 opens nothing.
  window->evDoubleClick(*list);
  EXPECT_EQ(mOpenedContacts, QStringList{telefonat});
  list->setListIndex(-1);
  window->evDoubleClick(*list);
  EXPECT_EQ(mOpenedContacts.size(), 1);

  // The add button opens a new contact for the selected job.
  press(window, "AB_Contacte", &ActionBar::AddButtonPressed);
  ASSERT_EQ(mOpenedContacts.size(), 2);
  // The id of a new contact cannot be known beforehand, so only the table prefix is compared.
  EXPECT_TRUE(mOpenedContacts[1].startsWith("contacts:"));
  EXPECT_EQ(list->ListCount(), 3) << "its row comes with its save";

  // Remove: nothing selected asks for a row; a refused delete keeps the row.
  press(window, "AB_Contacte", &ActionBar::RemoveButtonPressed);
  EXPECT_EQ(lastMessage(), "Bitte erst einen Kontakt zum Löschen auswählen.");
  select(list, QStringLiteral("Telefonat"), 3);
  mRights->mayDelete = false;
  press(window, "AB_Contacte", &ActionBar::RemoveButtonPressed);
  EXPECT_EQ(list->ListCount(), 3);
  // A refused delete must not leave the window asking to be saved.
  EXPECT_FALSE(window->hasUnsavedChanges());
  mRights->mayDelete = true;
  // No new selection is made here: the refused attempt left the row selected, and the same press
  // now succeeds.
  press(window, "AB_Contacte", &ActionBar::RemoveButtonPressed);
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_EQ(window->TB_Main()->tabText(2), "Kontakte (2)");
  ASSERT_TRUE(window->Save());
  // Counts over both links, so the job's contact is included: three were inserted and one removed,
  // which leaves two.
  EXPECT_EQ(
    plainValue(QStringLiteral("select count(*) from contacts where personen_id=%1 or jobs_id=%2").arg(id).arg(jobId)),
    "2");

  // The export: a workbook with the rows of the server function, opened by the desktop.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Kontakthistorie-Export.xlsx"));
  QJsonArray rows = exportContactHistory(window, path);
  // The expected rows come from the server function, with the columns named one by one so that
  // their order in the workbook is checked too. An export that swapped two columns would fail even
  // though all the values are there.
  const QString expected =
    plainValue(QStringLiteral(
                 "select json_agg(json_build_array(\"Datum\", \"Uhrzeit\", \"Betreff\", \"Art\", \"Kontaktpartner\", "
                 "\"für Kunde\", \"erstellt von\", \"Notiz\"))::text from "
                 "f_contactpartner_getcontactsexportdata(ARRAY[%1]::integer[],ARRAY[%2]::integer[],ARRAY[]::integer[])")
                 .arg(id)
                 .arg(jobId));
  ASSERT_GE(rows.size(), 1);
  EXPECT_EQ(rows.first().toArray().first().toString(), "Datum");
  // The function returns no heading row, so the workbook's heading is checked by itself and then
  // dropped.
  rows.removeFirst();
  // Both sides pass through QJsonDocument in compact form, so differences in spacing between the
  // server's JSON and that of Python do not count.
  EXPECT_EQ(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument::fromJson(expected.toUtf8()).toJson(QJsonDocument::Compact)));
  // Keeps the comparison above from passing on two equally incomplete results: after the removal,
  // two contacts are left.
  EXPECT_EQ(rows.size(), 2);
  ASSERT_FALSE(mDesktop->calls.isEmpty());
  // The launcher records the call instead of opening anything; second holds the path it was given.
  EXPECT_EQ(mDesktop->calls.last().second, path);
}

// A delivery record says how far its mail got, in the list and in the exported workbook as a
// spreadsheet program reads it: sent (also when it had been handed over first), uncertain (its mail
// may have arrived; also when its draft had gone to the mail program before), handed to the mail
// program and waiting there (with the moment of the hand-over), or not sent.
TEST_F(winPersonTabsTest, DeliveryRecordsSayWhetherTheirMailWasSentOrHandedToTheMailProgram)
{
  const qint64 id = person(QStringLiteral("Hanna"), QStringLiteral("Übergabe"));
  // The rows are inserted in another order than the one expected below, so the sorting is really
  // tested. Two of them carry two moments: "Erst übergeben" must show its sending at 08:00 and not
  // the hand-over at 18:30, and "Übergeben, dann ungewiss" the uncertain moment 07:05 and not
  // 11:00.
  TestDatabase::instance().exec(
    QStringLiteral("insert into contacts (contacttype_id, name, datetimesentonat, handedovertoclientat, to_table, "
                   "personen_id) values (6, 'Gesendet', '2026-03-05 10:15', NULL, 'personen', %1), (6, 'Erst "
                   "übergeben', '2026-03-06 08:00', '2026-03-05 18:30', 'personen', %1), (6, 'Übergeben', NULL, "
                   "'2026-03-12 16:40', 'personen', %1), (6, 'Offen', NULL, NULL, 'personen', %1);"
                   "insert into contacts (contacttype_id, name, handedovertoclientat, deliveryuncertainat, to_table, "
                   "personen_id) values (6, 'Ungewiss', NULL, '2026-03-14 09:30', 'personen', %1), (6, 'Übergeben, "
                   "dann ungewiss', '2026-03-09 11:00', '2026-03-10 07:05', 'personen', %1)")
      .arg(id));
  struct Case
  {
    QString subject, day, time;
  };
  // In the order of the history: newest sent first, then the uncertain and handed-over by their
  // moment, then the unsent.
  const QList<Case> cases{{"Erst übergeben", "06.03.2026", "08:00"},
                          {"Gesendet", "05.03.2026", "10:15"},
                          {"Ungewiss", "Zustellung ungewiss seit 14.03.2026", "09:30"},
                          {"Übergeben", "an das Mailprogramm übergeben am 12.03.2026", "16:40"},
                          {"Übergeben, dann ungewiss", "Zustellung ungewiss seit 10.03.2026", "07:05"},
                          {"Offen", "noch nicht versendet", ""}};
  // Rows as "day|time|subject", the heading first.
  QStringList expected{QStringLiteral("Datum|Uhrzeit|Betreff")};
  // The same texts serve for the list and for the workbook, so the two cannot drift apart. Among
  // the unsent, uncertain and handed-over records mix by date: 14.03., then 12.03., then 10.03.
  for (const Case& c : cases)
    expected << c.day + '|' + c.time + '|' + c.subject;
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Contacts();
  QStringList listed;
  for (int row = 0; row < list->ListCount(); ++row)
    listed << list->Cell(row, 1) + '|' + list->Cell(row, 2) + '|' + list->Cell(row, 3);
  // mid(1) leaves out the heading, which only the workbook has as a row. Joined into one text, a
  // failure prints all the rows side by side.
  EXPECT_EQ(listed.join('\n').toStdString(), expected.mid(1).join('\n').toStdString());
  // The day column also has to hold whole sentences such as "an das Mailprogramm übergeben am
  // 12.03.2026"; none of its cells may be cut off at the column's width.
  EXPECT_EQ(UncutText::cutCells(list, 1).join('|').toStdString(), "");

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Kontakthistorie-Export.xlsx"));
  // The first three cells of every row, as the workbook's reader gives them.
  QStringList rows;
  for (const QJsonValue& row : exportContactHistory(window, path)) {
    const QJsonArray cells = row.toArray();
    rows << cells.at(0).toString() + '|' + cells.at(1).toString() + '|' + cells.at(2).toString();
  }
  EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(winPersonTabsTest, ContactsCommittedElsewhereAreShownAndADeleteRemovesTheRow)
{
  const qint64 id = person(QStringLiteral("Nina"), QStringLiteral("Notiz"));
  const qint64 jobId = job(id);
  const qint64 other = person(QStringLiteral("Otto"), QStringLiteral("Anders"));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->LB_Contacts();
  ASSERT_EQ(list->ListCount(), 0);

  // A contact saved for one of the person's jobs in another unit of work appends a row.
  const auto jobRecord = cModel::NewInstance(QStringLiteral("jobs"), jobId, false);
  std::shared_ptr<cContact> contact =
    cContact::New(nullptr, std::dynamic_pointer_cast<cContactPartner>(jobRecord), cContact::kContact);
  contact->setBezeichnung(QStringLiteral("Gespräch am Stand"));
  auto work = cUnitOfWork::New();
  work->RegisterAsNew(contact);
  // The commit runs in a unit of work of its own, and the test calls nothing on the window. The
  // row can therefore only come from the window hearing of the change.
  ASSERT_TRUE(work->commit());
  ASSERT_EQ(list->ListCount(), 1);
  EXPECT_EQ(list->Cell(0, 3), "Gespräch am Stand");
  EXPECT_EQ(window->TB_Main()->tabText(2), "Kontakte (1)");
  // The new row is already stored, so it must not count as a change waiting in this window.
  EXPECT_FALSE(window->hasUnsavedChanges());

  // One for somebody else changes nothing.
  const auto otherRecord = cModel::NewInstance(QStringLiteral("personen"), other, false);
  auto elsewhere = cContact::New(nullptr, std::dynamic_pointer_cast<cContactPartner>(otherRecord), cContact::kContact);
  auto otherWork = cUnitOfWork::New();
  otherWork->RegisterAsNew(elsewhere);
  ASSERT_TRUE(otherWork->commit());
  EXPECT_EQ(list->ListCount(), 1);

  // A committed delete takes the row away.
  auto deleting = cUnitOfWork::New();
  // The same object that was committed above, so the delete refers to the row stored then.
  deleting->registerAsDeleted(contact);
  ASSERT_TRUE(deleting->commit());
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_EQ(window->TB_Main()->tabText(2), "Kontakte (0)");
}

// --- social media --------------------------------------------------------------------------------

TEST_F(winPersonTabsTest, OnlyStoredNetworksAreEnabledAndOpenedAsWebAddresses)
{
  const qint64 id = person(QStringLiteral("Sven"), QStringLiteral("Sozial"));
  // All the addresses are set explicitly, so the outcome for the other networks does not depend on
  // the table's defaults.
  TestDatabase::instance().exec(
    QStringLiteral("update personen set facebook_url='', xing_url='www.xing.com/x', linkedin_url='', youtube_url='', "
                   "blogger_url='', twitter_url='' where id=%1")
      .arg(id));
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  cc_SocialMediaControl* links = window->cc_SocialMediaControl1();
  ASSERT_TRUE(links);
  // Walks the control's own table of networks, so one added there is checked without a change
  // here.
  for (const auto& network : cc_SocialMediaControl::Networks()) {
    SCOPED_TRACE(network.button);
    QToolButton* button = links->button(QString::fromLatin1(network.button));
    const bool xing = QLatin1String(network.button) == QLatin1String("bb_XingURL");
    EXPECT_EQ(button->isEnabled(), xing);
    EXPECT_EQ(button->toolTip(), xing ? QStringLiteral("Xing-url:www.xing.com/x")
                                      : QString::fromLatin1(network.helpTag) + QStringLiteral(" (keine Angabe)"));
  }
  EXPECT_TRUE(links->ActionButton_AssignURL()->isEnabled());
  links->button(QStringLiteral("bb_XingURL"))->click();
  ASSERT_EQ(mDesktop->calls.size(), 1);
  EXPECT_EQ(mDesktop->calls[0].second, "http://www.xing.com/x");

  // Cancel in the prompt changes nothing.
  mMenus->choose(QStringLiteral("LinkedIn"));
  // Answer 0 is the cancelled prompt, answer 1 confirms it with the text given. The menu choice
  // comes first because the network is picked before its address is asked for.
  mUi->answerRequest(0, QString());
  links->ActionButton_AssignURL_Action();
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_FALSE(links->button(QStringLiteral("bb_LinkedInURL"))->isEnabled());

  // An https address is stored and opened as it is; the person reaches the table with the save.
  mMenus->choose(QStringLiteral("LinkedIn"));
  mUi->answerRequest(1, QStringLiteral("https://www.linkedin.com/in/Sven"));
  links->ActionButton_AssignURL_Action();
  EXPECT_TRUE(window->hasUnsavedChanges());
  EXPECT_EQ(links->button(QStringLiteral("bb_LinkedInURL"))->toolTip(),
            "Linkedin-url:https://www.linkedin.com/in/Sven");
  links->button(QStringLiteral("bb_LinkedInURL"))->click();
  EXPECT_EQ(mDesktop->calls.last().second, "https://www.linkedin.com/in/Sven");
  // A change of letter case only is kept.
  mMenus->choose(QStringLiteral("LinkedIn"));
  // Differs from the stored address in one letter, "Sven" against "sven". A comparison that
  // ignored case would see no change and keep the old text, yet the path of a web address may
  // depend on case.
  mUi->answerRequest(1, QStringLiteral("https://www.linkedin.com/in/sven"));
  links->ActionButton_AssignURL_Action();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(QStringLiteral("select linkedin_url from personen where id=%1").arg(id)),
            "https://www.linkedin.com/in/sven");
}

// Each network's button shows its own picture and no letter, in the row as laid out: Facebook,
// Xing, LinkedIn, Blogger, YouTube, Twitter, then the action button, all inside the control.
TEST_F(winPersonTabsTest, TheNetworkButtonsShowTheirPicturesInTheirRow)
{
  winPerson* window = show(person(QStringLiteral("Bild"), QStringLiteral("Knopf")));
  ASSERT_TRUE(window);
  cc_SocialMediaControl* links = window->cc_SocialMediaControl1();
  ASSERT_TRUE(links);
  // The rows stand in the order expected on screen from left to right; the loop below relies on
  // that when it compares positions.
  const struct
  {
    const char* button;
    QIcon picture;
  } row[] = {
    {"bb_FacebookURL", NamedPictures::pic_FaceBook_24()},
    {"bb_XingURL", NamedPictures::pic_xing24()},
    {"bb_LinkedInURL", NamedPictures::pic_linkedin_24()},
    {"bb_BloggerURL", NamedPictures::pic_Blogger_24()},
    {"bb_YouTubeURL", NamedPictures::pic_Youtube_24()},
    {"bb_TwitterURL", NamedPictures::pic_Twitter_24()},
    {"ActionButton_AssignURL", NamedPictures::pic_ActionMenuButton()},
  };
  // Starts at -1 so that a first button at x 0 passes. QRect::right() is the last column inside
  // the button, so one covering 0 to 23 lets the next begin at 24 and an overlap fails.
  int right = -1;
  std::vector<QImage> painted;
  for (const auto& c : row) {
    SCOPED_TRACE(c.button);
    QToolButton* button = links->button(QString::fromLatin1(c.button));
    ASSERT_TRUE(button);
    EXPECT_FALSE(c.picture.isNull());
    // Equal cache keys mean that both icons share the same data, so this checks for the very
    // picture named in the table and not just a similar one.
    EXPECT_EQ(button->icon().cacheKey(), c.picture.cacheKey());
    EXPECT_EQ(button->text(), "");
    EXPECT_GT(button->x(), right);
    right = button->geometry().right();
    // Works out where the picture lies, centred in its button and in the control's coordinates. It
    // is the picture that must be inside the control; the button's frame may be larger.
    QRect picture(QPoint(0, 0), button->iconSize());
    picture.moveCenter(button->geometry().center());
    EXPECT_TRUE(links->rect().contains(picture)) << "the picture is drawn whole";
    EXPECT_GE(button->iconSize().width(), 18);
    painted.push_back(button->grab().toImage());
  }
  // Compares each pair once, 21 for the seven buttons. The cache keys cannot tell that two names
  // lead to pictures that look the same; the painted buttons can.
  for (std::size_t i = 0; i < painted.size(); ++i)
    for (std::size_t j = i + 1; j < painted.size(); ++j)
      EXPECT_NE(painted[i], painted[j]) << row[i].button << " and " << row[j].button << " look alike";
}

TEST_F(winPersonTabsTest, OnlyWebAddressesAreOpened)
{
  const struct
  {
    const char* stored;
    std::optional<QString> opened;
  } cases[] = {
    {"www.xing.com/x", QStringLiteral("http://www.xing.com/x")},
    {"HTTP://www.example.org/a", QStringLiteral("http://www.example.org/a")},
    {"https://www.example.org/B", QStringLiteral("https://www.example.org/B")},
    {"www.example.org:8080/x", QStringLiteral("http://www.example.org:8080/x")},
    {"javascript:alert(1)", std::nullopt},
    {"file:///etc/passwd", std::nullopt},
    {"mailto:a@example.org", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(cc_SocialMediaControl::AddressToOpen(QString::fromLatin1(c.stored)), c.opened);
  }
}

// --- photo ---------------------------------------------------------------------------------------

TEST_F(winPersonTabsTest, PhotosAreScaledIntoTheirBox)
{
  // The cases describe a box 134 wide and 268 high. 1000x750 gives 134 x 100.5, cut to 100; 67x50
  // is enlarged to the same size. 100x1000 would be 1340 high at full width, so the height
  // decides: 268 high and 26.8, cut to 26, wide. 10x100000 would come to a width of 0 and is held
  // at 1. A picture without size gives an invalid QSize.
  const struct
  {
    QSize picture;
    QSize stored;
  } cases[] = {
    {{1000, 750}, {134, 100}}, {{3000, 2000}, {134, 89}}, {{67, 50}, {134, 100}},
    {{100, 1000}, {26, 268}},  {{10, 100000}, {1, 268}},  {{0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
    EXPECT_EQ(PersonPhoto::StoredSize(c.picture), c.stored);
  }
}

TEST_F(winPersonTabsTest, ARemovedThenAssignedPhotoIsQueuedInOrderAndSurvivesSaveAndReload)
{
  const qint64 id = person(QStringLiteral("Frieda"), QStringLiteral("Foto"));
  // A small blue picture stored beforehand as base64 text, so the window opens with a photo and
  // the menu has something to remove. The blue also tells the old photo from the red one that
  // replaces it.
  QImage old(40, 30, QImage::Format_RGB32);
  old.fill(Qt::blue);
  QByteArray oldPng;
  QBuffer oldBuffer(&oldPng);
  oldBuffer.open(QIODevice::WriteOnly);
  old.save(&oldBuffer, "PNG");
  TestDatabase::instance().exec(
    QStringLiteral("update personen set picture='%1' where id=%2").arg(QString::fromLatin1(oldPng.toBase64())).arg(id));
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("portrait.png"));
  QImage portrait(1000, 750, QImage::Format_RGB32);
  portrait.fill(QColor(200, 30, 30));
  ASSERT_TRUE(portrait.save(file));

  winPerson* window = show(id);
  ASSERT_TRUE(window);
  mMenus->choose(QStringLiteral("Foto löschen"));
  window->cAutoIconButton1_evAction();
  // The menu follows the photo as the window shows it, pending changes included: the second time
  // "Foto löschen" is missing although the table still holds the old picture.
  EXPECT_EQ(mMenus->menus.back().texts(), (QStringList{"Foto zuteilen", "Foto löschen"}));
  mMenus->choose(QStringLiteral("Foto zuteilen"));
  mUi->answerFile(file);
  window->cAutoIconButton1_evAction();
  EXPECT_EQ(mMenus->menus.back().texts(), QStringList{"Foto zuteilen"}) << "no photo after the removal";
  const QStringList queued = window->UnitOfWork()->OtherSQLCommands();
  ASSERT_EQ(queued.size(), 2);
  // The order matters, because both statements set the same column: run the other way round, the
  // NULL would wipe out the new photo.
  EXPECT_EQ(queued[0], QStringLiteral("Update Personen set picture=NULL where id=%1").arg(id));
  EXPECT_TRUE(queued[1].startsWith(QStringLiteral("Update Personen set picture='")));
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());

  const QByteArray stored =
    QByteArray::fromBase64(plainValue(QStringLiteral("select picture from personen where id=%1").arg(id)).toLatin1());
  const QImage back = QImage::fromData(stored, "PNG");
  EXPECT_EQ(back.size(), QSize(134, 100));
  // The exact colour can be expected at the centre because the portrait has a single colour, which
  // scaling keeps, and PNG stores without loss.
  EXPECT_EQ(back.pixelColor(67, 50), QColor(200, 30, 30));
  window->close();
  // processEvents does not deliver every deferred delete, so it is sent here explicitly. The
  // closed window is then gone before the record is shown again, and the photo checked next comes
  // from a newly opened one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  winPerson* again = show(id);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->control<QLabel>(QStringLiteral("ImageWell1"))->pixmap().isNull());
}

TEST_F(winPersonTabsTest, AFileOrPictureAbovePhotoSizeIsRefusedAndTheBoundsThemselvesAreTaken)
{
  const qint64 id = person(QStringLiteral("Greta"), QStringLiteral("Grenzwert"));
  QTemporaryDir folder;
  // A small picture, and the same one grown to a file size by bytes after its end, which a PNG
  // reader passes over.
  const auto picture = [&folder](const char* name, QSize size, qint64 fileBytes = 0) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG"))
      return QString();
    if (fileBytes > 0) {
      QFile file(path);
      if (!file.resize(fileBytes))
        return QString();
    }
    return path;
  };
  // One MB is 1048576 bytes here, so the limit of 20 MB is 20971520 bytes: a file of that size is
  // taken, and one byte more is refused.
  constexpr qint64 kMB = 1024 * 1024;
  const QString tooBig =
    QStringLiteral("Die Datei ist zu groß für ein Foto (höchstens 20 MB und 10000 × 10000 Pixel).");
  // Each limit is tested by itself. The pixel limit applies to each side, so 10001x1 is refused
  // although it has few pixels in all. A fileBytes of 0 leaves the file as the PNG writer made it.
  const struct
  {
    const char* name;
    QSize size;
    qint64 fileBytes;
    bool taken;
  } cases[] = {
    {"file-over.png", {40, 30}, 20 * kMB + 1, false}, {"file-at.png", {40, 30}, 20 * kMB, true},
    {"wide-over.png", {10001, 1}, 0, false},          {"wide-at.png", {10000, 1}, 0, true},
    {"tall-over.png", {1, 10001}, 0, false},
  };
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  // Each file after the last: a refused one leaves the photo taken before it.
  auto* well = window->control<QLabel>(QStringLiteral("ImageWell1"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = picture(c.name, c.size, c.fileBytes);
    ASSERT_FALSE(file.isEmpty());
    // All the files go through the same window, so messages and commands pile up. Each round
    // therefore compares with the counts taken just before it.
    const size_t messages = mUi->messages().size();
    const int queued = int(window->UnitOfWork()->OtherSQLCommands().size());
    // The key changes when the label is given another pixmap, so it tells a replaced photo even
    // where both have the same colour.
    const qint64 shown = well->pixmap().cacheKey();
    mMenus->choose(QStringLiteral("Foto zuteilen"));
    mUi->answerFile(file);
    window->cAutoIconButton1_evAction();
    const QStringList commands = window->UnitOfWork()->OtherSQLCommands();
    if (c.taken) {
      EXPECT_EQ(mUi->messages().size(), messages);
      // A photo that is taken adds its update to those queued before; it does not replace them.
      ASSERT_EQ(commands.size(), queued + 1);
      EXPECT_TRUE(commands.last().startsWith(QStringLiteral("Update Personen set picture='")));
      EXPECT_NE(well->pixmap().cacheKey(), shown);
    } else {
      ASSERT_EQ(mUi->messages().size(), messages + 1);
      EXPECT_EQ(lastMessage(), tooBig);
      EXPECT_EQ(commands.size(), queued);
      EXPECT_EQ(well->pixmap().cacheKey(), shown);
    }
    // Deleted at once so that the 20 MB files do not pile up in the folder during the loop.
    QFile::remove(file);
  }
}

// A photo straight from a camera of 45 megapixels and a PNG of 36 are within the bounds and taken, a phone's
// portrait stored on its side stands upright; a file that holds no picture and a damaged one are
// refused, each with its reason, and leave the photo taken before.
TEST_F(winPersonTabsTest, ACameraPhotoAndAPhonePortraitAreTakenUprightAndEachRefusalIsTold)
{
  const qint64 id = person(QStringLiteral("Kai"), QStringLiteral("Kamera"));
  QTemporaryDir folder;
  // The points lie well inside the two coloured parts, measured in the stored photo and not in the
  // source picture. A null message marks a file that must be taken.
  const struct
  {
    const char* name;
    QByteArray bytes;
    QSize stored;         // empty: refused
    QPoint red, blue;     // where the stored photo shows each
    const char* message;  // the refusal
  } cases[] = {
    {"kamera.jpg", CameraPhotos::CameraJpeg(), {134, 90}, {20, 45}, {114, 45}, nullptr},
    {"grafik.png", CameraPhotos::LargePng(), {134, 134}, {20, 67}, {114, 67}, nullptr},
    // Red above, blue below: where a picture left on its side shows the other colour.
    {"hochkant.jpg", CameraPhotos::PhonePortrait(), {134, 178}, {110, 20}, {24, 158}, nullptr},
    {"notiz.png",
     "kein Bild",
     {},
     {},
     {},
     "Die Datei „notiz.png“ enthält kein Bild, das als Foto gelesen werden kann."},
    {"defekt.png",
     CameraPhotos::CutOffPng(),
     {},
     {},
     {},
     "Das Bild in „defekt.png“ ist beschädigt oder unvollständig; es kann nicht als Foto gelesen werden."},
  };
  winPerson* window = show(id);
  ASSERT_TRUE(window);
  auto* well = window->control<QLabel>(QStringLiteral("ImageWell1"));
  // JPEG compression and scaling shift colours a little, so a channel may be off by up to 39. Red
  // and blue are enough to tell the two colours apart; green is not compared.
  const auto near = [](QColor seen, QColor expected) {
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.blue() - expected.blue()) < 40;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString::fromLatin1(c.name));
    {
      // The inner block closes the file, so all its bytes are on disk before the window reads it.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.bytes);
    }
    const size_t messages = mUi->messages().size();
    const int queued = int(window->UnitOfWork()->OtherSQLCommands().size());
    const qint64 shown = well->pixmap().cacheKey();
    mMenus->choose(QStringLiteral("Foto zuteilen"));
    mUi->answerFile(path);
    window->cAutoIconButton1_evAction();
    const QStringList commands = window->UnitOfWork()->OtherSQLCommands();
    if (c.message) {
      ASSERT_EQ(mUi->messages().size(), messages + 1);
      // The reason names the file, so each refusal has its own text, and a damaged picture is told
      // apart from a file that holds none.
      EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
      EXPECT_EQ(commands.size(), queued);
      EXPECT_EQ(well->pixmap().cacheKey(), shown);
      continue;
    }
    EXPECT_EQ(mUi->messages().size(), messages) << lastMessage().toStdString();
    ASSERT_EQ(commands.size(), queued + 1);
    const QString statement = commands.last();
    // Cuts the photo out of the queued statement between its first two apostrophes. Base64
    // contains no apostrophe, so the second one ends the literal: from "picture='QUJD' where" the
    // text QUJD is left.
    const qsizetype from = statement.indexOf(u'\'') + 1;
    const QImage photo =
      QImage::fromData(QByteArray::fromBase64(statement.mid(from, statement.indexOf(u'\'', from) - from).toLatin1()));
    EXPECT_EQ(photo.size(), c.stored);
    EXPECT_TRUE(near(photo.pixelColor(c.red), CameraPhotos::kRed)) << photo.pixelColor(c.red).name().toStdString();
    EXPECT_TRUE(near(photo.pixelColor(c.blue), CameraPhotos::kBlue)) << photo.pixelColor(c.blue).name().toStdString();
    EXPECT_NE(well->pixmap().cacheKey(), shown);
    // Applies to the phone's portrait alone, 134 x 178; the camera photo is wider than high and
    // the PNG is square.
    if (c.stored.height() > c.stored.width()) {
      EXPECT_GT(well->pixmap().height(), well->pixmap().width()) << "the portrait stands in the well";
    }
  }
}

TEST_F(winPersonTabsTest, ANewContactForAnUnsavedPersonSavesItFirstWhenTheUserAgrees)
{
  std::shared_ptr<cModel> fresh = cModel::CreateNew<cPerson>();
  fresh->Show();
  auto* window = dynamic_cast<winPerson*>(fresh->getInputWindow(false));
  ASSERT_TRUE(window);
  // Typed key by key, so the text passes through the fields' own input handling as it does for a
  // user, and the window has something to save.
  QTest::keyClicks(window->TF_Vorname(), QStringLiteral("Neu"));
  QTest::keyClicks(window->TF_Nachname(), QStringLiteral("Kontaktperson"));

  // "Abbrechen": nothing is saved and no contact window opens.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  press(window, "AB_Contacte", &ActionBar::AddButtonPressed);
  EXPECT_EQ(lastConfirm(), "Bevor die Zuteilung vorgenommen werden kann, muss der Datensatz gespeichert werden.");
  EXPECT_TRUE(mOpenedContacts.isEmpty());
  // Read from the table, because a window that stays open does not by itself show that nothing was
  // written.
  EXPECT_EQ(plainValue("select count(*) from personen where nachname = 'Kontaktperson'"), "0");

  // "Speichern": the person is stored, then the new contact opens.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  // The refused attempt left the window open with the typed names, so the same press can now save
  // them.
  press(window, "AB_Contacte", &ActionBar::AddButtonPressed);
  // Exactly one row: the save that comes before the contact must not store the person twice.
  EXPECT_EQ(plainValue("select count(*) from personen where nachname = 'Kontaktperson'"), "1");
  // The list was empty after the refusal, so this single entry belongs to the second press.
  ASSERT_EQ(mOpenedContacts.size(), 1);
  EXPECT_TRUE(mOpenedContacts[0].startsWith("contacts:"));
}
