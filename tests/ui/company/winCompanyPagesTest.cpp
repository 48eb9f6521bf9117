// The company window's pages of the current unit and of the company, in real widgets over a real
// database: distribution lists and departments following the selected unit, the employees with
// their assignments and removals, the contact history, and a customer's projects with their work
// units, renames, states, removals and the workbook export. What the save leaves is read back
// with psql's eyes (a plain connection), the workbook with openpyxl.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "FileReadBack.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "ScriptedPopupMenu.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cNotification.h"
#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/ressorts/cRessortSelection.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuPresenter.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/CompanyJobsPage.h"
#include "ui/windows/company/CompanyProjectsPage.h"
#include "ui/windows/company/CompanyRessortsPage.h"
#include "ui/windows/company/VerteilerEntriesPage.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/pickers/winPersonenSelect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using MayAll = AllRightsUser;

using Answer = UserInterfaceService::ConfirmAnswer;

QString number(qint64 value) { return QString::number(value); }

// Fixture for the tests below. Its scripted services are members, so they are in place before
// SetUp runs and are taken out only after TearDown, which still closes windows and may raise their
// questions. The static helpers write rows straight to the database, and a window is opened only
// afterwards, so it reads the rows as stored data.
class winCompanyPages : public ::testing::Test
{
protected:
  // The window factory is set once for the suite. It looks the window up in RecordWindows at the
  // moment a record is shown, so the registrations that SetUp makes anew for each test take effect
  // without setting the factory again.
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    cModel::setWindowFactory([](cModel& record) { return RecordWindows::Make(record); });
  }
  // Suites that run later in the same process must not inherit this factory, because its
  // registrations are emptied after each test.
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    // open() looks for a visible window after a single round of events, and TearDown closes
    // windows and deletes them at once. Neither leaves time for a fade.
    winDetail::setFadeSeconds(0);
    // install() hands back the user it replaces. TearDown needs that one to restore the state
    // other suites expect.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<MayAll>());
    // Each test writes its own rows past the model layer, so records cached by an earlier test
    // must not answer for them. TearDown resets once more for whoever comes next.
    Cacheable::Reset();
    // Companies and company units open in the same window class. That is why open() accepts either
    // table: opening by unit id starts with that unit current, opening by company id with none.
    const auto company = [](cModel& record) { return winCompany::MakeFor(record); };
    RecordWindows::Register(QStringLiteral("companies"), company);
    RecordWindows::Register(QStringLiteral("companyunits"), company);
    // Other windows only record what they were asked to show.
    for (const char* table : {"contacts", "jobs", "personen", "verteiler"})
      RecordWindows::Register(QString::fromLatin1(table), [this](cModel& record) -> IF_DetailWindow* {
        // An entry reads table, colon, id, for example "jobs:17", or "contacts:new" for a record
        // that has no id yet. The tests compare these strings in the order of opening.
        mOpened << record.TableName() + ':' + (record.IsNew() ? QStringLiteral("new") : record.Id().stringValue());
        // With no window returned there is nothing more to show or to clean up; the recorded entry
        // is the whole effect.
        return nullptr;
      });
  }
  void TearDown() override
  {
    // Runs after a failed ASSERT as well, so windows may be left here with queued edits.
    // topLevelWidgets() returns a list of its own, so closing a window does not disturb the loop.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* detail = qobject_cast<winDetail*>(window)) {
        // Closing with unsaved changes raises a question. The answer has to be queued before
        // close(), because the question is asked inside that call.
        if (detail->hasUnsavedChanges())
          mUi->answerConfirm(Answer::Alternate);
        detail->close();
      }
    // Deletions requested with deleteLater() wait as events. Sending them here destroys the
    // windows while the user, the pickers and the scripted services they may still use are in
    // place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The handlers registered in SetUp capture this fixture, which is destroyed after the test.
    // Left registered, they would write into a dead mOpened list.
    for (const char* table : {"companies", "companyunits", "contacts", "jobs", "personen", "verteiler"})
      RecordWindows::Register(QString::fromLatin1(table), {});
    // The pickers that tests install capture local ids by reference, and those locals are gone by
    // now. An empty function removes them before anything can call them again.
    cVerteiler::setListPicker({});
    cRessortSelection::setPicker({});
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Appends the returning clause itself, so the statement passed in must be one insert without
  // such a clause and without a closing semicolon. If the reply is not a number, toLongLong()
  // makes it 0.
  static qint64 insert(const QString& sql) { return plainValue(sql + QStringLiteral(" returning id")).toLongLong(); }
  // The name is placed between the quotes as it stands, so callers pass names without an
  // apostrophe. The customer flag decides whether the window has the projects page: seven pages
  // with it, six without.
  static qint64 company(const QString& name, bool customer = false)
  {
    return insert(QStringLiteral("insert into companies (name, istkunde) values ('%1', %2)")
                    .arg(name, customer ? QStringLiteral("true") : QStringLiteral("false")));
  }
  // The default parent 1 puts the unit at the top of the tree; passing another unit's id puts it
  // below that unit, as the first test does with its sales department.
  static qint64 unit(qint64 companyId, const QString& name, const QString& type = QStringLiteral("Hauptstandort"),
                     qint64 parent = 1)
  {
    // Name and type are filled in by one arg() call, so a percent sign in the name is not taken
    // for a placeholder of the type. The next two calls each replace the lowest number left: first
    // %3 with the company, then %4 with the parent.
    return insert(QStringLiteral("insert into companyunits (name, type, companies_id, parent_id) values ('%1', '%2', "
                                 "%3, %4)")
                    .arg(name, type)
                    .arg(companyId)
                    .arg(parent));
  }
  // The first name is the same for everyone, so tests tell people apart by last name. In the
  // employees list such a person reads "Neuzugangpicker, Eva".
  static qint64 person(const QString& last)
  {
    return insert(QStringLiteral("insert into personen (vorname, nachname) values ('Eva', '%1')").arg(last));
  }
  // Returns the id of the job, not of the person. The rows of the employees list are keyed by job,
  // so this is the id to look them up with.
  static qint64 job(qint64 personId, qint64 unitId)
  {
    return insert(
      QStringLiteral("insert into jobs (personen_id, companyunits_id) values (%1, %2)").arg(personId).arg(unitId));
  }
  // Lists go below the root for plain lists, whose id comes from the model class and is not
  // repeated here as a number.
  static qint64 list(const QString& name)
  {
    return insert(QStringLiteral("insert into verteiler (bezeichnung, parent_id) values ('%1', %2)")
                    .arg(name)
                    .arg(cVerteiler::kPlainRootId));
  }
  static qint64 ressort(const QString& name)
  {
    return insert(QStringLiteral("insert into ressorts (name, parent_id) values ('%1', 1)").arg(name));
  }
  // Takes everything after "from", that is a table with an optional condition, and returns the
  // count as text. Expected values are therefore strings such as "0".
  static QString count(const QString& sql) { return plainValue(QStringLiteral("select count(*) from ") + sql); }

  // Shows the record through the model, the way the program does, then searches the top-level
  // widgets for the window, since Show() gives none back. The first visible company window wins,
  // so a test keeps only one open. Returns null when none appeared, which callers assert against
  // before going on.
  static winCompany* open(const QString& table, qint64 id)
  {
    cModel::NewInstance(table, id, false)->Show();
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* company = qobject_cast<winCompany*>(window); company && company->isVisible()) {
        QApplication::setActiveWindow(company);
        return company;
      }
    return nullptr;
  }
  // Rows are found by record and not by position, because the position depends on how the unit
  // tree is sorted and nested.
  static int unitRow(winCompany* window, qint64 unitId)
  {
    return window->LB_companyunits()->getRowForModelId(cModelID(cTable(cCompanyUnit::kTableName()), unitId));
  }
  // Makes a unit current as a click on its row would. Pending events are run before returning, so
  // callers can read the refilled pages directly.
  static void select(winCompany* window, qint64 unitId)
  {
    window->LB_companyunits()->setListIndex(unitRow(window, unitId));
    QCoreApplication::processEvents();
  }
  // An id that is not in the list gives row -1, so the caller should know that the row is there; a
  // test of absence uses getRowForModelId() itself.
  static void selectRow(cModelIDListbox* list, const cModelID& id)
  {
    list->setListIndex(list->getRowForModelId(id));
    QCoreApplication::processEvents();
  }
  // Pages are addressed by position: 1 employees, 2 contacts, 3 distribution lists, 4 departments,
  // 6 projects. The last one exists only while the company is marked as a customer.
  static QString tab(winCompany* window, int page) { return window->Tb_main()->tabText(page); }
  // Reads one column from top to bottom, so a comparison checks the order of the rows as well as
  // their content.
  static QStringList column(cModelIDListbox* list, int column)
  {
    QStringList cells;
    for (int row = 0; row < list->ListCount(); ++row)
      cells << list->Cell(row, column);
    return cells;
  }
  // Texts of the plain messages shown so far, oldest first. Questions with answers are not among
  // them; those are kept in the service's confirmations().
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : mUi->messages())
      texts << message.message;
    return texts;
  }
  // Chooses the person in the person picker once it is shown; cancels it when the person is not
  // found, so that no test waits on it.
  void pickPersonWhenShown(const QString& last, qint64 personId)
  {
    // One hundred retries, 20 ms apart, give the picker about two seconds to appear. The counter
    // is shared because the lambda is copied into a std::function and must keep counting in one
    // place.
    auto tries = std::make_shared<int>(100);
    auto choose = std::make_shared<std::function<void()>>();
    // The pending timer holds the only strong reference, so nothing is left once it is done.
    std::weak_ptr<std::function<void()>> self = choose;
    *choose = [last, personId, tries, self] {
      winPersonenSelect* picker = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<winPersonenSelect*>(top); shown && shown->isVisible())
          picker = shown;
      if (!picker) {
        // The lock succeeds while the timer that is running this call still holds the function.
        // Passing the new strong pointer to the next timer keeps it alive for one more round. When
        // the tries run out, no timer takes it over and it is freed.
        if (std::shared_ptr<std::function<void()>> again = self.lock(); again && (*tries)-- > 0)
          QTimer::singleShot(20, [again] { (*again)(); });
        return;
      }
      // The search goes by last name, but the row is then chosen by id, so other people with the
      // same name cannot be picked by mistake.
      picker->TF_Name->setText(last);
      picker->PB_Query->click();
      const cModelID id(cTable(QStringLiteral("personen")), personId);
      (void)QTest::qWaitFor([&] { return picker->LB->getRowForModelId(id) >= 0; }, 5000);
      const int row = picker->LB->getRowForModelId(id);
      if (row >= 0) {
        picker->LB->setListIndex(row);
        // The person is taken only if the picker itself allows it. With the button disabled,
        // control falls through to the cancel below, just as when the row is missing.
        if (picker->PB_Select->isEnabled()) {
          picker->PB_Select->click();
          return;
        }
      }
      // Reached when the person was not found or could not be selected. Closing the picker lets
      // the waiting caller return, and the test then fails on its row count.
      picker->PB_Cancel->click();
    };
    // Nothing happens yet: the timer fires when an event loop runs, which is the one that serves
    // the open picker. The method must therefore be called before the button that opens it.
    QTimer::singleShot(0, [choose] { (*choose)(); });
  }

  // Each service stands directly before the scope object that installs it. Members are destroyed
  // in reverse order, so the scope goes first and puts the previous service back while this one
  // still exists.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenu = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenu{mMenu};
  std::shared_ptr<ScriptedMenuPresenter> mContextMenu = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped mScopedContextMenu{mContextMenu};
  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // What the handlers from SetUp were asked to open. It is filled through a captured this pointer
  // and starts empty for each test.
  QStringList mOpened;
};

}  // namespace

// Opens the window by company, so no unit is current at first. It then walks from the sales
// department to the head office and back, to show that a page drops the rows of the unit it
// leaves.
TEST_F(winCompanyPages, TheSelectedUnitBringsItsListsAndDepartmentsWithoutAnEdit)
{
  const qint64 id = company(QStringLiteral("Seitenwechsel Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  const qint64 press = list(QStringLiteral("Presseverteiler Seiten"));
  // The last argument of the database function takes the company units to be put on the list; the
  // NULLs leave its other kinds of members empty.
  plainValue(QStringLiteral("select f_verteiler_insert_entries(%1, NULL, NULL, ARRAY[%2])").arg(press).arg(sales));
  // One department is linked to the unit and one to the company. The page shows the company's own
  // with every unit and adds the unit's to it, so sales has two rows and the head office one.
  const qint64 sport = ressort(QStringLiteral("Sport Seiten"));
  const qint64 culture = ressort(QStringLiteral("Kultur Seiten"));
  TestDatabase::instance().exec(
    QStringLiteral("insert into companyunits_ressorts (companyunits_id, ressorts_id) values (%1, %2)")
      .arg(sales)
      .arg(sport));
  TestDatabase::instance().exec(
    QStringLiteral("insert into companies_ressorts (companies_id, ressorts_id) values (%1, %2)").arg(id).arg(culture));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->LB_Verteiler()->ListCount(), 0) << "no unit current";
  EXPECT_EQ(column(window->LB_Ressorts(), 0), QStringList{"Kultur Seiten"}) << "the company's own departments";

  // The list page belongs to the unit alone: it has one entry for sales and goes back to none for
  // the head office.
  select(window, sales);
  EXPECT_EQ(column(window->LB_Verteiler(), 0), QStringList{"Presseverteiler Seiten"});
  EXPECT_EQ(tab(window, 3), "Verteiler (1)");
  EXPECT_EQ(column(window->LB_Ressorts(), 0), (QStringList{"Kultur Seiten", "Sport Seiten"})) << "by name";
  EXPECT_EQ(tab(window, 4), "Ressorts (2)");
  select(window, head);
  EXPECT_EQ(window->LB_Verteiler()->ListCount(), 0);
  EXPECT_EQ(column(window->LB_Ressorts(), 0), QStringList{"Kultur Seiten"});
  EXPECT_EQ(tab(window, 3), "Verteiler (0)");
  // Refilling pages sets many cells. If that counted as a change, just looking through the units
  // would raise the save question on closing.
  EXPECT_FALSE(window->hasUnsavedChanges()) << "showing units is no edit";

  // One row selected: the bar shows the list's path; none: the count.
  select(window, sales);
  window->LB_Verteiler()->setListIndex(0);
  // The path may arrive after the selection itself, so the test lets events run until the text is
  // there instead of reading it once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->AB_Verteiler()->displayText().endsWith("Presseverteiler Seiten"); }))
    << window->AB_Verteiler()->displayText().toStdString();
  window->LB_Verteiler()->DeselectAllRows(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->AB_Verteiler()->displayText() == "1 angezeigt"; }))
    << window->AB_Verteiler()->displayText().toStdString();
}

// The list's handler is called directly with row ids from several tables while the row stays
// selected. Only an id from the entry table may lead to a new text in the bar.
TEST_F(winCompanyPages, TheBarAsksForAPathOnlyOfARowThatNamesAnEntry)
{
  const qint64 id = company(QStringLiteral("Pfadprobe Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 press = list(QStringLiteral("Pfadprobe Liste"));
  plainValue(QStringLiteral("select f_verteiler_insert_entries(%1, NULL, NULL, ARRAY[%2])").arg(press).arg(head));
  const qint64 personId = person(QStringLiteral("Pfadprobe"));
  winCompany* window = open(cCompanyUnit::kTableName(), head);
  ASSERT_TRUE(window);
  cModelIDListbox* entries = window->LB_Verteiler();
  ASSERT_EQ(entries->ListCount(), 1);
  // Kept as a copy, because the row's id is overwritten in the loop and has to be put back
  // afterwards.
  const cModelID entry = *entries->ModelId(0);
  // A row stands for the unit's membership in a list, not for the list. The list's own id, the
  // third one tried below, therefore counts as foreign too.
  ASSERT_EQ(entry.TableName(), "companyunits_verteiler");
  entries->setListIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->AB_Verteiler()->displayText().endsWith("Pfadprobe Liste"); }))
    << window->AB_Verteiler()->displayText().toStdString();

  // A row's record id from any other table is put in no statement: the bar keeps its text.
  window->AB_Verteiler()->DisplayText(QStringLiteral("unberührt"));
  // The ids belong to stored records, so it is the table name that rules them out and not a
  // missing row.
  for (const cModelID& other :
       {cModelID(cTable(QStringLiteral("companyunits")), head), cModelID(cTable(QStringLiteral("personen")), personId),
        cModelID(cTable(QStringLiteral("verteiler")), press)}) {
    SCOPED_TRACE(other.stringValue().toStdString());
    entries->setModelId(0, other);
    EXPECT_NO_THROW(window->VerteilerPage()->evHandlerefreshNumOfDisplayedRows(*entries));
    EXPECT_EQ(window->AB_Verteiler()->displayText(), "unberührt");
  }
  // With the right id back, the same direct call shows the path again. This proves that the text
  // stayed unchanged above because of the id, and not because the handler had stopped working.
  entries->setModelId(0, entry);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  window->VerteilerPage()->evHandlerefreshNumOfDisplayedRows(*entries);
  EXPECT_TRUE(window->AB_Verteiler()->displayText().endsWith("Pfadprobe Liste"));
}

TEST_F(winCompanyPages, ListEntriesWaitForTheSaveAndSavedOnesCanBeTakenOff)
{
  const qint64 id = company(QStringLiteral("Verteilerhaus Test GmbH"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 first = list(QStringLiteral("Erste Liste"));
  const qint64 second = list(QStringLiteral("Zweite Liste"));
  const qint64 held = list(QStringLiteral("Schon drauf"));
  plainValue(QStringLiteral("select f_verteiler_insert_entries(%1, NULL, NULL, ARRAY[%2])").arg(held).arg(head));
  // Holds table and condition without a select, so that it fits both count() and the string_agg
  // queries below.
  const QString entries = QStringLiteral("companyunits_verteiler where companyunits_id=") + number(head);
  winCompany* window = open(cCompanyUnit::kTableName(), head);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->LB_Verteiler()->ListCount(), 1);

  // The list the unit is on already is skipped.
  cVerteiler::setListPicker([&] {
    return std::optional<cIDList>(cIDList(QStringLiteral("verteiler;%1,%2,%3").arg(first).arg(held).arg(second)));
  });
  // Three lists are picked and one of them is already there, so the page goes from one row to
  // three and not to four.
  window->VerteilerPage()->AddButtonPressed();
  EXPECT_EQ(window->LB_Verteiler()->ListCount(), 3);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(tab(window, 3), "Verteiler (3)");
  // Read over a separate connection: the database still holds just the entry from the set-up,
  // while the window already shows three.
  EXPECT_EQ(count(entries), "1") << "the trial inserts left nothing";
  EXPECT_TRUE(window->hasUnsavedChanges());

  // Added and taken off again before the save: nothing is written for it.
  selectRow(window->LB_Verteiler(),
            *window->LB_Verteiler()->ModelId(window->LB_Verteiler()->getRowNumberForValue("Zweite Liste", 0)));
  window->VerteilerPage()->RemoveButtonPressed();
  // Only the first list is written. The second was added and removed within the same edit, so its
  // insert must not run.
  ASSERT_TRUE(window->Save());
  // The query sorts by the numeric id and only then joins the ids as text, so the expected string
  // puts the smaller id first in the same way.
  EXPECT_EQ(
    plainValue(QStringLiteral("select string_agg(verteiler_id::text, ',' order by verteiler_id) from ") + entries),
    QStringLiteral("%1,%2").arg(qMin(first, held)).arg(qMax(first, held)));

  // After the save the rows carry stored entries: one taken off is deleted at the next save.
  const int row = window->LB_Verteiler()->getRowNumberForValue("Erste Liste", 0);
  ASSERT_GE(row, 0);
  // The row now stands for a stored entry, so removing it has to queue a delete, where the removal
  // before the first save only had to drop an insert.
  window->LB_Verteiler()->setListIndex(row);
  window->VerteilerPage()->RemoveButtonPressed();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(QStringLiteral("select string_agg(verteiler_id::text, ',') from ") + entries), number(held));

  // A double-click opens the entry's list.
  window->LB_Verteiler()->setListIndex(0);
  // The row carries the id of the membership, yet the window asked for is that of the list, so the
  // page has to resolve one to the other.
  window->VerteilerPage()->evDoubleClick(*window->LB_Verteiler());
  EXPECT_EQ(mOpened, QStringList{"verteiler:" + number(held)});
}

// Follows one department that is linked to both the unit and the company. Removing the unit's link
// must leave the company's link alone, and new links go to whichever of the two is current.
TEST_F(winCompanyPages, DepartmentLinksGoToTheUnitOrTheCompanyAndRemovalEndsOnlyItsOwnKind)
{
  const qint64 id = company(QStringLiteral("Ressortwerk Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 economy = ressort(QStringLiteral("Wirtschaft Links"));
  const qint64 politics = ressort(QStringLiteral("Politik Links"));
  TestDatabase::instance().exec(
    QStringLiteral("insert into companyunits_ressorts (companyunits_id, ressorts_id) values (%1, %2)")
      .arg(head)
      .arg(economy));
  TestDatabase::instance().exec(
    QStringLiteral("insert into companies_ressorts (companies_id, ressorts_id) values (%1, %2)").arg(id).arg(economy));
  winCompany* window = open(cCompanyUnit::kTableName(), head);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->LB_Ressorts()->ListCount(), 1) << "a department linked both ways is one row";

  // Picked twice and once already shown: one link is queued, for the unit.
  cRessortSelection::setPicker([&] {
    auto picked = std::make_shared<cRessortSelection>();
    picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), politics, false));
    picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), economy, false));
    return picked;
  });
  // The economy department is already shown and is passed over, so the queue holds a single
  // statement for politics.
  window->RessortsPage()->AB_Ressorts_AddButtonPressed();
  const QString unitLink =
    QStringLiteral("Insert into companyunits_ressorts(companyunits_id,ressorts_id) values (%1,%2)")
      .arg(head)
      .arg(politics);
  // The queue is compared as literal text, so a change in the wording or spacing of the statement
  // has to be made here as well.
  EXPECT_EQ(window->UnitOfWork()->OtherSQLCommands(), QStringList{unitLink});
  // A new row goes to the end and is not sorted in: by name, politics would come first. The
  // removal below relies on this when it takes row 1.
  EXPECT_EQ(column(window->LB_Ressorts(), 0), (QStringList{"Wirtschaft Links", "Politik Links"}));
  EXPECT_EQ(tab(window, 4), "Ressorts (2)");

  // Removed before the save: its insert is withdrawn.
  window->LB_Ressorts()->setListIndex(1);
  window->RessortsPage()->AB_Ressorts_RemoveButtonPressed();
  // The link was never stored, so there is nothing to delete; an empty queue is the right end of
  // adding and removing.
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty());

  // The unit's own link goes; the company's stays.
  window->LB_Ressorts()->setListIndex(0);
  window->RessortsPage()->AB_Ressorts_RemoveButtonPressed();
  // The save runs the delete for the unit's link and the page is read again. The row comes back
  // because the company's link still yields the same department.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(count(QStringLiteral("companyunits_ressorts where companyunits_id=") + number(head)), "0");
  EXPECT_EQ(count(QStringLiteral("companies_ressorts where companies_id=") + number(id)), "1");
  EXPECT_EQ(column(window->LB_Ressorts(), 0), QStringList{"Wirtschaft Links"}) << "the company's link, read again";

  // No unit current: the link goes to the company.
  window->LB_companyunits()->DeselectAllRows(false);
  QCoreApplication::processEvents();
  ASSERT_FALSE(window->CurCompanyUnit());
  cRessortSelection::setPicker([&] {
    auto picked = std::make_shared<cRessortSelection>();
    picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), politics, false));
    return picked;
  });
  window->RessortsPage()->AB_Ressorts_AddButtonPressed();
  ASSERT_TRUE(window->Save());
  // Economy was inserted before politics and so has the smaller id, which gives the order of the
  // expected string.
  EXPECT_EQ(plainValue(QStringLiteral("select string_agg(ressorts_id::text, ',' order by ressorts_id) from "
                                      "companies_ressorts where companies_id=") +
                       number(id)),
            QStringLiteral("%1,%2").arg(economy).arg(politics));
  EXPECT_EQ(count(QStringLiteral("companyunits_ressorts where companyunits_id=") + number(head)), "0");

  // A company-wide link removed from a unit's page is asked for first; keeping changes nothing.
  select(window, head);
  window->LB_Ressorts()->setListIndex(window->LB_Ressorts()->getRowNumberForValue("Politik Links", 0));
  // Here the alternate answer means keep the link. It is queued first because the question is
  // asked inside the button's handler.
  mUi->answerConfirm(Answer::Alternate);
  window->RessortsPage()->AB_Ressorts_RemoveButtonPressed();
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty());
  EXPECT_EQ(window->LB_Ressorts()->ListCount(), 2);
  // With no row selected, the button only gives a hint and neither asks nor queues anything.
  window->LB_Ressorts()->DeselectAllRows(false);
  window->RessortsPage()->AB_Ressorts_RemoveButtonPressed();
  EXPECT_EQ(messages().back(), "Bitte ein Ressort zum Löschen auswählen.");
}

// Goes through the employees page in its two views, all employees or those of the current unit.
// Changes show in the list at once but reach the database only with Save(). The later switches
// between units check that a refill does not bring back the state from before them.
TEST_F(winCompanyPages, EmployeesAreAssignedAndRemovedAtTheSaveAndStayRemovedAfterARefill)
{
  const qint64 id = company(QStringLiteral("Belegschaft Test KG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 shop = unit(id, QStringLiteral("Laden"), QStringLiteral("Standort"));
  const qint64 stays = job(person(QStringLiteral("Bleibtreu")), head);
  const qint64 leaves = job(person(QStringLiteral("Gehtweg")), head);
  job(person(QStringLiteral("Ladenhüter")), shop);
  const qint64 newcomer = person(QStringLiteral("Neuzugangpicker"));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* jobs = window->LB_Jobs();
  EXPECT_EQ(jobs->ListCount(), 3) << "all employees";
  EXPECT_EQ(tab(window, 1), "Beschäftigte (3)");

  // In the all-employees view a job marks its unit's row.
  selectRow(jobs, cModelID(cTable(QStringLiteral("jobs")), stays));
  EXPECT_TRUE(window->LB_companyunits()->CellBold(unitRow(window, head), 0));
  EXPECT_FALSE(window->LB_companyunits()->CellBold(unitRow(window, shop), 0));
  // A job is selected, yet the removal is refused: it works on the current unit, and in this view
  // there is none.
  window->JobsPage()->AB_Jobs_RemoveButtonPressed();
  EXPECT_EQ(messages().back(), "Bitte eine Abteilung oder Standort aus der Liste links auswählen.");

  // An existing person assigned: a row at once, the job at the save.
  select(window, head);
  EXPECT_EQ(jobs->ListCount(), 2);
  // The menu choice and the timer for the person picker are both prepared first, since the
  // button's handler goes through menu and picker before it returns.
  mMenu->choose(QStringLiteral("Vorhandene Person zuteilen"));
  pickPersonWhenShown(QStringLiteral("Neuzugangpicker"), newcomer);
  window->JobsPage()->AB_Jobs_AddButtonPressed();
  ASSERT_EQ(jobs->ListCount(), 3);
  EXPECT_EQ(tab(window, 1), "Beschäftigte (3)");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The new row has no stored job and therefore no id to look for, so it is found by the name it
  // shows.
  const int fresh = jobs->getRowNumberForValue("Neuzugangpicker, Eva", 0);
  ASSERT_GE(fresh, 0) << column(jobs, 0).join(QLatin1Char(0x7c)).toStdString();
  jobs->setListIndex(fresh);
  // Without a stored job there is no record to open. The page explains this in a message, and
  // mOpened stays empty.
  window->JobsPage()->evDoubleClick(*jobs);
  EXPECT_EQ(messages().back(),
            "Der Datensatz ist noch nicht gesichert, erst nach dem Sichern kann er per "
            "Doppelklick geöffnet werden.");
  EXPECT_TRUE(mOpened.isEmpty());

  // A job removed from the unit, after its question.
  selectRow(jobs, cModelID(cTable(QStringLiteral("jobs")), leaves));
  // The menu text contains the name of the current unit, so the choice only matches while the head
  // office is selected.
  mMenu->choose(QStringLiteral("Person aus Zentrale löschen"));
  mUi->answerConfirm(Answer::Action);
  window->JobsPage()->AB_Jobs_RemoveButtonPressed();
  EXPECT_EQ(jobs->ListCount(), 2);
  // One save carries both changes: the insert for the newcomer and the delete for the job that was
  // removed.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(
    plainValue(
      QStringLiteral("select count(*) from jobs where companyunits_id=%1 and personen_id=%2").arg(head).arg(newcomer)),
    "1");
  EXPECT_EQ(count(QStringLiteral("jobs where id=") + number(leaves)), "0");

  // Refills from the kept collections: the removed job stays away, the assigned one is there.
  select(window, shop);
  select(window, head);
  EXPECT_EQ(column(jobs, 0).size(), 2);
  EXPECT_EQ(jobs->getRowForModelId(cModelID(cTable(QStringLiteral("jobs")), leaves)), -1);
  mMenu->choose(QStringLiteral("Alle Beschäftigten anzeigen"));
  window->JobsPage()->AB_Jobs_ActionButtonAction();
  EXPECT_FALSE(window->CurCompanyUnit());
  EXPECT_EQ(window->LB_companyunits()->SelCount(), 0);
  // Three again, but not the three from the start: one employee has gone, the newcomer has joined,
  // and the one from the shop is counted in this view.
  EXPECT_EQ(jobs->ListCount(), 3) << column(jobs, 0).join('|').toStdString();
  EXPECT_EQ(jobs->getRowForModelId(cModelID(cTable(QStringLiteral("jobs")), leaves)), -1);

  // A stored job opens its own window.
  selectRow(jobs, cModelID(cTable(QStringLiteral("jobs")), stays));
  window->JobsPage()->evDoubleClick(*jobs);
  EXPECT_EQ(mOpened, QStringList{"jobs:" + number(stays)});

  // The whole person goes with the question, at the save.
  select(window, head);
  // The second kind of removal deletes the person and not just the job, so the check below looks
  // in the table of persons. The newcomer is then the only one left in the unit.
  selectRow(jobs, cModelID(cTable(QStringLiteral("jobs")), stays));
  mMenu->choose(QStringLiteral("Person ganz löschen"));
  mUi->answerConfirm(Answer::Action);
  window->JobsPage()->AB_Jobs_RemoveButtonPressed();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(count(QStringLiteral("personen where nachname='Bleibtreu'")), "0");
  EXPECT_EQ(jobs->ListCount(), 1);
}

// Four contacts cover the forms a row can take: inbound with a time, outbound without one, handed
// over to the mail program, and delivery uncertain. The later part checks which contacts from
// elsewhere join the list.
TEST_F(winCompanyPages, TheContactHistorySwapsInboundSidesAndANewContactOpensForTheOnlyUnit)
{
  const qint64 id = company(QStringLiteral("Kontaktfreude Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"));
  const qint64 in = insert(QStringLiteral("insert into contacts (inbound, contacttype_id, datetimesentonat, name, "
                                          "to_table, companyunits_id) values (true, 1, '2026-03-04 09:05', 'Anruf', "
                                          "'companyunits', %1)")
                             .arg(head));
  insert(QStringLiteral("insert into contacts (inbound, contacttype_id, name, to_table, companyunits_id) values "
                        "(false, 1, 'Rundschreiben', 'companyunits', %1)")
           .arg(head));
  insert(QStringLiteral("insert into contacts (inbound, contacttype_id, name, handedovertoclientat, to_table, "
                        "companyunits_id) values (false, 6, 'Entwurf', '2026-03-12 16:40', 'companyunits', %1)")
           .arg(head));
  insert(QStringLiteral("insert into contacts (inbound, contacttype_id, name, deliveryuncertainat, to_table, "
                        "companyunits_id) values (false, 6, 'Ungewiss', '2026-03-14 09:30', 'companyunits', %1)")
           .arg(head));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* contacts = window->LB_Contacts();
  ASSERT_EQ(contacts->ListCount(), 4);
  EXPECT_EQ(tab(window, 2), "Kontakte (4)");
  // Column 4 holds the contact's name. Columns 0 and 1 are the two sides, sender first, and 2 and
  // 3 are date and time. Rows are found by name, so the sorting of the history does not matter
  // here.
  const int inRow = contacts->getRowNumberForValue("Anruf", 4);
  const int outRow = contacts->getRowNumberForValue("Rundschreiben", 4);
  ASSERT_GE(inRow, 0);
  ASSERT_GE(outRow, 0);
  // For an inbound contact the unit is the sender and stands in column 0; for an outbound one it
  // is the receiver and stands in column 1.
  EXPECT_TRUE(contacts->Cell(inRow, 0).endsWith("Zentrale")) << "the partner wrote an inbound contact";
  EXPECT_FALSE(contacts->Cell(inRow, 1).endsWith("Zentrale"));
  EXPECT_TRUE(contacts->Cell(outRow, 1).endsWith("Zentrale"));
  EXPECT_EQ(contacts->Cell(inRow, 2), "04.03.26");
  EXPECT_EQ(contacts->Cell(inRow, 3), "09:05");
  EXPECT_EQ(contacts->Cell(outRow, 2), "") << "no time yet";
  // A draft handed to the mail program says so, with the moment of the hand-over.
  const int handedRow = contacts->getRowNumberForValue("Entwurf", 4);
  ASSERT_GE(handedRow, 0);
  // Without a sending time the date column carries a sentence and the date, while the time column
  // still holds only the time: 2026-03-12 16:40 is split into 12.03.26 and 16:40.
  EXPECT_EQ(contacts->Cell(handedRow, 2), "an das Mailprogramm übergeben am 12.03.26");
  EXPECT_EQ(contacts->Cell(handedRow, 3), "16:40");
  // So does one whose mail may have arrived, with the moment since when.
  const int uncertainRow = contacts->getRowNumberForValue("Ungewiss", 4);
  ASSERT_GE(uncertainRow, 0);
  EXPECT_EQ(contacts->Cell(uncertainRow, 2), "Zustellung ungewiss seit 14.03.26");
  EXPECT_EQ(contacts->Cell(uncertainRow, 3), "09:30");
  EXPECT_EQ(UncutText::cutCells(contacts, 2).join('|').toStdString(), "");
  EXPECT_FALSE(window->AB_Contacte()->hasRemovebutton());

  // A contact saved elsewhere for any unit of the company joins the history, also with no unit
  // current; one of another company does not.
  const qint64 later = insert(QStringLiteral("insert into contacts (inbound, contacttype_id, datetimesentonat, name, "
                                             "to_table, companyunits_id) values (false, 1, now(), 'Nachtrag', "
                                             "'companyunits', %1)")
                                .arg(head));
  const qint64 strangerUnit = unit(company(QStringLiteral("Fremdfirma Test AG")), QStringLiteral("Zentrale"));
  const qint64 stranger = insert(QStringLiteral("insert into contacts (inbound, contacttype_id, name, to_table, "
                                                "companyunits_id) values (false, 1, 'Fremd', 'companyunits', %1)")
                                   .arg(strangerUnit));
  // Stands for a save in another window. Both contacts are announced in the same way; only the
  // unit's company decides that the first is added and the second is not, so four rows become
  // five.
  cCommittedInsertNotification(cModel::NewInstance(QStringLiteral("contacts"), later, false)).Dispatch();
  cCommittedInsertNotification(cModel::NewInstance(QStringLiteral("contacts"), stranger, false)).Dispatch();
  EXPECT_EQ(contacts->ListCount(), 5);
  EXPECT_EQ(tab(window, 2), "Kontakte (5)");

  // No unit current and only one: the contact is made for it at once.
  ASSERT_FALSE(window->CurCompanyUnit());
  // With several units the page could not know which one is meant. This company has exactly one,
  // so no unit needs to be selected first.
  window->AB_Contacte_AddButtonPressed();
  EXPECT_EQ(mOpened, QStringList{"contacts:new"});
  // The row number was looked up before the fifth contact joined, so this also expects the older
  // row to have kept its place.
  contacts->setListIndex(inRow);
  window->evDoubleClick(*contacts);
  EXPECT_EQ(mOpened.last(), "contacts:" + number(in));
  EXPECT_FALSE(window->hasUnsavedChanges());
}

// Works on one customer with two projects, the first with 90 and 30 minutes booked. The parts
// build on each other: the renamed project is the one exported later, and the last step removes
// both projects with their work units.
TEST_F(winCompanyPages, ACustomersProjectsAreRenamedSetRemovedAndExportedAsAWorkbook)
{
  // The statements are checked as text, without a database. An apostrophe in the name has to be
  // doubled, or it would end the string: O'Neil becomes O''Neil.
  EXPECT_EQ(CompanyProjectsPage::RenameStatement(QStringLiteral("O'Neil"), cID(88, false)),
            "Update projects set name=E'O''Neil' where id=88");
  EXPECT_EQ(CompanyProjectsPage::WorkUnitsStatement(cID(5, false)),
            "Select \"Name\",\"angelegt von\",\"Zeit\",\"Status\",hassubs, opensubs, level-1 as "
            "level,model_id,parent_model_Id,parent_id,companies_id,projects_id from vw_hllist_projects where "
            "projects_id=5 and level=3");

  const qint64 id = company(QStringLiteral("Projektkunde Test AG"), true);
  unit(id, QStringLiteral("Zentrale"));
  const qint64 alpha =
    insert(QStringLiteral("insert into projects (name, parent_id, companies_id) values ('Alpha', 1, %1)").arg(id));
  const qint64 beta =
    insert(QStringLiteral("insert into projects (name, parent_id, companies_id) values ('Beta', 1, %1)").arg(id));
  insert(QStringLiteral("insert into workunits (projects_id, description, num_minutes) values (%1, 'Konzept', 90)")
           .arg(alpha));
  insert(QStringLiteral("insert into workunits (projects_id, description, num_minutes) values (%1, 'Review', 30)")
           .arg(alpha));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* projects = window->LB_projects();
  ASSERT_EQ(window->Tb_main()->count(), 7);
  EXPECT_EQ(column(projects, 0), (QStringList{"Alpha", "Beta"}));
  // 90 and 30 minutes make 120, shown as hours and minutes. The sum is there while the project is
  // still closed and its work units are not loaded.
  EXPECT_EQ(projects->Cell(0, 2), "2:00");
  EXPECT_EQ(tab(window, 6), "Projekte/Zeiterf. (2)");

  // The customer flag takes the page away and brings it back.
  window->cb_istKunde()->setChecked(false);
  EXPECT_EQ(window->Tb_main()->count(), 6);
  window->cb_istKunde()->setChecked(true);
  EXPECT_EQ(window->Tb_main()->count(), 7);
  window->cb_istKunde()->setChecked(true);

  // Work units load when the project opens.
  projects->setExpanded(0, true);
  QCoreApplication::processEvents();
  ASSERT_EQ(projects->ListCount(), 4);
  EXPECT_EQ(projects->RowDepth(1), projects->RowDepth(0) + 1);
  EXPECT_EQ(projects->ModelId(1)->TableName(), "workunits");

  // Rename in place: one statement for the project, the last one counts.
  const int betaRow = projects->getRowForModelId(cModelID(cTable(QStringLiteral("projects")), beta));
  // Setting the cell only changes its text. The page learns of an edit when the cell loses focus,
  // so that handler is called by hand after each change.
  projects->setCell(betaRow, 0, QStringLiteral("Zwischenname"));
  window->ProjectsPage()->evCellLostFocus(*projects, betaRow, 0);
  projects->setCell(betaRow, 0, QStringLiteral("O'Neil"));
  window->ProjectsPage()->evCellLostFocus(*projects, betaRow, 0);
  // Two edits in a row leave one statement, the later one. The first name must not be written on
  // the way.
  EXPECT_EQ(window->UnitOfWork()->OtherSQLCommands(),
            QStringList{CompanyProjectsPage::RenameStatement(QStringLiteral("O'Neil"), cID(beta, false))});
  EXPECT_TRUE(window->hasUnsavedChanges());

  // The status menu on the status cell only, with the current state ticked.
  // Points in the list's own coordinates, as its mouse handling passes them.
  const auto at = [&](int column) {
    // visualRect() answers in viewport coordinates, which begin below the header. Mapping the
    // centre to the list itself accounts for that offset.
    const QRect rect = projects->visualRect(projects->rowIndex(betaRow).siblingAtColumn(column));
    return projects->viewport()->mapTo(projects, rect.center());
  };
  const QPoint cell = at(3);
  const QPoint name = at(0);
  // False means that the page leaves the click to the list, so a click on the name can still
  // select or edit. No menu choice has been queued yet at this point.
  EXPECT_FALSE(window->ProjectsPage()->evHandlesMouseDown(*projects, name.x(), name.y()));
  mMenu->choose(QStringLiteral("ruht"));
  EXPECT_TRUE(window->ProjectsPage()->evHandlesMouseDown(*projects, cell.x(), cell.y()));
  ASSERT_FALSE(mMenu->menus.empty());
  // The menu offers the three states in a fixed order. The first is ticked because the project was
  // inserted without a status and shows the running state.
  EXPECT_EQ(mMenu->menus.back().texts(), (QStringList{"läuft", "abgeschlossen", "ruht"}));
  EXPECT_TRUE(mMenu->menus.back().rows[0].checked);
  EXPECT_EQ(projects->Cell(betaRow, 3), "ruht");

  // A new project removed before the save leaves nothing.
  window->ProjectsPage()->AB_projects_AddButtonPressed();
  const int added = projects->ListCount() - 1;
  EXPECT_EQ(projects->Cell(added, 0), "neues Projekt");
  EXPECT_EQ(projects->Cell(added, 3), "läuft");
  // The new project has no id yet, so its row is taken by position: it is the last one.
  projects->SetLine(added, true);
  window->ProjectsPage()->AB_projects_RemoveButtonPressed();
  // The save writes the rename and the status together. The count of two shows that the project
  // added and removed in between was never inserted.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(QStringLiteral("select name || '|' || status from projects where id=") + number(beta)),
            "O'Neil|ruht");
  EXPECT_EQ(count(QStringLiteral("projects where companies_id=") + number(id)), "2");

  // The export is a workbook of every row shown.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("projekte.xlsx"));
  mMenu->choose(QStringLiteral("Exportieren"));
  // The export asks for a file name, and the answer has to be queued before the action starts. The
  // temporary folder deletes itself with the file at the end of the test.
  mUi->answerFile(path);
  window->ProjectsPage()->AB_projects_ActionButtonAction();
  // Empty cells come back as None and are turned into empty strings, so that every value can be
  // read as text on this side. The path reaches the script as its first argument.
  const QJsonDocument sheet = runPythonJson(
    QStringLiteral(
      "import json, sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(json.dumps([[c if c is not None else '' for c in r] for r in ws.iter_rows(values_only=True)]))"),
    {path});
  const QJsonArray rows = sheet.array();
  // One header row plus one row for each line of the list. The project is still open, so its work
  // units are lines too and are expected in the file.
  ASSERT_EQ(rows.size(), 1 + projects->ListCount());
  EXPECT_EQ(rows[0].toArray()[0].toString(), "Name");
  EXPECT_EQ(rows[0].toArray()[3].toString(), "Status");
  QStringList names;
  for (int row = 1; row < rows.size(); ++row)
    names << rows[row].toArray()[0].toString();
  EXPECT_TRUE(names.contains("Konzept")) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains("O'Neil")) << names.join('|').toStdString();

  // Several rows removed at once: the question names the work units that go with a project.
  projects->DeselectAllRows(true);
  for (int row = 0; row < projects->ListCount(); ++row)
    if (projects->ModelId(row) && projects->ModelId(row)->TableName() == "projects")
      projects->setSelected(row, true);
  mUi->answerConfirm(Answer::Action);
  window->ProjectsPage()->AB_projects_RemoveButtonPressed();
  ASSERT_FALSE(mUi->confirmations().empty());
  // The two booked times are Konzept and Review. The user sees how many go with the project before
  // agreeing to it.
  EXPECT_TRUE(mUi->confirmations().back().explanation.contains("„Alpha“ mit 2 gebuchten Arbeitszeiten"))
    << mUi->confirmations().back().explanation.toStdString();
  EXPECT_TRUE(mUi->confirmations().back().destroys);
  // Until here only the list has changed. After the save both tables are checked, since work units
  // left behind would belong to no project.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(count(QStringLiteral("projects where companies_id=") + number(id)), "0");
  EXPECT_EQ(count(QStringLiteral("workunits where projects_id=") + number(alpha)), "0");
}

// Uses the demonstration data instead of rows made here, so it checks the pages against a fuller
// company with several units and jobs.
TEST_F(winCompanyPages, TheDemonstrationCustomerShowsItsEmployeesAndProjectsAndARenameIsStored)
{
  TestDatabase::instance().loadDemo();
  // The company is looked up by name because its id depends on what was inserted before. If it is
  // missing, the conversion gives 0 and the assertion stops the test.
  const qint64 id =
    plainValue(QStringLiteral("select id from companies where name='Grünwald & Söhne Maschinenbau AG'")).toLongLong();
  ASSERT_GT(id, 0);
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  // The expected number is counted in the database over all units of the company, so the test
  // still holds when the demonstration data gains employees.
  const QString employees = count(QStringLiteral("jobs j join companyunits u on u.id=j.companyunits_id where "
                                                 "u.companies_id=") +
                                  number(id));
  EXPECT_GT(employees.toInt(), 0);
  EXPECT_EQ(number(window->LB_Jobs()->ListCount()), employees);
  EXPECT_EQ(tab(window, 1), "Beschäftigte (" + employees + ')');
  ASSERT_EQ(window->Tb_main()->count(), 7);
  cModelIDListbox* projects = window->LB_projects();
  EXPECT_EQ(column(projects, 0), (QStringList{"Messeauftritt Hannover", "Pressearbeit Produktlaunch"}));
  // 135 minutes in all, which is two hours and a quarter.
  EXPECT_EQ(projects->Cell(0, 2), "2:15") << "90 and 45 minutes booked";

  // Row 1 is the second project by name. The edit is reported through the lost focus as in the
  // test above, and the id for the check is read from the same row after the save.
  projects->setCell(1, 0, QStringLiteral("Produktlaunch 2027"));
  window->ProjectsPage()->evCellLostFocus(*projects, 1, 0);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(
    plainValue(QStringLiteral("select name from projects where id=") + number(projects->getID(1)->getAsInteger())),
    "Produktlaunch 2027");
}
