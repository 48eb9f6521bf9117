// The job dates dialog in real widgets: what it shows, what closing it registers in the unit of
// work, and that the registered statement writes the job's row on the server.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/jobs/cJob.h"
#include "model/jobs/gui/winJob.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

QString number(qint64 n) { return QString::number(n); }

// A job of Anna Muster from 1 March to 31 December 2024 with the note "alt".
class winJobTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    const QString company = plainValue("insert into companies (name) values ('Datum AG') returning id");
    const QString unit = plainValue(
      "insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " + company +
      ", 1) returning id");
    const QString person =
      plainValue("insert into personen (vorname, nachname) values ('Anna', 'Muster') returning id");
    gJobId = plainValue("insert into jobs (personen_id, companyunits_id, startdate, enddate, notiz) values (" + person +
                        ", " + unit + ", '2024-03-01', '2024-12-31', 'alt') returning id")
               .toLongLong();
    winJob::Install();
  }
  static void TearDownTestSuite() { cJob::setHistoryDialogOpener({}); }

  void SetUp() override
  {
    TestDatabase::instance().exec(
      "update jobs set startdate='2024-03-01', enddate='2024-12-31', notiz='alt' where id=" + number(gJobId));
    mJob = cJob::NewInstance(cID(gJobId, false));
    ASSERT_NE(mJob, nullptr);
    mUnitOfWork = cUnitOfWork::New();
  }

  // Opens the dialog for the job; edit runs on the shown window, which is then closed.
  void showAndClose(const std::function<void(winJob&)>& edit, bool editable = true)
  {
    ModalDialogDriver::answerNext([edit](QWidget* dialog) {
      auto* window = qobject_cast<winJob*>(dialog);
      ASSERT_NE(window, nullptr);
      edit(*window);
      window->close();
    });
    mJob->ShowHistory(mUnitOfWork, editable);
  }

  QString statement(const QString& assignments) const
  {
    return "Update jobs set " + assignments + " where id=" + number(gJobId);
  }

  static inline qint64 gJobId = 0;
  std::shared_ptr<cJob> mJob;
  std::shared_ptr<cUnitOfWork> mUnitOfWork;
};

}  // namespace

TEST_F(winJobTest, ShowsTheJobsDatesAndNote)
{
  showAndClose([](winJob& window) {
    EXPECT_EQ(window.windowTitle(), "Statusdetails");
    EXPECT_EQ(window.TF_JobStart->text(), "01.03.2024");
    EXPECT_EQ(window.TF_JobEnde->text(), "31.12.2024");
    EXPECT_EQ(window.TF_Notiz->toPlainText(), "alt");
    EXPECT_EQ(window.focusWidget(), window.TF_JobStart);
    EXPECT_EQ(window.TF_JobStart->placeholderText(), "00.00.0000");
  });
  EXPECT_TRUE(mUnitOfWork->IsEmpty());

  // A job without dates shows empty fields; typing takes only what a date can hold.
  mJob->setStartdate(std::nullopt);
  mJob->setEnddate(std::nullopt);
  showAndClose([](winJob& window) {
    EXPECT_TRUE(window.TF_JobStart->text().isEmpty());
    EXPECT_TRUE(window.TF_JobEnde->text().isEmpty());
    QTest::keyClicks(window.TF_JobEnde, "1x.2.2025!9");
    EXPECT_EQ(window.TF_JobEnde->text(), "1.2.2025");
  });
  EXPECT_EQ(mUnitOfWork->OtherSQLCommands(), QStringList{statement("enddate='2025-02-01'::date")});
  EXPECT_EQ(mJob->Enddate(), QDate(2025, 2, 1));
}

TEST_F(winJobTest, ClosingRegistersOneStatementOfWhatChanged)
{
  struct Case
  {
    const char* name;
    std::function<void(winJob&)> edit;
    QString assignments;  // empty: nothing registered
  };
  const auto type = [](QLineEdit* field, const char* text) { field->setText(QString::fromUtf8(text)); };
  const Case cases[] = {
    {"no edit", [](winJob&) {}, {}},
    {"the stored days in another form",
     [&](winJob& w) {
       type(w.TF_JobStart, "1.3.2024");
       type(w.TF_JobEnde, " 31.12.2024");
     },
     {}},
    {"end date cleared", [&](winJob& w) { type(w.TF_JobEnde, ""); }, "enddate=NULL"},
    {"all three",
     [&](winJob& w) {
       type(w.TF_JobStart, "02.03.2024");
       type(w.TF_JobEnde, "30.12.2024");
       w.TF_Notiz->setPlainText("neu");
     },
     "startdate='2024-03-02'::date,enddate='2024-12-30'::date,notiz=E'neu'"},
    {"note emptied", [](winJob& w) { w.TF_Notiz->clear(); }, "notiz=NULL"},
    {"note with a quote and a line break", [](winJob& w) { w.TF_Notiz->setPlainText("Chef's\nBüro"); },
     "notiz=E'Chef''s\\nBüro'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    showAndClose(c.edit);
    EXPECT_EQ(mUnitOfWork->OtherSQLCommands(),
              c.assignments.isEmpty() ? QStringList() : QStringList{statement(c.assignments)});
  }

  // An unreadable text where no date was stored is no change.
  SetUp();
  mJob->setStartdate(std::nullopt);
  showAndClose([&](winJob& w) { type(w.TF_JobStart, "00.00.0000"); });
  EXPECT_TRUE(mUnitOfWork->IsEmpty());
}

// A stored date overtyped with one that cannot be read is never cleared by the close: the dialog
// says why and stays; Escape then leaves the job as it was.
TEST_F(winJobTest, AnUnreadableDateKeepsTheDialogOpenAndClearsNothing)
{
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi{ui};
  bool stayed = false;
  QString kept;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* window = qobject_cast<winJob*>(dialog);
    ASSERT_NE(window, nullptr);
    // The shortcut reaches only the active window, which a loaded machine may not have made it yet.
    QApplication::setActiveWindow(window);
    window->TF_JobStart->setFocus();
    window->TF_JobStart->selectAll();
    QTest::keyClicks(window->TF_JobStart, QStringLiteral("31.02.2024"));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    stayed = window->isVisible();
    kept = window->TF_JobStart->text();
    QTest::keyClick(window->TF_JobStart, Qt::Key_Escape);
  });
  mJob->ShowHistory(mUnitOfWork, true);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(kept, "31.02.2024");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages().front().message,
            "Bitte korrigieren Sie das Feld „Beginn“: „31.02.2024“ ist kein gültiges "
            "Datum. Bitte geben Sie es als TT.MM.JJJJ ein.");
  EXPECT_TRUE(mUnitOfWork->IsEmpty());
  EXPECT_EQ(winJob::DateText(*mJob->Startdate()), "01.03.2024");
}

// Escape leaves the job as it was, from a date field as from the note.
TEST_F(winJobTest, EscapeDropsTheEdits)
{
  for (const bool fromNote : {false, true}) {
    SCOPED_TRACE(fromNote ? "from the note" : "from a date field");
    SetUp();
    ModalDialogDriver::answerNext([fromNote](QWidget* dialog) {
      auto* window = qobject_cast<winJob*>(dialog);
      ASSERT_NE(window, nullptr);
      window->TF_JobEnde->setText("30.12.2024");
      window->TF_Notiz->setPlainText("neu");
      QWidget* focused = fromNote ? static_cast<QWidget*>(window->TF_Notiz) : window->TF_JobEnde;
      focused->setFocus();
      QTest::keyClick(focused, Qt::Key_Escape);
    });
    mJob->ShowHistory(mUnitOfWork, true);
    EXPECT_TRUE(mUnitOfWork->IsEmpty());
    EXPECT_EQ(winJob::DateText(*mJob->Enddate()), "31.12.2024");
  }
}

TEST_F(winJobTest, ReadOnlyFieldsRegisterNothing)
{
  showAndClose(
    [](winJob& window) {
      EXPECT_FALSE(window.TF_JobStart->isEnabled());
      EXPECT_FALSE(window.TF_JobEnde->isEnabled());
      EXPECT_FALSE(window.TF_Notiz->isEnabled());
    },
    false);
  EXPECT_TRUE(mUnitOfWork->IsEmpty());
}

TEST_F(winJobTest, WithoutAUnitOfWorkNothingIsShown)
{
  winJob window;
  try {
    window.init(mJob, nullptr, true);
    ADD_FAILURE() << "no failure";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), "UOW isa cUnitOfWork asserted to be true, but turned out to be false.");
  }
  EXPECT_FALSE(window.isVisible());
}

TEST_F(winJobTest, TextsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    showAndClose([](winJob& window) { UncutText::expectUncut(&window, QStringLiteral("winJob")); });
  }
}

// The window the job was asked from closes while the dialog runs (a quit from another window):
// the dialog goes with it, and its edits count as cancelled.
TEST_F(winJobTest, AWindowClosedMeanwhileTakesTheDialogAndItsEdits)
{
  QPointer<QWidget> parent = new QWidget;
  parent->setAttribute(Qt::WA_DeleteOnClose);
  auto* field = new QLineEdit(parent);
  parent->show();
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* window = qobject_cast<winJob*>(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), parent.data());
    window->TF_Notiz->setPlainText("neu");
    parent->close();
  });
  winJob::Show(mJob, mUnitOfWork, true, field);
  EXPECT_FALSE(parent);
  EXPECT_TRUE(mUnitOfWork->IsEmpty());
  EXPECT_EQ(mJob->Notiz(), "alt");
}

TEST_F(winJobTest, TheCommittedEditsAreTheJobsRow)
{
  showAndClose([](winJob& window) {
    window.TF_JobEnde->clear();
    window.TF_JobStart->setText("15.4.2024");
    window.TF_Notiz->setPlainText("Chef's\nBüro");
  });
  EXPECT_EQ(mJob->Startdate(), QDate(2024, 4, 15));
  EXPECT_EQ(mJob->Enddate(), std::nullopt);
  EXPECT_EQ(mJob->Notiz(), "Chef's\nBüro");
  ASSERT_TRUE(mUnitOfWork->commit(false));
  EXPECT_EQ(plainValue("select concat_ws('|', startdate, coalesce(enddate::text, 'leer'), notiz) from jobs where id=" +
                       number(gJobId)),
            "2024-04-15|leer|Chef's\nBüro");
  // Shown again, the stored values come back.
  const auto reloaded = cJob::NewInstance(cID(gJobId, false));
  EXPECT_EQ(reloaded->Startdate(), QDate(2024, 4, 15));
  EXPECT_EQ(reloaded->Enddate(), std::nullopt);
}
