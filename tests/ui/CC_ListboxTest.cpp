// The inline table editor over the SMTP servers: the default query, an edited cell as an UPDATE
// in the host's unit of work, a row added from the table's defaults and removed again, password
// columns masked, rights asked before anything is registered.
#include "ListboxTestSupport.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "TestDatabase.h"
#include "TestTypeRecord.h"

#include "db/DB.h"
#include "db/cUnitOfWork.h"
#include "platform/ListboxModel.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ServerHost : QObject, IF_CC_ListboxHost
{
  QStringList evGetHeaders(CC_Listbox&) override { return headers; }
  QString evGetSQLFriendlyTableName(CC_Listbox&) override { return QStringLiteral("smtpmailservers"); }
  QStringList evGetSQLFriendlyFieldNames(CC_Listbox&) override { return fields; }
  QString evGetInitSQL(CC_Listbox&) override { return initSql; }
  bool evHasAddButton(CC_Listbox&) override { return true; }
  bool evHasRemoveButton(CC_Listbox&) override { return true; }
  std::vector<int> evColumnNumbersWithInlineEditing(CC_Listbox&) override { return {0, 1}; }
  std::vector<int> evColumnNumbersWithPasswordFont(CC_Listbox&) override { return passwords; }
  std::shared_ptr<cUnitOfWork> evGetUnitOfWork(CC_Listbox&) override { return work; }

  QStringList headers{QStringLiteral("Adresse")};
  QStringList fields{QStringLiteral("address")};
  QString initSql;
  std::vector<int> passwords;
  std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
};

class NoRights : public cTestType::AllRights
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return false; }
  bool MayCreateModel(IF_Model&, bool) override { return false; }
};

class CC_ListboxTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase::instance().pointDBModuleAtAdministrator();
    DB::getUserConnection(true, true);
  }

  void SetUp() override
  {
    TestDatabase::instance().exec(
      QStringLiteral("delete from smtpmailservers;"
                     "insert into smtpmailservers (id, address, username) values (12, 'alt.example', 'anna');"));
    auto* layout = new QVBoxLayout(&mWindow);
    mEditor = new CC_Listbox;
    mEditor->setHost(&mHost);
    layout->addWidget(mEditor);
    mWindow.resize(300, 300);
  }

  void open()
  {
    mWindow.show();
    QApplication::setActiveWindow(&mWindow);
    ProcessEventsUntil([] { return false; }, 20);
  }

  // Types into the cell's editor and leaves it with Return.
  void type(int row, int column, const QString& text)
  {
    mEditor->LB()->EditCell(row, column);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes one loop turn later.
    ProcessEventsUntil([&] { return !mEditor->LB()->IsEditing(); });
  }

  static QString servers()
  {
    return plainValue(
      QStringLiteral("select string_agg(id || '=' || coalesce(address, '-'), ',' order by id) from smtpmailservers"));
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  IF_CurrentUser::Scoped mRights{std::make_shared<cTestType::AllRights>()};
  ServerHost mHost;
  QWidget mWindow;
  CC_Listbox* mEditor = nullptr;
};

}  // namespace

// The default query; editing row 12 to "abc" registers its UPDATE and sends nothing; the entry
// count shows in the bar.
TEST_F(CC_ListboxTest, AnEditedCellBecomesAnUpdateInTheHostsUnitOfWork)
{
  open();
  EXPECT_EQ(mEditor->getInitSQL(),
            QStringLiteral("Select address,'smtpmailservers'||':'||id::text as model_id from smtpmailservers"));
  mEditor->Init();
  ASSERT_EQ(mEditor->LB()->ListCount(), 1);
  EXPECT_EQ(mEditor->LB()->Heading(0), QStringLiteral("Adresse"));
  EXPECT_EQ(mEditor->ModelID(0)->stringValue(), QStringLiteral("smtpmailservers:12"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return mEditor->ActionBar()->displayText() == QStringLiteral("1 angezeigt"); }));

  type(0, 0, QStringLiteral("abc"));
  type(0, 0, QString());
  EXPECT_EQ(mHost.work->OtherSQLCommands().join(u'\n').toStdString(),
            "Update smtpmailservers set address=E'abc' where id=12\n"
            "Update smtpmailservers set address=NULL where id=12");
  EXPECT_EQ(servers(), QStringLiteral("12=alt.example")) << "nothing before the host commits";
}

// Add: a last row from the table's defaults with its new id, its first cell being edited; then
// remove: an INSERT and a DELETE by id, which leave the table as it was when committed.
TEST_F(CC_ListboxTest, AddingAndRemovingARowLeavesNothingBehind)
{
  open();
  mEditor->Init();
  mEditor->LB()->setFocus();
  QTest::keyClick(mEditor->LB(), Qt::Key_Insert);
  ASSERT_EQ(mEditor->LB()->ListCount(), 2);
  EXPECT_TRUE(mEditor->LB()->IsEditing());
  const std::optional<cModelID> added = mEditor->ModelID(1);
  ASSERT_TRUE(added && added->HasValidID());
  QTest::keyClicks(QApplication::focusWidget(), "neu.example");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !mEditor->LB()->IsEditing(); }));
  EXPECT_EQ(mEditor->ModelID(-2), added);

  mEditor->ActionBar_RemoveButtonPressed();
  EXPECT_EQ(mEditor->LB()->ListCount(), 1);
  const QStringList statements = mHost.work->OtherSQLCommands();
  ASSERT_EQ(statements.size(), 3) << statements.join('\n').toStdString();
  EXPECT_TRUE(statements[0].startsWith(QStringLiteral("Insert into smtpmailservers (")));
  EXPECT_TRUE(statements[0].contains(QStringLiteral(",id,")) || statements[0].contains(QStringLiteral("(id,")));
  EXPECT_EQ(statements[1],
            QStringLiteral("Update smtpmailservers set address=E'neu.example' where id=") + added->getIdAsString());
  EXPECT_EQ(statements[2], QStringLiteral("Delete from smtpmailservers where id=") + added->getIdAsString());
  EXPECT_EQ(servers(), QStringLiteral("12=alt.example"));
  ASSERT_TRUE(mHost.work->commit(false));
  EXPECT_EQ(servers(), QStringLiteral("12=alt.example"));

  mEditor->LB()->DeselectAllRows(true);
  mEditor->ActionBar_RemoveButtonPressed();
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message, QStringLiteral("Bitte einen Datensatz zum Löschen auswählen."));
  EXPECT_EQ(mEditor->LB()->ListCount(), 1);
}

// A password column paints "********" for any text, nothing for none, and is edited masked.
TEST_F(CC_ListboxTest, PasswordColumnsAreMaskedWhenShownAndEdited)
{
  mHost.headers = {QStringLiteral("Adresse"), QStringLiteral("Kennwort")};
  mHost.fields = {QStringLiteral("address"), QStringLiteral("username")};
  mHost.passwords = {1};
  mHost.initSql =
    QStringLiteral("Select address, username, 'smtpmailservers:' || id as model_id from smtpmailservers order by id");
  TestDatabase::instance().exec(QStringLiteral("insert into smtpmailservers (id, address) values (13, 'leer')"));
  open();
  mEditor->Init();
  ListboxModel& model = mEditor->LB()->rowsModel();
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("********"));
  EXPECT_EQ(model.index(1, 1).data().toString(), QString());
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("alt.example"));
  mEditor->LB()->EditCell(0, 1);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
}

// Without the right to change or create records of the table nothing is registered.
TEST_F(CC_ListboxTest, RefusedRightsRegisterNothing)
{
  IF_CurrentUser::Scoped refused{std::make_shared<NoRights>()};
  open();
  mEditor->Init();
  type(0, 0, QStringLiteral("abc"));
  mEditor->CreateAndDisplayNewRecord();
  EXPECT_TRUE(mHost.work->IsEmpty());
  EXPECT_EQ(mEditor->LB()->ListCount(), 1);
}
