// The CRM data list of the main window: the command dispatcher and its hidden toolbar, the drop
// rules and drops on rows, removals from lists with the window's undo stack, the membership
// clipboard, the context menus and opening records, against the test server's records.
#include "AppTestSupport.h"
#include "FileReadBack.h"
#include "PlainQuery.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "foundation/CalendarStore.h"
#include "foundation/UIStuff.h"
#include "model/IF_DetailWindow.h"
#include "model/cModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/events/cEvent.h"
#include "platform/MemoryCalendarStore.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "platform/gui/cWindowMenuItem.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/cPopup.h"
#include "ui/kit/DWToolBarButton.h"
#include "ui/kit/DWToolBarButtonWithMenu.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/winProgress.h"
#include "ui/windows/main/CrmDataList.h"
#include "ui/windows/main/IF_QueryEditorOpener.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/person/winPerson.h"
#include "ui/windows/records/winClipping.h"
#include "ui/windows/records/winEvent.h"
#include "ui/windows/records/winICalTask.h"
#include "ui/windows/records/winWorkUnitDetail.h"

#include <QDialog>
#include <QDropEvent>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

using Request = MainWindowCommands::Request;
using Answer = UserInterfaceService::ConfirmAnswer;

// A current user whose rights the test switches; a refusal is told, as the real rights check does.
class SwitchedRights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool tell) override { return answer(update, tell); }
  bool MayCreateModel(IF_Model&, bool tell) override { return answer(create, tell); }
  bool MayDeleteModel(IF_Model&, bool tell) override { return answer(remove, tell); }
  bool IsAdministrator() override { return administrator; }
  bool update = true;
  bool create = true;
  bool remove = true;
  bool administrator = true;

private:
  static bool answer(bool granted, bool tell)
  {
    if (!granted && tell)
      UIStuff::gMessage(QStringLiteral("Dazu fehlen Ihnen die nötigen Rechte."));
    return granted;
  }
};

// Stands for a record's window: it notes the record it shows and the ids it may step through.
class ShownWindow : public QWidget, public IF_DetailWindow
{
public:
  struct Shown
  {
    QString table;
    QString name;
    QList<cModelID> navigation;
  };
  explicit ShownWindow(QList<Shown>& shown) : mShown(shown) { setAttribute(Qt::WA_DeleteOnClose); }
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return isVisible(); }
  bool IsClosing() const override { return false; }
  void InitModelData(const std::shared_ptr<cModel>& record) override
  {
    mShown.append({record->TableName(), record->Bezeichnung(false), {}});
  }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& ids) override { mNavigation = ids; }
  void ShowWindow(bool) override
  {
    if (!mShown.isEmpty())
      mShown.last().navigation = mNavigation;
    show();
  }

private:
  QList<Shown>& mShown;
  QList<cModelID> mNavigation;
};

class MainWindowCrm : public AppTest
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase::instance().exec(
      "delete from personen where id between 94700 and 94799;"
      "delete from companies where id between 94700 and 94799;"
      "delete from verteiler where id between 94700 and 94799;"
      "delete from ressorts where id between 94700 and 94799;"
      "insert into personen (id, vorname, nachname) values (94701, 'Anna', 'Alt'), (94702, 'Bert', 'Bau'), "
      "(94703, 'Carl', 'Chor'), (94704, 'Dora', 'Dach');"
      "insert into companies (id, name) values (94710, 'Zeta GmbH'), (94715, 'Ypsilon AG');"
      "insert into companyunits (id, name, companies_id, parent_id, type) values "
      "(94711, 'Zentrale', 94710, 1, 'Hauptstandort'), (94716, 'Zentrale', 94715, 1, 'Hauptstandort'), "
      "(94717, 'Labor', 94715, 94716, 'Abteilung');"
      "insert into jobs (id, personen_id, companyunits_id, funktion) values (94721, 94703, 94711, 'Chef'), "
      "(94722, 94703, 94711, 'Koch'), (94723, 94703, 94716, 'Gast');"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, personenquery) values "
      "(94731, 'Presse A', 3, 1, null), (94732, 'Presse B', 3, 1, null), (94733, 'Presse C', 3, 1, null), "
      "(94734, 'Suche', 2, 2, 'select 94701');"
      "insert into ressorts (id, name, parent_id) values (94741, 'Kultur', 1)");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    // The memberships are put back before the program connects: it does not hear this as
    // another client's change and reload the CRM list under the rows a test puts there.
    TestDatabase::instance().exec(
      "delete from personen_verteiler where verteiler_id between 94700 and 94799;"
      "delete from jobs_verteiler where verteiler_id between 94700 and 94799;"
      "delete from personen_ressorts where ressorts_id between 94700 and 94799;"
      "insert into personen_verteiler (verteiler_id, personen_id) values (94731, 94701), (94732, 94701), "
      "(94733, 94701), (94731, 94702);"
      "insert into jobs_verteiler (verteiler_id, jobs_id) values (94731, 94721);"
      "insert into personen_ressorts (ressorts_id, personen_id) values (94741, 94701), (94741, 94702);"
      "update companyunits set companies_id = 94715, parent_id = 94716 where id = 94717");
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    cClippedModelIDs::Shared() = cModelIDSelection();
    window = openWindow();
    ASSERT_NE(window, nullptr);
  }

  // A main window whose CRM list and tree show only the rows a test puts there: what they loaded
  // at its opening has arrived, and choosing entries in the tree loads nothing.
  static winMain* openWindow()
  {
    winMain* opened = winMain::OpenNew();
    if (!opened)
      return nullptr;
    opened->Tree().setStatementRunner([](const QString&) {});
    EXPECT_TRUE(
      QTest::qWaitFor([&] { return !opened->IsLoadingPage(winMain::kPageCRM) && !opened->Tree().IsLoading(); }, 10000));
    QTest::qWait(20);
    return opened;
  }

  void TearDown() override
  {
    window = nullptr;
    AppTest::TearDown();
    RecordWindows::Register("personen", &winPerson::MakeFor);
    RecordWindows::Register("jobs", &winPerson::MakeFor);
    // The program's own windows again, as the application registered them.
    RecordWindows::Register("companies", &winCompany::MakeFor);
    RecordWindows::Register("clippings", &winClipping::MakeFor);
  }

  // Records open in recording windows from now on.
  void recordOpenedWindows()
  {
    for (const char* table : {"personen", "jobs", "companies", "clippings"})
      RecordWindows::Register(table, [this](cModel&) -> IF_DetailWindow* { return new ShownWindow(shown); });
  }
  QList<ShownWindow::Shown> shown;

  // Rows of "table:id" with their text, in this order.
  static void fill(cModelIDListbox* list, const QStringList& rows) { fillRecordRows(list, rows); }
  static void select(cModelIDListbox* list, const QList<int>& rows) { selectRows(list, rows); }
  // The lists the person is on, by id.
  static QString listsOf(const QString& table, int id)
  {
    const QString column = table == "jobs" ? "jobs_id" : "personen_id";
    return plainValue(QStringLiteral("select coalesce(string_agg(verteiler_id::text, ' ' order by verteiler_id), '') "
                                     "from %1_verteiler where %2 = %3 and verteiler_id between 94700 and 94799")
                        .arg(table, column)
                        .arg(id));
  }
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : ui->messages())
      texts << message.message;
    for (const auto& message : ui->windowMessages())
      texts << message.message;
    return texts;
  }
  void waitForMarks(int count)
  {
    EXPECT_TRUE(
      QTest::qWaitFor([&] { return window->CrmList().SelectedRecordsVerteilerIDs().Count() == count; }, 2000));
  }

  std::shared_ptr<SwitchedRights> rights = std::make_shared<SwitchedRights>();
  IF_CurrentUser::Scoped installedRights{rights};
  std::shared_ptr<ScriptedMenuPresenter> menus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped installedMenus{menus};
  std::shared_ptr<FixedPointerPosition> pointer = std::make_shared<FixedPointerPosition>();
  PointerPosition::Scoped installedPointer{pointer};
  winMain* window = nullptr;
};

TEST_F(MainWindowCrm, TheDispatcherMatchesWordsInAnyCaseAndAnUnknownCommandOnlyCallsTheHook)
{
  const struct
  {
    const char* command;
    Request request;
  } cases[] = {
    {"deleteEMailSending", Request::DeleteInSentHistory},
    {"DELETECONTACT", Request::DeleteInSentHistory},
    {"delete contact", Request::None},
    {"clippings", Request::ShowModule},
    {"E-Mail", Request::EMail},
    {"Export", Request::Export},
    {"text-datei", Request::TextExport},
    {"RV-Benutzerrechte bearbeiten...", Request::UserPermissions},
    {"Aus Verteiler \"Presse A\" LÖSCHEN", Request::UndoableRemoveFromVerteiler},
    {"aus verteiler", Request::None},
    {"REPLACEINVT:1:2:3", Request::ReplaceJobInVerteiler},
    {"völlig unbekannt", Request::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(MainWindowCommands::Find(QString::fromUtf8(c.command)), c.request);
  }

  QSignalSpy hook(&window->Commands(), &MainWindowCommands::toolbarHookCalled);
  window->HandleCommand("völlig unbekannt", nullptr);
  window->HandleCommand("delete contact", nullptr);
  EXPECT_EQ(hook.count(), 2);
  EXPECT_TRUE(ui->transcript().isEmpty());
  // The undoable removal with no list selected in the tree: not even the hook.
  window->HandleCommand("Aus Verteiler \"Presse A\" löschen", nullptr);
  EXPECT_EQ(hook.count(), 2);

  for (const Request built :
       {Request::ExcelExport, Request::Print, Request::EMailInProgram, Request::ShowModule,
        Request::RemoveFromVerteiler, Request::CutVerteiler, Request::PasteVerteiler, Request::ReplaceJobInVerteiler,
        Request::DeleteJobsPerson, Request::QueryEditor, Request::UserPermissions, Request::CreateTask})
    EXPECT_TRUE(window->Commands().IsConnected(built));
}

TEST_F(MainWindowCrm, AJobIsReplacedOnTheServerOnlyForThreeWholeNumbers)
{
  const struct
  {
    const char* command;
    bool parsed;
  } forms[] = {
    {"replaceInVT:12:345:678", true},
    {"replaceInVT:12:x:678", false},
    {"replaceInVT:12:345", false},
    {"replaceInVT:12:345:678:9", false},
    {"replaceInVT:12:345:678 ", false},
    {"replaceInVT:-1:345:678", false},
    {"replaceInVT:12:345:678);drop table jobs;--", false},
    {"replaceInVT:NULL:345:678", false},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.command);
    EXPECT_EQ(MainWindowCommands::ParseJobReplacement(form.command).has_value(), form.parsed);
  }
  const auto parsed = MainWindowCommands::ParseJobReplacement("replaceInVT:12:345:678");
  EXPECT_EQ(parsed->list, 12);
  EXPECT_EQ(parsed->job, 345);
  EXPECT_EQ(parsed->otherJob, 678);

  window->HandleCommand("replaceInVT:94731:x:94722", nullptr);
  window->HandleCommand("replaceInVT:94731:94721", nullptr);
  EXPECT_EQ(listsOf("jobs", 94721), "94731");
  window->HandleCommand("replaceInVT:94731:94721:94722", nullptr);
  EXPECT_EQ(listsOf("jobs", 94721), "");
  EXPECT_EQ(listsOf("jobs", 94722), "94731");
  EXPECT_EQ(plainValue("select num_eintraege from verteiler where id = 94731"), "3");
}

TEST_F(MainWindowCrm, TheHiddenToolbarActsByPositionAndHandsAMenuChoiceToTheDispatcher)
{
  const struct
  {
    int index;
    const char* command;
  } positions[] = {{0, "displayoptions"},
                   {1, ""},
                   {2, ""},
                   {3, "letter"},
                   {4, "print"},
                   {5, "stats"},
                   {6, "workunit"},
                   {7, ""},
                   {8, "CRM"},
                   {11, "CRM"},
                   {12, ""},
                   {14, "queryeditor"},
                   {15, ""}};
  for (const auto& position : positions) {
    SCOPED_TRACE(position.index);
    EXPECT_EQ(MainWindowCommands::HiddenToolbarCommand(position.index, "CRM"), QString(position.command));
  }

  QSignalSpy hook(&window->Commands(), &MainWindowCommands::toolbarHookCalled);
  DWToolBarButton plain("Anzeige");
  window->DWToolbar1_Action(2, &plain);
  // The first item opens the column dialog, which is cancelled here.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  window->DWToolbar1_Action(0, &plain);
  EXPECT_EQ(hook.count(), 0);
  DWToolBarButtonWithMenu exports("Export");
  window->DWToolbar1_Action(3, &exports);
  EXPECT_EQ(hook.count(), 0);
  exports.Choice = "Excel-Datei";
  fill(window->LBData, {"personen:94701=Anna Alt"});
  ui->answerFile(QString());
  window->DWToolbar1_Action(3, &exports);
  ASSERT_EQ(hook.count(), 1);
  EXPECT_EQ(hook.at(0).at(0).toString(), "Excel-Datei");
}

TEST_F(MainWindowCrm, TheDropRulesAllowOneRecordOntoItsOwnKindOrItsParentOnly)
{
  const struct
  {
    const char* dragged;
    const char* target;
    bool allowed;
  } cases[] = {
    {"companyunits:3", "companies:7", true},
    {"companyunits:3", "companyunits:4", true},
    {"companies:3", "companies:7", true},
    {"companies:3", "companyunits:7", false},
    {"personen:1", "personen:2", true},
    {"personen:1", "jobs:2", true},
    {"jobs:1", "personen:2", true},
    {"jobs:1", "jobs:2", true},
    {"personen:1", "companies:7", false},
    {"personen:1", "companyunits:7", false},
    {"jobs:1", "companies:7", false},
    {"verteiler:1", "personen:2", false},
    {"personen:1,personen:2", "personen:3", false},
    {"personen:1,personen:2", "jobs:3", false},
    {"personen:1,personen:2", "companies:3", false},
    {"PERSONEN:1", "Jobs:2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " over " + c.target);
    cModelIDSelection dragged;
    for (const QString& id : QString(c.dragged).split(','))
      dragged.AddModelId(cModelID(id));
    EXPECT_EQ(CrmDataList::DropAllowed(dragged, cModelID(QString(c.target))), c.allowed);
  }
  EXPECT_FALSE(CrmDataList::DropAllowed(cModelIDSelection(), cModelID(QString("personen:1"))));
}

TEST_F(MainWindowCrm, ADropIsJudgedAtThePointerAndAskedAfterTheDrag)
{
  cModelIDListbox* list = window->LBData;
  fill(list,
       {"companies:94710=Zeta GmbH", "companyunits:94717=Labor", "personen:94701=Anna Alt", "personen:94702=Bert Bau"});
  QTest::qWait(20);
  // A drag of the selected rows as the list starts it: the window notes what it carries.
  const auto dragOf = [&](const QList<int>& rows) {
    select(list, rows);
    auto data = std::make_shared<QMimeData>();
    data->setText("egal");
    window->Tree().RecordDragStart(*data, list->ModelIdSelection(true, false));
    window->Tree().setDragHovered(false);
    return data;
  };
  const auto dropAt = [&](const QMimeData& data, int row, int enteredAt = -1) {
    const QPoint at = list->visualRect(list->rowIndex(row)).center();
    const QPoint entered = list->visualRect(list->rowIndex(enteredAt < 0 ? row : enteredAt)).center();
    pointer->moveTo(list->viewport()->mapToGlobal(at));
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag enters over the row (the drop goes only where a drag is), then lands there.
    QDragEnterEvent enter(entered, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QApplication::sendEvent(list->viewport(), &drop);
    // Nothing is asked inside the drag.
    EXPECT_TRUE(ui->confirmations().empty());
    QTest::qWait(30);
  };

  // Two persons are refused on every row; so is a drag that this window did not start.
  const auto two = dragOf({2, 3});
  QMimeData foreign;
  foreign.setText("personen:94701");
  for (int row = 0; row < list->ListCount(); ++row) {
    EXPECT_TRUE(window->CrmList().evRejectsThisDragItem(*list, *two, row));
    EXPECT_TRUE(window->CrmList().evRejectsThisDragItem(*list, foreign, row));
  }
  dropAt(foreign, 3);
  // The pointer decides, not the row lit last: over the other person nothing fits the unit.
  const auto unit = dragOf({1});
  dropAt(*unit, 3, 0);
  EXPECT_TRUE(ui->transcript().isEmpty());
  EXPECT_EQ(list->mLastDraggedOverRow, -1);

  // The unit over the company: the question counts one entry and names the company.
  ui->answerConfirm(Answer::Action);
  dropAt(*unit, 0);
  ASSERT_EQ(ui->confirmations().size(), 1u);
  EXPECT_EQ(ui->confirmations()[0].message, "Soll/en die 1 Einträge der Firma Zeta GmbH zugeteilt werden?");
  EXPECT_EQ(plainValue("select companies_id from companyunits where id = 94717"), "94710");
}

TEST_F(MainWindowCrm, AMergeAsksTheUpdateAndDeleteRightsBeforeItsQuestion)
{
  cModelIDSelection dragged;
  dragged.AddModelId(cModelID(QString("personen:94701")));
  const QString refused = "Dazu fehlen Ihnen die nötigen Rechte.";
  rights->remove = false;
  window->Tree().AssignModelsToModel(cModelID(QString("personen:94702")), dragged);
  EXPECT_TRUE(ui->confirmations().empty());
  EXPECT_EQ(messages().value(0), refused);

  rights->remove = true;
  rights->update = false;
  window->Tree().AssignModelsToModel(cModelID(QString("personen:94702")), dragged);
  EXPECT_TRUE(ui->confirmations().empty());
  EXPECT_EQ(messages().count(refused), 2);
  EXPECT_EQ(plainValue("select count(*) from personen where id = 94701"), "1");

  // A job merged into another job: the same.
  rights->update = true;
  rights->remove = false;
  cModelIDSelection job;
  job.AddModelId(cModelID(QString("jobs:94721")));
  window->Tree().AssignModelsToModel(cModelID(QString("jobs:94722")), job);
  EXPECT_TRUE(ui->confirmations().empty());
  EXPECT_EQ(messages().count(refused), 3);
  EXPECT_EQ(plainValue("select count(*) from jobs where id = 94721"), "1");

  // The record itself changes nothing and asks nothing.
  const int told = messages().size();
  window->Tree().AssignModelsToModel(cModelID(QString("personen:94701")), dragged);
  EXPECT_EQ(messages().size(), told);
}

TEST_F(MainWindowCrm, TheMembershipClipboardCopiesCutsAndPastesUndoablyPerWindow)
{
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt", "personen:94702=Bert Bau", "personen:94704=Dora Dach"});
  select(list, {0});
  waitForMarks(3);
  window->HandleCommand("copyverteiler", nullptr);
  EXPECT_EQ(window->CrmList().ClippedVerteilerIDs().Count(), 3);

  // Bert is on A already: after Undo he is on A alone again.
  select(list, {1});
  waitForMarks(1);
  window->HandleCommand("pasteverteiler", nullptr);
  EXPECT_EQ(listsOf("personen", 94702), "94731 94732 94733");
  EXPECT_EQ(window->CrmList().SelectedRecordsVerteilerIDs().Count(), 3);
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(listsOf("personen", 94702), "94731");
  EXPECT_EQ(listsOf("personen", 94701), "94731 94732 94733");

  // Cut: off all lists, marks gone, and back with Undo; the clipboard stays for a paste elsewhere.
  select(list, {0});
  waitForMarks(3);
  window->HandleCommand("cutverteiler", nullptr);
  EXPECT_EQ(listsOf("personen", 94701), "");
  EXPECT_EQ(window->CrmList().SelectedRecordsVerteilerIDs().Count(), 0);
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(listsOf("personen", 94701), "94731 94732 94733");
  select(list, {2});
  waitForMarks(0);
  window->HandleCommand("pasteverteiler", nullptr);
  EXPECT_EQ(listsOf("personen", 94704), "94731 94732 94733");

  // Another window has a clipboard of its own.
  winMain* other = openWindow();
  ASSERT_NE(other, nullptr);
  fill(other->LBData, {"personen:94704=Dora Dach"});
  select(other->LBData, {0});
  other->HandleCommand("pasteverteiler", nullptr);
  EXPECT_EQ(messages(), QStringList{"Die Zwischenablage enthält keine Verteiler."});
}

TEST_F(MainWindowCrm, ARemovalOfSeveralRowsRunsAtOnceAndIsUndoneFromTheStack)
{
  fill(window->LbVerteiler, {"verteiler:94731=Presse A", "ressorts:94741=Kultur"});
  select(window->LbVerteiler, {0});
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt", "personen:94702=Bert Bau", "personen:94704=Dora Dach"});
  select(list, {0, 1});

  ui->answerConfirm(Answer::Alternate);
  Q_EMIT window->AB_Data->RemoveButtonPressed();
  EXPECT_EQ(window->UndoableActions().size(), 0u);
  EXPECT_EQ(list->ListCount(), 3);

  ui->answerConfirm(Answer::Action);
  Q_EMIT window->AB_Data->RemoveButtonPressed();
  ASSERT_EQ(ui->confirmations().size(), 2u);
  EXPECT_TRUE(ui->confirmations()[1].message.startsWith("Sollen die 2 Einträge jetzt aus dem Verteiler "));
  EXPECT_EQ(listsOf("personen", 94701), "94732 94733");
  EXPECT_EQ(listsOf("personen", 94702), "");
  EXPECT_EQ(list->ListCount(), 1);
  ASSERT_EQ(window->UndoableActions().size(), 1u);
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(listsOf("personen", 94701), "94731 94732 94733");
  EXPECT_EQ(listsOf("personen", 94702), "94731");

  // From the department through the edit command: undoable as well.
  select(window->LbVerteiler, {1});
  fill(list, {"personen:94701=Anna Alt", "personen:94704=Dora Dach"});
  select(list, {0, 1});
  EXPECT_TRUE(window->CrmList().evEditDelete(*list));
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where ressorts_id = 94741"), "1");
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(plainValue("select string_agg(personen_id::text, ' ' order by personen_id) from personen_ressorts "
                       "where ressorts_id = 94741"),
            "94701 94702");

  // Nothing to remove from: the user hears why, and the rows stay.
  window->LbVerteiler->clearSelection();
  fill(list, {"personen:94701=Anna Alt"});
  select(list, {0});
  EXPECT_TRUE(window->CrmList().evEditDelete(*list));
  EXPECT_EQ(list->ListCount(), 1);
  ASSERT_EQ(messages().size(), 1);
  // Several rows with nothing selected in the tree.
  fill(list, {"personen:94701=Anna Alt", "personen:94702=Bert Bau"});
  select(list, {0, 1});
  Q_EMIT window->AB_Data->RemoveButtonPressed();
  EXPECT_EQ(messages().last(), "Bitte nur einen Datensatz zum Löschen auswählen.");
}

TEST_F(MainWindowCrm, ARemovalTheServerRefusesIsReportedAndNotPutOnTheUndoStack)
{
  // Every check in the program passes; only the server turns the statement down.
  TestDatabase::instance().exec(
    "create function test_refuse_removal_94732() returns trigger language plpgsql as "
    "$$ begin if old.verteiler_id = 94732 then raise exception 'refused'; end if; return old; end $$;"
    "create trigger refuse_94732 before delete on personen_verteiler for each row execute function "
    "test_refuse_removal_94732()");
  const auto dropTrigger = qScopeGuard([] {
    TestDatabase::instance().exec(
      "drop trigger if exists refuse_94732 on personen_verteiler; drop function if exists test_refuse_removal_94732()");
  });
  fill(window->LbVerteiler, {"verteiler:94732=Presse B"});
  select(window->LbVerteiler, {0});
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt"});
  select(list, {0});

  // The refusal reaches the caller with the server's text, for the program's last resort to tell.
  QString refusal;
  try {
    window->CrmList().evEditDelete(*list);
  } catch (const std::exception& e) {
    refusal = QString::fromUtf8(e.what());
  }
  // The server's words alone, whatever language libpq labels the rest of its report in.
  EXPECT_EQ(refusal, "refused");
  EXPECT_EQ(listsOf("personen", 94701), "94731 94732 94733");
  EXPECT_EQ(list->ListCount(), 1);
  // Nothing was done, so there is nothing to undo.
  EXPECT_TRUE(window->UndoableActions().empty());
  EXPECT_EQ(window->LastUndoableAction(), nullptr);
}

TEST_F(MainWindowCrm, AnUndoneCommandLoadsTheCrmListOfTheChosenListAgain)
{
  QStringList loaded;
  window->Tree().setStatementRunner([&loaded](const QString& sql) { loaded << sql; });
  fill(window->LbVerteiler, {"verteiler:94731=Presse A"});
  select(window->LbVerteiler, {0});
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt", "personen:94702=Bert Bau"});
  select(list, {0, 1});
  ui->answerConfirm(Answer::Action);
  Q_EMIT window->AB_Data->RemoveButtonPressed();
  ASSERT_EQ(window->UndoableActions().size(), 1u);

  loaded.clear();
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_EQ(listsOf("personen", 94702), "94731");
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_TRUE(loaded[0].contains("94731")) << loaded[0].toStdString();

  // With another page shown nothing is loaded.
  fill(list, {"personen:94701=Anna Alt", "personen:94702=Bert Bau"});
  select(list, {0, 1});
  ui->answerConfirm(Answer::Action);
  Q_EMIT window->AB_Data->RemoveButtonPressed();
  ASSERT_EQ(window->UndoableActions().size(), 1u);
  window->HandleShowHideModulRequest(QStringLiteral("clippings"));
  loaded.clear();
  EXPECT_TRUE(window->_EditUndo_Action());
  EXPECT_TRUE(loaded.isEmpty());
  window->Tree().setStatementRunner([](const QString&) {});
}

TEST_F(MainWindowCrm, TheContextMenusOfferTheItemsOfTheCaseAndDispatchByTag)
{
  cModelIDListbox* list = window->LBData;
  fill(list, {"jobs:94721=Carl Chor (Chef)", "companies:94710=Zeta GmbH", "companyunits:94711=Zentrale"});
  const QStringList standard = {"Öffnen...", "Löschen...", "Exportieren...", "Informationen anzeigen..."};

  // A job whose person has three jobs, one plain list selected.
  fill(window->LbVerteiler, {"verteiler:94731=Presse A", "verteiler:94732=Presse B", "verteiler:94734=Suche"});
  select(window->LbVerteiler, {0});
  list->ShowContextMenu(0, QPoint(5, 5));
  ASSERT_EQ(menus->offered().size(), 1);
  const QStringList forJob =
    standard + QStringList{"Aus Verteiler \"Presse A\" löschen", " In Verteiler ersetzen...",
                           "Aufgabe im Kalender erstellen...", "RV-Benutzerrechte bearbeiten...",
                           "Personen-Datensatz Carl Chor löschen..."};
  EXPECT_EQ(menus->offered()[0], forJob);
  // The replacement entries: the other two jobs, each tagged with list, job and other job.
  QMenu menu;
  window->CrmList().evAppendAdditionalMenuItems(*list, menu,
                                                cModel::NewInstance(cModelID(QString("jobs:94721")), false));
  QMenu* replace = nullptr;
  for (QAction* action : menu.actions())
    if (action->menu())
      replace = action->menu();
  ASSERT_NE(replace, nullptr);
  QStringList tags;
  for (QAction* action : replace->actions())
    tags << action->data().toString();
  EXPECT_EQ(tags, (QStringList{"replaceInVT:94731:94721:94722", "replaceInVT:94731:94721:94723"}));

  // Two lists, or the search-based list: no removal, no replacement.
  select(window->LbVerteiler, {0, 1});
  list->ShowContextMenu(0, QPoint(5, 5));
  select(window->LbVerteiler, {2});
  list->ShowContextMenu(0, QPoint(5, 5));
  const QStringList withoutList =
    standard + QStringList{"Aufgabe im Kalender erstellen...", "RV-Benutzerrechte bearbeiten...",
                           "Personen-Datensatz Carl Chor löschen..."};
  EXPECT_EQ(menus->offered()[1], withoutList);
  EXPECT_EQ(menus->offered()[2], withoutList);

  // A company row and a unit row with nothing selected in the tree.
  window->LbVerteiler->clearSelection();
  list->ShowContextMenu(1, QPoint(5, 5));
  list->ShowContextMenu(2, QPoint(5, 5));
  EXPECT_EQ(menus->offered()[3], standard + QStringList{"Aufgabe im Kalender erstellen..."});
  EXPECT_EQ(menus->offered()[4], standard + QStringList{"Aufgabe im Kalender erstellen..."});

  // The rights of users are offered to administrators only.
  rights->administrator = false;
  list->ShowContextMenu(0, QPoint(5, 5));
  rights->administrator = true;
  EXPECT_EQ(menus->offered().last(),
            (standard + QStringList{"Aufgabe im Kalender erstellen...", "Personen-Datensatz Carl Chor löschen..."}));

  // Dispatch: the tag when there is one, else the text.
  QSignalSpy hook(&window->Commands(), &MainWindowCommands::toolbarHookCalled);
  select(window->LbVerteiler, {0});
  menus->answer("Aus Verteiler \"Presse A\" löschen");
  list->ShowContextMenu(1, QPoint(5, 5));
  ASSERT_EQ(hook.count(), 1);
  EXPECT_EQ(hook.at(0).at(0).toString(), "deleteverteiler");
}

// What nothing answers yet is offered but cannot be chosen.
TEST_F(MainWindowCrm, TheContextMenusExportEntriesReachTheExports)
{
  cModelIDListbox* list = window->LBData;
  fill(list, {"jobs:94721=Carl Chor (Chef)"});
  QSignalSpy hook(&window->Commands(), &MainWindowCommands::toolbarHookCalled);
  for (const char* item : {"Text-Datei", "Excel-Datei", "vCard-Datei"}) {
    SCOPED_TRACE(item);
    ui->answerFile(QString());
    menus->answer(item);
    list->ShowContextMenu(0, QPoint(5, 5));
    EXPECT_TRUE(menus->offered().last().contains("Aufgabe im Kalender erstellen..."));
  }
  EXPECT_EQ(hook.count(), 3);
  ASSERT_EQ(ui->fileRequests().size(), 3u);
  EXPECT_EQ(ui->fileRequests()[0].suggestedName, "Relavo-Export.txt");
  EXPECT_EQ(ui->fileRequests()[1].suggestedName, "Relavo-Export.xlsx");
  EXPECT_EQ(ui->fileRequests()[2].suggestedName, "vCard.vcf");
  // The list's save dialogs say what they ask for.
  EXPECT_EQ(ui->fileRequests()[0].prompt, "Datei anlegen");
  EXPECT_EQ(ui->fileRequests()[1].prompt, "Datei anlegen");
}

// The CRM page's vCard export proposes "vCard.vcf" and says how many entries went into the file,
// which vobject reads whole, and shows the file.
TEST_F(MainWindowCrm, TheVCardExportProposesItsNameAndCountsTheEntries)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  fill(window->LBData, {"personen:94701=Anna Alt", "personen:94702=Bert Bau", "personen:94704=Dora Dach"});
  select(window->LBData, {0, 1, 2});
  ui->answerFile(dir.filePath("vCard.vcf"));
  window->HandleCommand("vCard-Datei", nullptr);
  ASSERT_FALSE(ui->fileRequests().empty());
  EXPECT_EQ(ui->fileRequests().back().suggestedName, "vCard.vcf");
  EXPECT_EQ(messages(), QStringList{"3 Einträge wurden in die Datei vCard.vcf exportiert."});
  const QJsonArray names = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
print(json.dumps(sorted(c.n.value.given + ' ' + c.n.value.family
                        for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))))
)"),
                                         {dir.filePath("vCard.vcf")})
                             .array();
  EXPECT_EQ(names.toVariantList(), (QVariantList{"Anna Alt", "Bert Bau", "Dora Dach"}));
  EXPECT_TRUE(desktop->calls.contains({RecordingDesktopLauncher::Action::Reveal, dir.filePath("vCard.vcf")}));
}

// The vCard export makes its cards under the abortable progress window; its abort button is
// heard while the cards are made, and the cards made so far are written and counted.
TEST_F(MainWindowCrm, TheVCardExportShowsItsProgressAndAnAbortKeepsTheCardsMade)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  fill(window->LBData, {"personen:94701=Anna Alt", "personen:94702=Bert Bau", "personen:94704=Dora Dach"});
  select(window->LBData, {0, 1, 2});
  ui->answerFile(dir.filePath("karten.vcf"));
  ui->answerConfirm(Answer::Action);  // "Soll der Vorgang wirklich abgebrochen werden?"
  qint64 maximum = -1;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<winProgress*>(widget); progress && progress->isVisible()) {
        maximum = progress->Maximum();
        modal = progress->isModal() && progress->PB_Abort->isVisible();
        progress->PB_Abort->click();
      }
  });
  window->HandleCommand("vCard-Datei", nullptr);
  EXPECT_EQ(maximum, 3);
  EXPECT_TRUE(modal);
  QFile written(dir.filePath("karten.vcf"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().count("BEGIN:VCARD"), 1);
  EXPECT_TRUE(messages().contains("1 Eintrag wurde in die Datei karten.vcf exportiert."))
    << messages().join('|').toStdString();
}

// The calendar task of a person, a job or a unit opens its dialog for the record of the row; a
// company has none, and it is told, as is a dialog that could not be opened.
TEST_F(MainWindowCrm, TheCalendarTaskOpensItsDialogForTheRowsRecordOrSaysItCouldNot)
{
  auto store = std::make_shared<MemoryCalendarStore>();
  store->calendarList = {{"arbeit", "Arbeit", true}};
  CalendarStore::Scoped installedStore{store};
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt", "jobs:94721=Carl Chor (Chef)", "companyunits:94717=Labor",
              "companies:94710=Zeta GmbH"});
  const auto openDialog = [] {
    winICalTask* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* task = qobject_cast<winICalTask*>(widget); task && task->isVisible())
        dialog = task;
    return dialog;
  };
  for (const int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    menus->answer("Aufgabe im Kalender erstellen...");
    list->ShowContextMenu(row, QPoint(5, 5));
    winICalTask* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const std::shared_ptr<cModel> record = cModel::NewInstance(list->ModelId(row), false);
    EXPECT_EQ(dialog->TF_Titel()->toPlainText(), "Reminder " + record->Bezeichnung(false));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(messages().isEmpty());

  // The company row, then a row whose dialog cannot be opened.
  menus->answer("Aufgabe im Kalender erstellen...");
  list->ShowContextMenu(3, QPoint(5, 5));
  EXPECT_EQ(openDialog(), nullptr);
  const cContactPartner::TaskDialogOpener installed =
    cContactPartner::setTaskDialogOpener([](cContactPartner&) { return false; });
  const auto restore = qScopeGuard([&installed] { cContactPartner::setTaskDialogOpener(installed); });
  menus->answer("Aufgabe im Kalender erstellen...");
  list->ShowContextMenu(0, QPoint(5, 5));
  const std::vector<UserInterfaceService::Message> told = ui->messages();
  ASSERT_EQ(told.size(), 2u);
  for (const UserInterfaceService::Message& message : told) {
    EXPECT_EQ(message.message, "Konnte die Aufgabe nicht erstellen.");
    EXPECT_EQ(message.buttonCaption, "Ok");
  }
}

// No request makes a new event, but a stored one has its window like any record.
TEST_F(MainWindowCrm, AStoredEventHasTheEventWindow)
{
  // A record window gives the main window's bar a Window menu when it has none (this fixture
  // opens no application): later tests expect the application's own.
  MenuBar& bar = MenuBars::MainMenuBar();
  const auto restoreBar = qScopeGuard([&bar, had = MenuBarExtensions::HasWindowMenuitem(bar)] {
    if (!had)
      if (MenuItem* added = MenuBarExtensions::getWindowMenuitem(bar))
        bar.Remove(added);
  });
  const qint64 stored =
    plainValue("insert into events (name, eventtype_id) values ('Sommerfest', 3) returning id").toLongLong();
  const std::shared_ptr<cModel> event = cModel::NewInstance(QStringLiteral("events"), stored, false);
  ASSERT_TRUE(event);
  auto* made = dynamic_cast<winEvent*>(RecordWindows::Make(*event));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->windowTitle(), "Termin");
  made->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Declining a deletion is no failure and says nothing; a deletion tried and refused is told.
TEST_F(MainWindowCrm, DecliningTheDeletionOfAJobsPersonShowsNothing)
{
  cModelIDListbox* list = window->LBData;
  fill(list, {"jobs:94721=Carl Chor (Chef)"});
  select(list, {0});
  const QString item = "Personen-Datensatz Carl Chor löschen...";
  menus->answer(item);
  ui->answerConfirm(Answer::Alternate);
  list->ShowContextMenu(0, QPoint(5, 5));
  ASSERT_EQ(ui->confirmations().size(), 1u);
  // The question destroys: its default button is the one that keeps.
  EXPECT_TRUE(ui->confirmations()[0].destroys);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(list->ListCount(), 1);
  EXPECT_EQ(plainValue("select count(*) from personen where id = 94703"), "1");

  rights->remove = false;
  menus->answer(item);
  ui->answerConfirm(Answer::Action);
  list->ShowContextMenu(0, QPoint(5, 5));
  EXPECT_EQ(messages().value(0), "Dazu fehlen Ihnen die nötigen Rechte.");
  EXPECT_EQ(messages().last(), "Die Löschung schlug fehl");
  EXPECT_EQ(list->ListCount(), 1);
  EXPECT_EQ(plainValue("select count(*) from personen where id = 94703"), "1");
}

TEST_F(MainWindowCrm, ADoubleClickOpensTheRecordsWindowWithTheListsIds)
{
  recordOpenedWindows();
  cModelIDListbox* list = window->LBData;
  fill(list, {"personen:94701=Anna Alt", "jobs:94721=Carl Chor", "personen:94799=weg"});
  QTest::qWait(20);
  list->setListIndex(0);
  const QRect cell = list->visualRect(list->rowIndex(0));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].name, "Anna Alt");
  EXPECT_EQ(shown[0].navigation, (QList<cModelID>{cModelID(QString("personen:94701")), cModelID(QString("jobs:94721")),
                                                  cModelID(QString("personen:94799"))}));
  EXPECT_FALSE(ApplicationCursor::current().has_value());

  select(list, {2});
  window->CrmList().OpenSelectedRecord();
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(messages(), QStringList{"Der Datensatz wurde in der Zwischenzeit gelöscht."});
  EXPECT_FALSE(ApplicationCursor::current().has_value());
}

TEST_F(MainWindowCrm, TheAddMenuMakesAnUnsavedRecordUnlessTheRightIsRefused)
{
  recordOpenedWindows();
  rights->create = false;
  menus->answer("Neue Person...");
  Q_EMIT window->AB_Data->AddButtonPressed();
  ASSERT_EQ(menus->offered().size(), 1);
  EXPECT_EQ(menus->offered()[0], (QStringList{"Neue Person...", "Neue Firma..."}));
  EXPECT_EQ(messages(), QStringList{"Dazu fehlen Ihnen die nötigen Rechte."});
  EXPECT_TRUE(shown.isEmpty());

  rights->create = true;
  menus->answer("Neue Firma...");
  Q_EMIT window->AB_Data->AddButtonPressed();
  menus->answer("");
  Q_EMIT window->AB_Data->AddButtonPressed();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].table, "companies");
  // Nothing is stored until the window saves.
  EXPECT_EQ(plainValue("select count(*) from companies where id between 94700 and 94799"), "2");
}

// The record menu's "Neue Person" and "Neue Firma" make what the page stands for.
TEST_F(MainWindowCrm, TheNewRecordItemsOfTheRecordMenu)
{
  recordOpenedWindows();
  const struct
  {
    const char* page;
    const char* item;
    const char* shows;    // the table of the window that opens, or ""
    const char* message;  // or ""
    bool enabled;
  } cases[] = {
    {"CRM", "DatensatzNeuePerson", "personen", "", true},
    {"CRM", "DatensatzNeueFirma", "companies", "", true},
    {"Projekte", "DatensatzNeuePerson", "",
     "Bitte legen Sie neue Projekte direkt beim Kunden oder in der Zeiterfassungsmaske an.", true},
    {"Projekte", "DatensatzNeueFirma", "companies", "", true},
    {"Clippings", "DatensatzNeuePerson", "clippings", "", true},
    {"Versandhistorie", "DatensatzNeueFirma", "companies", "", true},
  };
  // The bar is shared by the tests: its record menu is left as it was found.
  MenuItem& records = *MenuBars::FindItem(MenuBars::MainMenuBar(), "FileMenu");
  std::vector<std::pair<MenuItem*, bool>> found;
  for (int i = 0; i < records.Count(); ++i)
    found.emplace_back(records.Item(i), records.Item(i)->Enabled());
  const auto restore = qScopeGuard([&] {
    for (const auto& [item, enabled] : found)
      item->SetEnabled(enabled);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.item);
    window->HandleShowHideModulRequest(c.page);
    shown.clear();
    const qsizetype before = messages().size();
    MenuItem* item = MenuBarExtensions::FinditemByName(MenuBars::MainMenuBar(), c.item);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(MenuHandlers::Has(window, c.item));
    MenuHandlers::EnableMenuItems(records);
    EXPECT_EQ(item->Enabled(), c.enabled);
    if (!c.enabled)
      continue;
    if (QString(c.item) == "DatensatzNeuePerson")
      window->_DatensatzNeuePerson_Action();
    else
      window->_DatensatzNeueFirma_Action();
    EXPECT_EQ(shown.isEmpty() ? QString() : shown[0].table, c.shows);
    EXPECT_EQ(messages().mid(before).value(0), c.message);
  }
}

}  // namespace

// Ctrl+F ("Suchen ...") and the toolbar's "queryeditor" open the query editor over the CRM list's
// records; where the page has no search, the editor says so.
TEST_F(MainWindowCrm, CtrlFOpensTheQueryEditorOverThePagesRecords)
{
  QStringList opened;
  IF_QueryEditorOpener::setEditor([&](IF_QueryEditorOpener& opener, QWidget*) {
    opened << opener.QueryEditorKind() + ":" + QString::number(opener.QueryEditorSelection().Count());
  });
  const auto restore = qScopeGuard([] { IF_QueryEditorOpener::setEditor({}); });
  fill(window->LBData, {"personen:94701=Anna Alt", "personen:94702=Bert Bau"});
  window->activateWindow();
  // Where the keyboard sends it: to the focused control, whose shortcut check enables the items
  // first (an earlier enabling pass may have left the item off).
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F, Qt::ControlModifier);
  window->HandleCommand("queryeditor", nullptr);
  EXPECT_EQ(opened, (QStringList{"personen:2", "personen:2"}));
  window->HandleShowHideModulRequest("Versandhistorie");
  EXPECT_EQ(window->QueryEditorKind(), "");
}

// The toolbar's "Zeiterfassung" and the "workunit" command open the one time-tracking window;
// asked again, shown or hidden, the same window comes back.
TEST_F(MainWindowCrm, TheWorkTrackCommandOpensTheTimeTrackingWindowOnce)
{
  TestDatabase::instance().exec(
    "delete from projects where companies_id = 94718; delete from companies where id = 94718;"
    "insert into companies (id, name, istkunde) values (94718, 'Xi Werkstatt KG', true);"
    "insert into projects (name, parent_id, companies_id, status) values ('Xi Wartung', 1, 94718, 'läuft')");
  // The program builds the main menu bar's Window menu once at its start; a window listed in it
  // before then makes one of its own, which must not stay for the tests of that start.
  const bool hadWindowMenu = MenuBars::MainMenuBar().Child("WindowMenu") != nullptr;
  const auto cleanUp = qScopeGuard([hadWindowMenu] {
    if (MenuItem* made = MenuBars::MainMenuBar().Child("WindowMenu"); made && !hadWindowMenu)
      MenuBars::MainMenuBar().Remove(made);
    // Closed as at quitting, the way the window takes its leave of the menus and window list.
    ApplicationState::setAppTriesToQuit(true);
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<winWorkUnitDetail*>(widget))
        widget->close();
    ApplicationState::setAppTriesToQuit(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestDatabase::instance().exec(
      "delete from projects where companies_id = 94718; delete from companies where id = 94718");
  });
  const auto trackers = [] {
    QList<winWorkUnitDetail*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* tracker = qobject_cast<winWorkUnitDetail*>(widget); tracker && !tracker->IsClosing())
        found << tracker;
    return found;
  };
  ASSERT_TRUE(trackers().isEmpty());

  QAction* item = window->Toolbar()->findChild<QAction*>("workunit");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Zeiterfassung");
  QSignalSpy hook(&window->Commands(), &MainWindowCommands::toolbarHookCalled);
  item->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(trackers().size(), 1);
  winWorkUnitDetail* tracker = trackers().first();
  EXPECT_TRUE(tracker->isVisible());
  EXPECT_GE(tracker->pu_customer->findText("Xi Werkstatt KG"), 0);
  EXPECT_EQ(hook.count(), 1);

  tracker->hide();
  window->HandleCommand("WorkUnit", nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(trackers(), QList<winWorkUnitDetail*>{tracker});
  EXPECT_TRUE(tracker->isVisible());
  item->trigger();
  EXPECT_EQ(trackers(), QList<winWorkUnitDetail*>{tracker});
  EXPECT_TRUE(messages().isEmpty());
}
