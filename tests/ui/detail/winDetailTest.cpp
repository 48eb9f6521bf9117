// The record window base in real widgets over real person records: unsaved changes and the close
// question, a save the server refuses, stepping through a list, read-only users, notifications
// from other windows and the fade's nested loop.
#include "../db/DbTestSupport.h"
#include "EdgeGrid.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/ApplicationState.h"
#include "foundation/RuntimeException.h"
#include "model/cModel.h"
#include "model/persons/cPerson.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/cWindowMenuItem.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/winDetail.h"
#include "ui/windows/detail/winRecInfo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives plain digits without a locale's group separators, since the ids go into SQL text and into
// "table:id" strings such as "personen:1234".
QString number(qint64 n) { return QString::number(n); }

// A user whose right to change records each test sets; creating and deleting are allowed.
class Rights : public IF_CurrentUser
{
public:
  // The flag is read at each call, so a test can change the right between two Show calls on the
  // same window.
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Tessa Tester"); }
  bool mayUpdate = true;
};

// The person window in small: a surname field on a tab, a note field on another, the standard
// toolbar. Typing writes into the person and registers it, as the bound controls will.
class winTestPerson : public winDetail
{
  Q_OBJECT

public:
  // Builds the toolbar and the fields that the overrides below hand out. Virtual calls made while
  // the base constructor runs do not reach this class, so nothing can ask for them before they
  // exist.
  winTestPerson()
  {
    toolbar = new TB_winDetail(this);
    auto* tabs = new QTabWidget;
    // The read-only test looks the tab widget up by this name.
    tabs->setObjectName(QStringLiteral("TabPanel"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Nachname")));
    TF_Nachname = new QLineEdit;
    TF_Nachname->setObjectName(QStringLiteral("TF_Nachname"));
    layout->addWidget(TF_Nachname);
    tabs->addTab(page, QStringLiteral("Person"));
    // A second page gives the Right key somewhere to go: with one tab, the read-only test's check
    // that the tab bar stays at index 0 would prove nothing.
    auto* notes = new QWidget;
    (new QVBoxLayout(notes))->addWidget(new QLineEdit);
    tabs->addTab(notes, QStringLiteral("Notiz"));
    setCentralWidget(tabs);
    // QLineEdit emits textEdited for typing but not for setText. That is why evInitModelData can
    // fill the field without registering the newly bound person as changed.
    connect(TF_Nachname, &QLineEdit::textEdited, this, [this](const QString& text) {
      // The cast gives null when a job is bound and after evClose has let the record go; typing
      // then changes and registers nothing.
      if (auto person = std::dynamic_pointer_cast<cPerson>(mRecord)) {
        person->setNachname(text);
        // Runs once per keystroke, so typing "Verboten" registers the same person eight times.
        UnitOfWork()->registerAsDirty(person);
      }
    });
  }

  // Null until evInitModelData first binds a record, and again after evClose. The window shares
  // ownership, so a record loaded in a temporary stays alive while it is bound.
  std::shared_ptr<cModel> mRecord;
  TB_winDetail* toolbar = nullptr;
  QLineEdit* TF_Nachname = nullptr;
  int closeEvents = 0;

protected:
  std::shared_ptr<cModel> evGetModel(bool) override { return mRecord; }
  QToolBar* evGetToolbar() override { return toolbar; }
  // Stepping depends on this list: "companyunits" is not in it, which is why the person-to-job
  // test expects the unit between the two to be passed over.
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override { return {"personen", "jobs"}; }
  // The one place where a record is bound, on the first Show as well as on each step to another
  // record, so it must replace everything the previous record left in the field.
  void evInitModelData(const std::shared_ptr<cModel>& model) override
  {
    mRecord = model;
    const auto person = std::dynamic_pointer_cast<cPerson>(model);
    // A job is a valid record here but no person: the cast fails and the field is emptied instead
    // of keeping the last surname.
    TF_Nachname->setText(person ? person->Nachname() : QString());
  }
  void evClose() override
  {
    ++closeEvents;
    // The window lets its record go.
    mRecord.reset();
  }
};

// Connection and menu handlers are set up once for the suite; the current user, the window factory
// and the scripted answers are new for each test, so no confirmation or message carries over.
class winDetailTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    winRecInfo::Install();
    // Menu choices and their shortcuts reach the windows' handlers, as in the program.
    MenuHandlers::Install();
  }
  static void TearDownTestSuite() { MenuHandlers::Uninstall(); }
  void SetUp() override
  {
    // Closing takes no fade time by default. The fade test sets its own duration, and this line
    // takes it back before the next test.
    winDetail::setFadeSeconds(0);
    // install returns the user it replaces; TearDown puts that one back.
    mPreviousUser = IF_CurrentUser::install(mRights);
    // Used when a test calls Show without a window. It makes the same type as open(), so the tests
    // can cast what getInputWindow returns to winTestPerson.
    cModel::setWindowFactory([](cModel&) -> IF_DetailWindow* { return winDetail::Make<winTestPerson>(); });
  }
  void TearDown() override
  {
    // Closes what a test left open while its user, factory and scripted interface are still
    // installed. topLevelWidgets returns a list of its own, so closing windows does not disturb
    // the loop.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<winDetail*>(window))
        window->close();
    // A closed window is deleted through a deferred delete, which waits for an event loop. No loop
    // runs here, so the event is delivered by hand; the tests do the same before they check that a
    // window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cModel::setWindowFactory(nullptr);
    IF_CurrentUser::install(mPreviousUser);
  }

  // Writes the row directly, past the model and any unit of work, and returns its new id. The
  // surname becomes part of the statement as it stands, so it must not contain a single quote.
  static qint64 person(const QString& surname)
  {
    return plainValue("insert into personen (vorname, nachname) values ('Paula', '" + surname + "') returning id")
      .toLongLong();
  }
  static std::shared_ptr<cModel> load(qint64 id) { return cModel::NewInstance(QStringLiteral("personen"), id, false); }
  // Hands the record a window made here, so the factory is not needed. The window deletes itself
  // after closing; callers keep it in a QPointer, which turns null then, and not in an owning
  // pointer.
  static winTestPerson* open(const std::shared_ptr<cModel>& record, const QList<cModelID>& list = {})
  {
    auto* window = winDetail::Make<winTestPerson>();
    record->Show(window, false, list);
    return window;
  }
  // Qt matches a shortcut against the active window, so the window is made active first. A close
  // question comes up inside keyClick: its answer has to be scripted before this is called.
  static void closeByKey(QWidget* window)
  {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  }
  // Needs a bound record: mRecord is dereferenced unchecked, so do not call this on a window that
  // has closed.
  static qint64 modelId(winTestPerson* window) { return window->mRecord->ModelId(false).ID().getAsInteger(); }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  // Must stay below mUi. Members are initialised in the order of declaration, and this one takes
  // mUi; in reverse order it would install an empty pointer.
  ScopedUserInterfaceService mScopedUi{mUi};
  // Installed as the current user and also kept here, so that a test can change mayUpdate while
  // windows are open.
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

TEST_F(winDetailTest, ANewRecordStartsUnsavedAndTheCloseQuestionDecides)
{
  auto record = cModel::CreateNew<cPerson>();
  record->setNachname(QStringLiteral("Neuling"));
  record->Show();
  // A QPointer, because the test goes on to check that the window has been deleted; a plain
  // pointer would dangle there.
  const QPointer<winTestPerson> window = dynamic_cast<winTestPerson*>(record->getInputWindow(false));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->toolbar->TI_Save->isEnabled()) << "a new record has unsaved changes from the start";
  EXPECT_TRUE(window->hasUnsavedChanges());
  // Typing runs the textEdited handler and so registers the person with the window's unit of work.
  // The next test leaves this out and expects no question.
  QTest::keyClicks(window->TF_Nachname, QStringLiteral("s"));

  // "Abbrechen": the window stays, with its changes, and is not closing any more.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Cancel);
  closeByKey(window);
  ASSERT_TRUE(window);
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  const auto question = mUi->confirmations().front();
  EXPECT_EQ(question.message, "Sollen die Änderungen an diesem Datensatz gespeichert werden?");
  EXPECT_EQ(question.actionCaption, "speichern");
  EXPECT_EQ(question.alternateCaption, "nicht speichern");
  EXPECT_TRUE(question.showCancelButton);
  EXPECT_TRUE(question.destroys) << "about a new record, Return keeps the database as it was";
  EXPECT_EQ(question.parent, window.data());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->IsClosing());
  EXPECT_TRUE(window->toolbar->TI_Save->isEnabled());
  // With true, getInputWindow makes a window if the record has none open. Getting the same pointer
  // back shows that the cancelled close did not detach the window.
  EXPECT_EQ(record->getInputWindow(true), window.data()) << "a refused close leaves the record its one window";

  // A chord held down answers nothing: the question is asked all the same.
  mUi->setKeyboardModifiers(Qt::AltModifier | Qt::ControlModifier);
  // "nicht speichern": the window goes and nothing is written.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  closeByKey(window);
  // The service keeps all questions of the test, so the second one brings the count to two.
  EXPECT_EQ(mUi->confirmations().size(), 2u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window) << "a closed window is deleted";
  // The pattern finds the surname with and without the typed letter. plainValue returns text,
  // hence the comparison with "0".
  EXPECT_EQ(plainValue("select count(*) from personen where nachname like 'Neuling%'"), "0");
}

TEST_F(winDetailTest, ANewRecordNobodyTypedIntoClosesWithoutAQuestion)
{
  // The lambdas capture nothing, so they convert to plain function pointers and the three ways of
  // closing fit into one table.
  const struct
  {
    const char* name;
    void (*close)(winTestPerson*);
  } ways[] = {
    {"Ctrl+W", [](winTestPerson* window) { closeByKey(window); }},
    {"Abbrechen in the toolbar", [](winTestPerson* window) { window->toolbar->TI_Cancel->trigger(); }},
    {"the window's close button", [](winTestPerson* window) { window->close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    auto record = cModel::CreateNew<cPerson>();
    record->Show();
    const QPointer<winTestPerson> window = dynamic_cast<winTestPerson*>(record->getInputWindow(false));
    ASSERT_TRUE(window);
    // The window does count as unsaved, so the missing question below comes from nobody having
    // typed, not from a clean window.
    ASSERT_TRUE(window->hasUnsavedChanges());
    way.close(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(mUi->confirmations().empty());
  }
  // coalesce makes a null surname count as an empty one, so a row written either way would be
  // found.
  EXPECT_EQ(plainValue("select count(*) from personen where coalesce(nachname, '') = ''"), "0") << "no empty row";

  // An edit of a stored record is the user's work: the question keeps "speichern" as its default.
  const QPointer<winTestPerson> stored = open(load(person(QStringLiteral("Bestand"))));
  QTest::keyClicks(stored->TF_Nachname, QStringLiteral("s"));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  closeByKey(stored);
  // The loop above asked nothing, so this one question belongs to the stored record.
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_FALSE(mUi->confirmations().front().destroys);
}

// A record window appears in the Window menu once it shows, in its own bar's menu and in that of
// every other open window; it leaves them when it closes.
TEST_F(winDetailTest, AnOpenRecordWindowIsListedInTheWindowMenus)
{
  const QPointer<winTestPerson> first = open(load(person("Fenster")));
  const QPointer<winTestPerson> second = open(load(person("Menü")));
  ASSERT_TRUE(first && second);
  // A window without a menu bar or without a Window menu counts as not listing anything.
  const auto listed = [](QWidget* in, QWidget* window) {
    MenuBar* bar = MenuBar::Of(in);
    cWindowMenuItem* menu = bar ? MenuBarExtensions::getWindowMenuitem(*bar) : nullptr;
    return menu && menu->IsListed(window);
  };
  EXPECT_TRUE(listed(first, first));
  EXPECT_TRUE(listed(first, second));
  EXPECT_TRUE(listed(second, first));
  second->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(listed(first, second));
}

TEST_F(winDetailTest, AStatementTheServerRefusesIsShownOnceAndTheWindowStaysUnsaved)
{
  // The row is inserted before the constraint is added and satisfies it, so that adding the
  // constraint succeeds and the later edit alone violates it.
  const qint64 id = person(QStringLiteral("Erlaubt"));
  TestDatabase::instance().exec(
    "alter table personen add constraint nachname_nicht_verboten check (nachname <> 'Verboten')");
  const QPointer<winTestPerson> window = open(load(id));
  EXPECT_FALSE(window->hasUnsavedChanges());
  window->TF_Nachname->selectAll();
  QTest::keyClicks(window->TF_Nachname, "Verboten");
  ASSERT_TRUE(window->hasUnsavedChanges());
  // Taken before the first attempt. Comparing with it after each refusal shows that a failed save
  // neither drops nor doubles the registered changes.
  const QString script = window->UnitOfWork()->SQLScript().getCommandString();

  // The second round shows that a refusal leaves the window able to try again. Messages add up
  // over the test, so the expected count equals the attempt: 1, then 2.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    window->toolbar->TI_Save->trigger();
    ASSERT_TRUE(window);
    EXPECT_EQ(mUi->messages().size(), std::size_t(attempt)) << "the server's message, once per attempt";
    EXPECT_TRUE(mUi->messages().back().message.contains("nachname_nicht_verboten"))
      << mUi->messages().back().message.toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(window->UnitOfWork()->SQLScript().getCommandString(), script) << "the next save sends the same";
  }
  EXPECT_EQ(plainValue("select nachname from personen where id=" + number(id)), "Erlaubt");

  TestDatabase::instance().exec("alter table personen drop constraint nachname_nicht_verboten");
  // Nothing is typed again: the changes kept from the refused attempts are what gets written now.
  window->toolbar->TI_Save->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window) << "saved, then closed";
  EXPECT_EQ(plainValue("select nachname from personen where id=" + number(id)), "Verboten");
}

TEST_F(winDetailTest, StepsThroughTheListItCameFrom)
{
  const qint64 a = person("A-Person"), b = person("B-Person"), c = person("C-Person");
  const QList<cModelID> list = {cModelID("personen:" + number(a)), cModelID("personen:" + number(b)),
                                cModelID("personen:" + number(c))};
  const QPointer<winTestPerson> window = open(load(a), list);
  EXPECT_FALSE(window->toolbar->TI_Previous->isEnabled());
  EXPECT_TRUE(window->toolbar->TI_Next->isEnabled());

  // Selecting first makes the typed text replace the old surname; otherwise it would be added to
  // "A-Person".
  window->TF_Nachname->selectAll();
  QTest::keyClicks(window->TF_Nachname, "A-geaendert");
  // Next is triggered with an unsaved edit and no scripted answer: the step itself has to save A
  // before B is bound.
  window->toolbar->TI_Next->trigger();
  EXPECT_EQ(plainValue("select nachname from personen where id=" + number(a)), "A-geaendert") << "A saved first";
  EXPECT_EQ(modelId(window), b);
  EXPECT_EQ(window->TF_Nachname->text(), "B-Person");
  EXPECT_TRUE(window->toolbar->TI_Previous->isEnabled());
  EXPECT_TRUE(window->toolbar->TI_Next->isEnabled());
  // Filling the field with "B-Person" was a setText, which registers nothing, so the window is
  // clean after the step.
  EXPECT_FALSE(window->hasUnsavedChanges());

  window->toolbar->TI_Next->trigger();
  EXPECT_EQ(modelId(window), c);
  EXPECT_FALSE(window->toolbar->TI_Next->isEnabled());
  window->toolbar->TI_Previous->trigger();
  EXPECT_EQ(modelId(window), b);

  // A record deleted meanwhile: the window stays where it is, without a message.
  TestDatabase::instance().exec("delete from personen where id=" + number(c));
  window->toolbar->TI_Next->trigger();
  EXPECT_EQ(modelId(window), b);
  // Messages add up over the test, so this also covers the save and the steps before.
  EXPECT_TRUE(mUi->messages().empty());
}

TEST_F(winDetailTest, APersonWindowStepsFromPersonToJobOverAUnit)
{
  const QString company = plainValue("insert into companies (name) values ('Schritt AG') returning id");
  const qint64 unit =
    plainValue("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               company + ", 1) returning id")
      .toLongLong();
  const qint64 p = person("P-Person");
  // The job joins the person and the unit created above, so both must exist before it.
  const qint64 job = plainValue("insert into jobs (personen_id, companyunits_id) values (" + number(p) + ", " +
                                number(unit) + ") returning id")
                       .toLongLong();
  // The unit stands between the two records the window can show, so one press of Next has to move
  // two places.
  const QList<cModelID> list = {cModelID("personen:" + number(p)), cModelID("companyunits:" + number(unit)),
                                cModelID("jobs:" + number(job))};
  const QPointer<winTestPerson> window = open(load(p), list);
  EXPECT_TRUE(window->toolbar->TI_Next->isEnabled());
  window->toolbar->TI_Next->trigger();
  ASSERT_TRUE(window->mRecord);
  EXPECT_EQ(window->mRecord->TableName(), "jobs") << "the unit is skipped";
  EXPECT_EQ(modelId(window), job);
  EXPECT_FALSE(window->toolbar->TI_Next->isEnabled()) << "the job is the last that the window shows";
  EXPECT_TRUE(window->toolbar->TI_Previous->isEnabled());
}

TEST_F(winDetailTest, AReadOnlyUserCanOnlyLookAndClose)
{
  // Set before the record is opened. Further down, the right is likewise changed first and takes
  // effect with the next Show.
  mRights->mayUpdate = false;
  const QPointer<winTestPerson> window = open(load(person("Nur-Lesen")));
  window->show();
  auto* tabs = window->findChild<QTabWidget*>("TabPanel");
  EXPECT_TRUE(tabs->isEnabled()) << "the tabs can still be looked through";
  EXPECT_FALSE(window->TF_Nachname->isEnabled());
  EXPECT_FALSE(window->toolbar->isEnabled());
  // isEnabledTo looks at the field and its parents below the window. The note field on the tab
  // that is not in front is checked too.
  for (QLineEdit* field : window->findChildren<QLineEdit*>())
    EXPECT_FALSE(field->isEnabledTo(window)) << field->objectName().toStdString();

  // Keys are swallowed: the tab bar does not move.
  tabs->tabBar()->setFocus();
  // On an enabled tab bar this key would select "Notiz", index 1.
  QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
  EXPECT_EQ(tabs->currentIndex(), 0);

  // The same window bound to a record the user may change is editable again.
  mRights->mayUpdate = true;
  // The loaded record is a temporary; the window's own shared pointer keeps it alive after this
  // statement.
  load(person("Wieder-Frei"))->Show(window, false, {});
  EXPECT_TRUE(window->TF_Nachname->isEnabledTo(window));
  EXPECT_TRUE(window->toolbar->isEnabled());
  mRights->mayUpdate = false;
  load(person("Wieder-Gesperrt"))->Show(window, false, {});
  EXPECT_FALSE(window->TF_Nachname->isEnabledTo(window));

  closeByKey(window);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window) << "Ctrl+W still closes";
  EXPECT_TRUE(mUi->confirmations().empty());
}

TEST_F(winDetailTest, ASaveElsewhereCleansOnlyAWindowWithNothingOfItsOwn)
{
  const qint64 id = person("Geteilt");
  const auto record = load(id);
  const QPointer<winTestPerson> window = open(record);
  window->TF_Nachname->selectAll();
  QTest::keyClicks(window->TF_Nachname, "Geteilt-hier");
  ASSERT_TRUE(window->hasUnsavedChanges());

  // Another unit of work saves the window's own record object, whose committed notification
  // reaches the window: it still holds the registration, so it stays unsaved.
  ASSERT_FALSE(window->UnitOfWork()->IsEmpty());
  // The typed surname is already in the shared record object, so this unit writes "Geteilt-hier"
  // although the typing was registered with the window's unit.
  const auto other = cUnitOfWork::New();
  other->registerAsDirty(record);
  ASSERT_TRUE(other->commit(false));
  EXPECT_EQ(plainValue("select nachname from personen where id=" + QString::number(id)), "Geteilt-hier");
  EXPECT_TRUE(window->hasUnsavedChanges());

  // With nothing of its own left, a save of its record elsewhere cleans it.
  window->UnitOfWork()->removeModel(record);
  const auto third = cUnitOfWork::New();
  third->registerAsDirty(record);
  ASSERT_TRUE(third->commit(false));
  EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(winDetailTest, AQuitDuringTheFadeClosesTheWindowOnce)
{
  // Long enough for both timers below, at 50 and 100 ms, to fire while the fade of 300 ms still
  // runs.
  winDetail::setFadeSeconds(0.3);
  const QPointer<winTestPerson> window = open(load(person("Blende")));
  window->show();
  int closes = 0;
  QObject::connect(window.data(), &QObject::destroyed, [&closes] { ++closes; });
  // The timers hold a copy of the QPointer and check it, since the window may be gone by the time
  // they fire.
  QTimer::singleShot(50, [window] {
    if (window)
      window->close();
  });
  QTimer::singleShot(100, [window] {
    if (window)
      window->Close();
  });
  // Must come after the timers are started: they fire from the event loop that runs inside the
  // fade, so a close() and a second Close() arrive while this call is still busy.
  window->Close();
  ProcessEventsUntil([&] { return !window; }, 3000);
  EXPECT_FALSE(window);
  EXPECT_EQ(closes, 1);
}

TEST_F(winDetailTest, QuestionsAboutTheRecordGoToItsWindow)
{
  const auto record = load(person("Frage"));
  record->Show();
  auto* window = dynamic_cast<winTestPerson*>(record->getInputWindow(false));
  ASSERT_NE(window, nullptr);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  // The answer scripted above declines, so Delete reports false.
  EXPECT_FALSE(record->Delete(true, window->UnitOfWork()));
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations().front().parent, window);

  // The record lists' information command: the sheet on the window given.
  QWidget* sheetParent = nullptr;
  // Has to be set up before ShowInfo: the sheet is modal, and this callback is what closes it. The
  // parent is read first, while the dialog surely exists.
  ModalDialogDriver::answerNext([&sheetParent](QWidget* dialog) {
    sheetParent = dialog->parentWidget();
    qobject_cast<winRecInfo*>(dialog)->PB_Close->click();
  });
  window->show();
  record->ShowInfo(window);
  EXPECT_EQ(sheetParent, window);
}

TEST_F(winDetailTest, TheInfoItemShowsTheRecordInformationFromTheServer)
{
  const qint64 id = person("Info");
  const QPointer<winTestPerson> window = open(load(id));
  window->show();
  QStringList shown;
  // The texts are copied while the sheet is open. A failed ASSERT leaves just this lambda, not the
  // test; the check for five texts below catches that case.
  ModalDialogDriver::answerNext([&shown](QWidget* dialog) {
    auto* info = qobject_cast<winRecInfo*>(dialog);
    ASSERT_NE(info, nullptr);
    shown << info->ST_Bezeichnung->text() << info->LS_createdBy->text() << info->st_created_on->text()
          << info->ST_ModelId->text() << info->windowTitle();
    info->PB_Close->click();
  });
  window->toolbar->TI_Info->trigger();
  const QString creator =
    plainValue("select create_user from f_modelcreatemoddata('personen'::regclass, " + number(id) + ")");
  // The same data as a fresh record reads it from the server.
  const std::optional<QDateTime> created = load(id)->CreateDate();
  // Stops the test before an empty optional is dereferenced further down.
  ASSERT_TRUE(created);
  ASSERT_EQ(shown.size(), 5);
  EXPECT_EQ(shown[1], "von " + creator);
  // The title bar names the record, never "Ohne Titel".
  EXPECT_TRUE(shown[4].startsWith("Informationen: ")) << shown[4].toStdString();
  EXPECT_TRUE(shown[4].contains("Info")) << shown[4].toStdString();
  // Built with the default locale's short formats, so the expectation holds whatever locale the
  // test runs in.
  EXPECT_EQ(shown[2], "am: " + QLocale().toString(created->date(), QLocale::ShortFormat) +
                        " um: " + QLocale().toString(created->time(), QLocale::ShortFormat));
  EXPECT_EQ(shown[3], "Tabelle:ID : personen:" + number(id));
}

TEST_F(winDetailTest, TheWindowShowsEveryTextWhole)
{
  for (const int percent : UncutText::kFontPercents) {
    // The window is opened after the font size is set, and closed and deleted before the size is
    // taken back at the end of the round, so it lives under one size.
    const UncutText::ScopedFontSize size(percent);
    const QPointer<winTestPerson> window = open(load(person("Ansicht")), {});
    window->show();
    UncutText::expectUncut(window, QStringLiteral("winDetail"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(winDetailTest, TheRecordInformationGrowsOnceForALongName)
{
  const auto shortName = load(person("Kurz"));
  // Eight times ten characters: an 80-character surname, too long for one line of the sheet.
  const auto longName = load(person(QString("Sehr-lang-").repeated(8)));
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    // Turns design lengths into pixels for the current font, so the same numbers hold at each font
    // size.
    const auto unit = [](int length) { return DesignUnit::pixels(length, QApplication::font()); };
    winRecInfo small;
    small.Fill(shortName.get());
    small.show();
    EXPECT_EQ(small.height(), unit(winRecInfo::kHeight));
    UncutText::expectUncut(&small, QStringLiteral("winRecInfo"));
    EXPECT_EQ(EdgeGrid::nearMisses(&small).join(QStringLiteral("\n")).toStdString(), "")
      << "the record's id by the button";
    winRecInfo tall;
    tall.Fill(longName.get());
    tall.show();
    EXPECT_EQ(tall.height(), unit(396)) << "one line more, once";
    EXPECT_EQ(tall.ST_Bezeichnung->height(), unit(40));
    // The button moves down by 20 units, half of the 40 the name now takes: room for one added
    // line.
    EXPECT_EQ(tall.PB_Close->y() - small.PB_Close->y(), unit(20));
    EXPECT_TRUE(tall.LS_modifiedBy->text().isEmpty()) << "never changed: the change box stays empty";
  }
  // The sheet refuses a missing record with an exception instead of showing empty fields.
  EXPECT_THROW(winRecInfo().Fill(nullptr), RuntimeException);
}

#include "winDetailTest.moc"
