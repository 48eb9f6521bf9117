// The record windows as logins with fewer rights than all: a read-only login and one that may
// change only what its person made, each logged in as the login dialog does it, each window
// opened the way the program opens a record. A table of windows × rights says what the user may
// type and what a save does; the server refuses what the window would, also when a change is
// pushed past the window's own check.
#include "FileReadBack.h"
#include "LoggedInWindows.h"
#include "ShownWindows.h"
#include "TemporaryHome.h"

#include "db/IF_CurrentUser.h"
#include "db/cModelIDSelection.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/company/winCompanyLayout.h"
#include "ui/windows/detail/winDetail.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/records/winContact.h"
#include "ui/windows/records/winEvent.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

using Kind = WindowLogins::Kind;

QString number(qint64 n) { return QString::number(n); }

// One kind of record window: how its record is made (by the given connection, so that the
// record is that login's own or another's), the text field its user types into and the column
// that keeps it.
struct RecordWindow
{
  const char* name;
  const char* table;
  std::function<qint64(PGconn*)> make;
  const char* field;
  const char* column;
  // How the user saves in the window; empty: Ctrl+S.
  std::function<void(winDetail*)> save;
  // What the user does before typing; empty: nothing.
  std::function<void(winDetail*)> prepare;
  // Whether the window shows unsaved changes (the time-tracking window has no Save item: it
  // saves with its own button).
  bool showsUnsaved = true;
};

qint64 made(PGconn* as, const QString& sql) { return sqlValue(as, sql).toLongLong(); }
// A name of its own for each record, so that no duplicate question comes between.
QString unique(const char* name)
{
  static int count = 0;
  return QString::fromUtf8(name) + QString::number(++count);
}

// The record windows of the program, with records whose text fields hold a name.
const std::vector<RecordWindow>& recordWindows()
{
  static const std::vector<RecordWindow> windows = {
    {"person",
     "personen",
     [](PGconn* as) {
       return made(
         as, "insert into personen (vorname, nachname) values ('Recht', '" + unique("Person") + "') returning id");
     },
     "TF_Nachname",
     "nachname",
     {}},
    {"company",
     "companies",
     [](PGconn* as) {
       return made(as, "with c as (insert into companies (name) values ('" + unique("Recht GmbH ") +
                         "') returning id), u as (insert into companyunits (name, type, companies_id, parent_id) "
                         "select 'Zentrale', 'Hauptstandort', id, 1 from c) select id from c");
     },
     "TF_Bezeichnung",
     "name",
     {}},
    {"contact",
     "contacts",
     [](PGconn* as) {
       const qint64 partner = made(
         as, "insert into personen (vorname, nachname) values ('Recht', '" + unique("Partner") + "') returning id");
       return made(as, "insert into contacts (to_table, personen_id, name, contacttype_id) values ('personen', " +
                         number(partner) + ", 'Recht Anruf', 1) returning id");
     },
     "TF_Betreff",
     "name",
     {}},
    {"event",
     "events",
     [](PGconn* as) {
       return made(as,
                   "insert into events (name, eventtype_id, location, starts_on_at, ends_on_at) values ('Recht "
                   "Termin', 2, 'Köln', '2026-03-10 10:00', '2026-03-10 12:00') returning id");
     },
     "TF_Name",
     "name",
     {}},
    {"clipping",
     "clippings",
     [](PGconn* as) {
       return made(as,
                   "insert into clippings (headline, erscheinungsdatum) values ('Recht Clip', '2026-03-12') "
                   "returning id");
     },
     "TF_Headline",
     "headline",
     {}},
    {"work unit", "workunits",
     [](PGconn* as) {
       const qint64 customer = made(
         as, "insert into companies (name, istkunde) values ('" + unique("Recht Kunde ") + "', true) returning id");
       const qint64 project = made(as,
                                   "insert into projects (name, parent_id, companies_id, status) values ('Recht "
                                   "Projekt', 1, " +
                                     number(customer) + ", 'läuft') returning id");
       return made(as,
                   "insert into workunits (start_ts, end_ts, num_minutes, projects_id, description) values "
                   "('2026-03-10 09:00', '2026-03-10 10:00', 60, " +
                     number(project) + ", 'Recht Arbeit') returning id");
     },
     "cmb_description", "description",
     [](winDetail* window) {
       if (auto* save = window->findChild<QPushButton*>(QStringLiteral("Pb_Save")); save && save->isEnabled())
         save->click();
     },
     // A booked time is changed by hand.
     [](winDetail* window) {
       if (auto* enter = window->findChild<QRadioButton*>(QStringLiteral("RB_Enter")); enter && enter->isEnabled())
         enter->click();
     },
     false},
    {"list",
     "verteiler",
     [](PGconn* as) {
       return made(as,
                   "insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('Recht Liste', 3, 1) "
                   "returning id");
     },
     "TF_Bezeichnung",
     "bezeichnung",
     {}},
    {"department",
     "ressorts",
     [](PGconn* as) {
       return made(as, "insert into ressorts (name, parent_id) values ('Recht Ressort', 1) returning id");
     },
     "TF_Bezeichnung",
     "name",
     {}},
    {"company type",
     "companytypes",
     [](PGconn* as) {
       return made(as, "insert into companytypes (name, parent_id) values ('Recht Typ', 1) returning id");
     },
     "TF_Bezeichnung",
     "name",
     {}},
  };
  return windows;
}

class WindowRights : public LoggedInWindows
{
protected:
  // The field the user types into: a line edit, a text area or an editable combo box's line.
  static QWidget* typedInto(winDetail* window, const char* name)
  {
    QWidget* field = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit())
      return box->lineEdit();
    return field;
  }
  static QString stored(const RecordWindow& kind, qint64 id)
  {
    return plainValue(QStringLiteral("select %1 from %2 where id = %3")
                        .arg(QLatin1String(kind.column), QLatin1String(kind.table))
                        .arg(id));
  }
};

}  // namespace

TEST_F(WindowRights, WhatAUserMayTypeAndWhatASaveDoesFollowTheLoginsRights)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  for (const RecordWindow& kind : recordWindows()) {
    for (const WindowLogins::RightsCase& right : WindowLogins::kRightsCases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + right.name);
      const qint64 id = kind.make(right.ownRecord ? ownLogin.get() : admin.get());
      const QString before = stored(kind, id);
      logIn(right.login);
      const QPointer<winDetail> window = open(kind.table, id);
      ASSERT_TRUE(window);
      if (kind.prepare)
        kind.prepare(window);
      QWidget* field = typedInto(window, kind.field);
      ASSERT_TRUE(field);
      EXPECT_EQ(field->isEnabled(), right.mayChange);
      EXPECT_EQ(window->UserMayUpdateModel(), right.mayChange);
      EXPECT_FALSE(window->hasUnsavedChanges());

      // The user types at the end of the name and saves.
      field->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      QTest::keyClick(field, Qt::Key_End);
      QTest::keyClicks(field, QStringLiteral("X"));
      EXPECT_EQ(window->hasUnsavedChanges(), right.mayChange && kind.showsUnsaved);
      if (kind.save)
        kind.save(window);
      else
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
      QCoreApplication::processEvents();
      EXPECT_EQ(stored(kind, id), right.mayChange ? before + "X" : before);

      // Pushed past the window's check, the change is refused by the server, in German.
      if (!right.mayChange && window) {
        ModelBinding* binding = BoundControls::Of(window->findChild<QWidget*>(QString::fromLatin1(kind.field)));
        const std::shared_ptr<cModel> record = binding ? binding->getModel() : nullptr;
        const cModelProperty* property = binding ? binding->ModelProperty() : nullptr;
        if (record && property) {
          ASSERT_TRUE(property->SetValue(*record, QStringLiteral("Erzwungen")));
          window->UnitOfWork()->registerAsDirty(record);
          QString refusal;
          try {
            EXPECT_FALSE(window->Save());
          } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
          }
          EXPECT_FALSE(refusal.isEmpty()) << "the server refuses";
          EXPECT_FALSE(refusal.contains("permission denied")) << refusal.toStdString();
          EXPECT_EQ(stored(kind, id), before);
        }
      }
      if (window) {
        ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
        window->close();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Participants change the event: a login that may not change it adds none, by no way the
// window offers.
TEST_F(WindowRights, NoParticipantIsAddedToAnEventTheLoginMayNotChange)
{
  const qint64 id = made(TestDatabase::instance().connect().get(),
                         "insert into events (name, eventtype_id, location, starts_on_at, ends_on_at) values ('Fremder "
                         "Termin', 2, 'Bonn', '2026-04-01 10:00', '2026-04-01 11:00') returning id");
  const qint64 guest =
    made(TestDatabase::instance().connect().get(),
         "insert into personen (vorname, nachname) values ('Gast', '" + unique("Geladen") + "') returning id");
  int asked = 0;
  winEvent::setParticipantPicker([&](QWidget*, bool, bool) -> std::optional<cModelIDSelection> {
    ++asked;
    cModelIDSelection chosen;
    chosen.AddModelId(cModelID(cTable(QStringLiteral("personen")), guest));
    return chosen;
  });
  for (const Kind login : {Kind::ReadOnly, Kind::OwnRecordsOnly}) {
    SCOPED_TRACE(login == Kind::ReadOnly ? "read only" : "own records only");
    logIn(login);
    auto* window = qobject_cast<winEvent*>(open("events", id));
    ASSERT_TRUE(window);
    const int rows = window->LB_Participants()->ListCount();
    EXPECT_FALSE(window->AB_Participants()->isEnabled());
    // Ctrl+N adds one participant where the user may.
    QTest::keyClick(window->LB_Participants(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0) << "no picker is offered";
    EXPECT_EQ(window->LB_Participants()->ListCount(), rows);
    EXPECT_TRUE(window->UnitOfWork()->IsEmpty());
    EXPECT_FALSE(window->hasUnsavedChanges());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(plainValue("select count(*) from events_personen where events_id = " + number(id)), "0");

  // Where the user may change the event, the same key offers the picker.
  logIn(Kind::AllRights);
  auto* window = qobject_cast<winEvent*>(open("events", id));
  ASSERT_TRUE(window);
  QTest::keyClick(window->LB_Participants(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window->hasUnsavedChanges());
  winEvent::setParticipantPicker({});
}

// A customer's project is its creator's: a login that may change only its own records renames
// none of another's on the projects page of its own customer, and the server would not either.
TEST_F(WindowRights, AProjectOfAnotherIsNotRenamedOnTheOwnCustomersPage)
{
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  const qint64 customer =
    made(ownLogin.get(), "with c as (insert into companies (name, istkunde) values ('" + unique("Eigenkunde ") +
                           "', true) returning id), u as (insert into companyunits (name, type, companies_id, "
                           "parent_id) select 'Zentrale', 'Hauptstandort', id, 1 from c) select id from c");
  const qint64 project =
    made(TestDatabase::instance().connect().get(),
         "insert into projects (name, parent_id, companies_id, status) values ('Fremdprojekt', 1, " + number(customer) +
           ", 'läuft') returning id");
  logIn(Kind::OwnRecordsOnly);
  auto* window = qobject_cast<winCompany*>(open("companies", customer));
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->UserMayUpdateModel()) << "the company is the login's own";
  window->Tb_main()->setCurrentIndex(winCompanyLayout::Projekte);
  QCoreApplication::processEvents();
  cModelIDListbox* projects = window->LB_projects();
  const int row = projects->getRowForModelId(cModelID(cTable(QStringLiteral("projects")), project));
  ASSERT_GE(row, 0);

  // The user edits the name in place and leaves the cell.
  projects->setFocus();
  projects->setListIndex(row);
  QTest::keyClick(projects, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
  QTest::keyClicks(editor, QStringLiteral("Umbenannt"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_TRUE(ui->messages().back().message.contains("fehlen Ihnen die nötigen Rechte"))
    << ui->messages().back().message.toStdString();
  EXPECT_TRUE(window->UnitOfWork()->OtherSQLCommands().isEmpty()) << "no rename queued";
  window->Save();
  EXPECT_EQ(plainValue("select name from projects where id = " + number(project)), "Fremdprojekt");
  // Nor with psql.
  const SqlOutcome renamed =
    trySql(ownLogin.get(), "update projects set name = 'Umbenannt' where id = " + number(project));
  EXPECT_TRUE(!renamed.sqlState.isEmpty() || renamed.affected == "0");
  EXPECT_EQ(plainValue("select name from projects where id = " + number(project)), "Fremdprojekt");
}

// Serial letters from the main window's list as the logins with fewer rights: reading is all the
// letters need, so each login gets its request read and checked beside the windows on its own
// connection (more recipients than one batch, another's and its own), is asked about the one
// without an address, and gets one letter to each of the others. Only a login that may make
// contacts is asked for contact-history entries, and it stores them from the batch window; a
// read-only login is not asked, and its merge ends all the same (the next request is no refusal).
TEST_F(WindowRights, SerialLettersFromTheMainWindowAsLoginsWithFewerRights)
{
  const TemporaryHome home;
  ASSERT_TRUE(home.isValid());
  const QString templatePath = home.filePath("Rundbrief.docx");
  runPythonJson(
    "import sys, docx\nd = docx.Document()\nd.add_paragraph('\\u00abAnschrift\\u00bb')\n"
    "d.add_paragraph('\\u00abBriefanrede\\u00bb,')\nd.save(sys.argv[1])\nprint('[]')\n",
    {templatePath});

  const PgConnPtr admin = TestDatabase::instance().connect();
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  const auto person = [&](PGconn* as, int k) {
    const qint64 address = made(as, "insert into hausadressen (street, plz, city) values ('Rechtweg " + number(k) +
                                      "', '50667', 'Köln') returning id");
    return made(as,
                "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, hausadressen_id, "
                "adressenprefmodes_id) values ('Brief', '" +
                  unique("Empfänger") + "', 'Frau', 'Liebe Leserin', " + number(address) + ", 2) returning id");
  };
  QStringList rows;
  for (int k = 0; k < 110; ++k)
    rows << "personen:" + number(person(k % 10 == 0 ? ownLogin.get() : admin.get(), k));
  rows << "personen:" + number(made(admin.get(), "insert into personen (vorname, nachname) values ('Ohne', '" +
                                                   unique("Anschrift") + "') returning id"));
  const QString contacts = "select count(*) from contacts where contacttype_id = 7 and name = 'Serienbrief Rundbrief'";
  const QString before = plainValue(contacts);

  for (const Kind login : {Kind::ReadOnly, Kind::OwnRecordsOnly}) {
    const bool readOnly = login == Kind::ReadOnly;
    SCOPED_TRACE(readOnly ? "read only" : "own records only");
    logIn(login);
    winMain* window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    window->Tree().setStatementRunner([](const QString&) {});
    ASSERT_TRUE(
      QTest::qWaitFor([&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->Tree().IsLoading(); }, 10000));
    fillRecordRows(window->LBData, rows);
    QList<int> all;
    for (int row = 0; row < rows.size(); ++row)
      all << row;
    selectRows(window->LBData, all);

    const std::size_t asked = ui->confirmations().size();
    const std::size_t shown = ui->progressRecords().size();
    ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);  // weiter ohne die
    ui->answerFile(templatePath);
    if (!readOnly)
      ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);  // Erstellen
    window->Toolbar()->findChild<QAction*>(QStringLiteral("letter"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return cMailMergeTask::Running() == nullptr; }, 60000));
    ASSERT_EQ(ui->confirmations().size(), asked + (readOnly ? 1 : 2)) << ui->transcript().join('\n').toStdString();
    EXPECT_EQ(ui->confirmations()[asked].message, "1 der ausgewählten Empfänger hat keine gültige Anschrift.");
    if (!readOnly) {
      EXPECT_EQ(ui->confirmations()[asked + 1].message,
                "Sollen für die 110 Empfänger Einträge in der Kontakthistorie generiert werden?");
    }
    ASSERT_GT(ui->progressRecords().size(), shown);
    EXPECT_EQ(ui->progressRecords()[shown].request.text, "Lade Empfänger");
    EXPECT_TRUE(ui->progressRecords()[shown].texts.contains("Prüfe Anschriften"));
    const QString folder = home.filePath("Desktop/Rundbrief");
    EXPECT_EQ(QDir(folder).entryList({"*.docx"}, QDir::Files).size(), 110);
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // The batch of contacts the answer opened, saved.
    const QList<winContact*> batches = ShownWindows<winContact>();
    ASSERT_EQ(batches.size(), readOnly ? 0 : 1);
    if (!readOnly) {
      EXPECT_TRUE(batches.front()->Save());
    }
    EXPECT_EQ(plainValue(contacts).toLongLong(), before.toLongLong() + (readOnly ? 0 : 110));
    closeRecordWindows(*ui);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
