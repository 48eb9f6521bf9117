// The import as a user runs it against a running server with the demonstration records: a
// workbook written by openpyxl loaded into the import window on the screen, its header row
// removed, four columns assigned by dropping labels, and "Importieren"; a press office's list of
// 20 000 rows; then a vCard file imported, and the demonstration list "Presse Rheinland" written
// as vCards, read back by vobject and imported again without a new person, and exported into the
// address book through its group dialog and read back into an import window. Runs on the test
// server of scripts/test, in a database of its own with the demonstration records loaded, as a
// login of a user with every right; or, when RELAVO_E2E_PGHOST, RELAVO_E2E_PGPORT, RELAVO_E2E_USER
// and RELAVO_E2E_PASSWORD name a server and a login of a user (database "relavo"), there, as on
// the local demonstration database of scripts/run. Pictures of the windows (and the text of the
// press office's import message) go to RELAVO_E2E_SHOTS when set.
#include "FileReadBack.h"
#include "ImportNow.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cModelIDSelection.h"
#include "db/cPGDatabase.h"
#include "foundation/UserInterfaceService.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/vcard/cvCardImport.h"
#include "model/vcard/cvCardSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/VCardFolderAddressBook.h"
#include "platform/gui/PointerPosition.h"
#include "tools/addressbook/gui/AddressBookExport.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
#include "tools/import/ImportConfiguration.h"
#include "tools/import/gui/winImport.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cListbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Import-Ende-1");

class ImportEndToEnd : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The program reads dates and numbers German whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DB::reset();
    const QString host = qEnvironmentVariable("RELAVO_E2E_PGHOST");
    if (host.isEmpty()) {
      TestDatabase& db = TestDatabase::instance();
      db.loadDemo();
      static const QString login = [&db] {
        const QString role = db.createLoginRole("Erika Ende", kPassword, {"relavo_users"});
        db.grantEveryRight(role);
        return role;
      }();
      db.pointDBModule(login, kPassword);
      return;
    }
    DB::setHost(host);
    DB::setPort(qEnvironmentVariableIntValue("RELAVO_E2E_PGPORT"));
    DB::setDatabaseName(QStringLiteral("relavo"));
    DB::setUserName(qEnvironmentVariable("RELAVO_E2E_USER"));
    DB::setPassword(qEnvironmentVariable("RELAVO_E2E_PASSWORD"));
  }
  void TearDown() override
  {
    DB::reset();
    QLocale::setDefault(mLocale);
  }

  void shot(QWidget& window, const QString& name)
  {
    const QString folder = qEnvironmentVariable("RELAVO_E2E_SHOTS");
    if (!folder.isEmpty())
      window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
  }

  // The workbook opened in a new import window through its toolbar, and its heading row taken
  // away with the remove key, as a user does: rows are left.
  void openWithoutHeadingRow(const QString& path, int rows, winImport*& window)
  {
    window = new winImport;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    mUi->answerFile(path);
    window->TB_Import1->ItemNamed(QStringLiteral("TI_openImportfile"))->trigger();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !window->IsLoading(); }, 120000));
    cModelIDListbox& grid = *window->LB_Importdata;
    ASSERT_EQ(grid.ListCount(), rows + 1);
    grid.setFocus();
    grid.setSelected(0, true);
    QTest::keyClick(&grid, Qt::Key_Delete);
    ASSERT_EQ(grid.ListCount(), rows);
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScoped{mUi};
  QTemporaryDir mDir;
  QLocale mLocale;
};

}  // namespace

TEST_F(ImportEndToEnd, WorkbookIntoTheDatabase)
{
  const QString path = mDir.filePath(QStringLiteral("Kontakte.xlsx"));
  runPythonJson(QStringLiteral("import sys, openpyxl\n"
                               "wb = openpyxl.Workbook()\n"
                               "ws = wb.active\n"
                               "ws.append(['Vorname', 'Nachname', 'Firma', 'E-Mail'])\n"
                               "ws.append(['Erika', 'Excel', 'Tabellenblatt Verlag', 'erika@tabellenblatt.example'])\n"
                               "ws.append(['Emil', 'Excel', 'Tabellenblatt Verlag', 'emil@tabellenblatt.example'])\n"
                               "ws.append(['Elke', 'Excel', 'Zellen & Co', 'Elke Excel <elke@zellen.example>'])\n"
                               "wb.save(sys.argv[1])\n"
                               "print('[]')\n"),
                {path});
  winImport* window = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithoutHeadingRow(path, 3, window));
  cModelIDListbox& grid = *window->LB_Importdata;

  // Each label dropped over its column.
  const QStringList labels = {"Vorname", "Nachname", "Name (Firma)", "E-Mail (privat)"};
  QWidget* viewport = grid.viewport();
  int left = 0;
  for (int column = 0; column < 4; ++column) {
    const QPoint at(left + grid.WidthActual(column) / 2, 5);
    left += grid.WidthActual(column);
    PointerPosition::Scoped pointer{std::make_shared<FixedPointerPosition>(viewport->mapToGlobal(at))};
    QMimeData data;
    data.setText(labels[column]);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
  }
  for (int column = 0; column < 4; ++column)
    EXPECT_EQ(grid.Heading(column), labels[column]);
  QTest::qWait(300);
  shot(*window, QStringLiteral("import-assigned"));

  ASSERT_TRUE(ImportNow(*window, *mUi));
  ASSERT_EQ(messages().size(), 1);
  // Run again on the same server, the persons are found: said so, not made twice.
  EXPECT_TRUE(messages()[0].startsWith("Der Import wurde erfolgreich abgeschlossen.\n3 von 3 Zeilen importiert: "))
    << messages()[0].toStdString();
  shot(*window, QStringLiteral("import-done"));
  window->close();
}

// A press office's own list of 20 000 rows: 300 companies whose rows mostly name a department or
// a site, reach figures with German thousands separators (blanks, no-break and narrow no-break
// spaces, points), birthdays as dates and as text, and five demonstration persons found by their
// e-mail address who get a job at a new company. Loaded into the window, the columns assigned by a
// configuration file, "Importieren". Read back on a connection of the same login: every job of the
// rows has its row's address to write to, every reach is whole, and the message names each new job
// of a person found.
TEST_F(ImportEndToEnd, APressOfficesTwentyThousandRows)
{
  const QString path = mDir.filePath(QStringLiteral("Presseverteiler.xlsx"));
  runPythonJson(QStringLiteral(R"(
import datetime, sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Vorname', 'Nachname', 'Anrede', 'E-Mail', 'Firma', 'Abteilung', 'Straße', 'PLZ', 'Ort', 'Reichweite',
           'Auflage', 'Geburtstag'])
demo = [('Jürgen', 'Bäcker', 'juergen.baecker@example.org'), ('Özlem', 'Yıldız', 'oezlem.yildiz@example.com'),
        ('Grete', 'Weiß', 'grete.weiss@example.net'), ('Zoë', 'Dąbrowska', 'zoe.dabrowska@example.org'),
        ('Demo', 'Demo', 'demo@relavo.example.org')]
for first, last, mail in demo:
    ws.append([first, last, '', mail, 'Technik Heute', 'Sportredaktion', 'Rotebühlplatz 1', '70178', 'Stuttgart',
               '12 000', None, None])
firsts = ['Jürgen', 'Änne', 'Björn', 'Sören', 'Grete', 'Heinz-Günter', 'Lukas', 'Zoë', 'Maximilian', 'Käthe',
          'Jörg', 'Ursula', 'Gökhan', 'Anneliese', 'Bernd', 'Franziska', 'Günther', 'Hannelore', 'Ingeborg', 'Klaus',
          'Liselotte', 'Marlies', 'Norbert', 'Otto', 'Petra', 'Rüdiger', 'Sabine', 'Thorsten', 'Uwe', 'Waltraud',
          'Xaver', 'Yvonne', 'Zacharias', 'Agnes', 'Bärbel', 'Cäcilie', 'Detlef', 'Elfriede', 'Friedrich', 'Gisela',
          'Hubert', 'Irmgard', 'Joachim', 'Konstanze', 'Ludwig', 'Magdalena', 'Nikolaus', 'Ottilie', 'Quirin', 'Roswitha']
bases = ['müller', 'schröder', 'weiß', 'groß', 'straße', 'bäcker', 'köhler', 'mößner', 'jäger', 'fürst',
         'hölzl', 'brückner', 'dürr', 'käfer', 'löwe', 'näher', 'röhrig', 'süß', 'töpfer', 'wölfl']
prefixes = ['', 'Ober', 'Unter', 'Groß', 'Klein', 'Neu', 'Alt', 'Hoch', 'Nieder', 'Mittel', 'Süd', 'Nord', 'Ost',
            'West', 'Vorder', 'Hinter', 'Schön', 'Rot', 'Grün', 'Weiß']
lasts = [(p + b) if p else b.capitalize() for p in prefixes for b in bases]
cities = ['Köln', 'München', 'Düsseldorf', 'Lübeck', 'Würzburg', 'Göttingen', 'Saarbrücken', 'Fürth', 'Gießen',
          'Tübingen']
units = ['Sportredaktion', 'Lokales', 'Politik', 'Kultur', 'Standort Nord', '', '', 'Wirtschaft', 'Feuilleton', '']
marks = [' ', '\u00a0', '\u202f', '.']
for i in range(20000 - len(demo)):
    k = i % 300
    unit = units[(i // 300) % len(units)]
    site = unit == 'Standort Nord'
    street = ('Nordring %d' % (k + 1)) if site else ('Hauptstraße %d' % (k + 1))
    plz = '%05d' % (10000 + (k * 7 + (500 if site else 0)) % 89999)
    reach = '%d%s000' % (k + 12, marks[i % len(marks)])
    birthday = None
    if i % 3 == 0:
        birthday = datetime.date(1950 + i % 50, 1 + i % 12, 1 + i % 28)
    elif i % 3 == 1:
        birthday = '%02d.%02d.%d' % (1 + i % 28, 1 + i % 12, 1950 + i % 50)
    ws.append([firsts[i % 50], lasts[(i // 50) % len(lasts)], 'Frau' if i % 2 else 'Herrn', '',
               'Presse %03d Verlag' % k, unit, street, plz, cities[k % len(cities)], reach, 1000 + k, birthday])
wb.save(sys.argv[1])
print('[]')
)"),
                {path});
  const QString configuration = mDir.filePath(QStringLiteral("Presseverteiler.xml"));
  ASSERT_TRUE(ImportConfiguration::Save(
    configuration,
    {"Vorname", "Nachname", "Anrede_adresse", "E-Mail (privat)", "Name (Firma)", "Name d. Abteilung/Standorts",
     "Straße (Firma)", "Plz (Firma)", "Ort (Firma)", "Reichweite (Firma)", "Auflage (Firma)", "Geburtsdatum"}));

  // Read back on a session of the same login, apart from the window's.
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  session->connect();
  const auto value = [&session](const QString& sql) {
    return session->withConnection([&sql](PGconn* conn) {
      const PgResultPtr result(PQexec(conn, sql.toUtf8().constData()));
      return PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1
               ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0))
               : QString::fromUtf8(PQresultErrorMessage(result.get()));
    });
  };
  // Which of the five had that job before (a second run on the same server).
  const QString hadJob = value(QStringLiteral(
    "select count(*) from vw_jobs_masked j join companyunits u on u.id = j.companyunits_id join companies c on c.id = "
    "u.companies_id where c.name = 'Technik Heute' and u.name = 'Sportredaktion' and j.personen_id between 5001 "
    "and 5010"));

  winImport* window = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithoutHeadingRow(path, 20000, window));
  cModelIDListbox& grid = *window->LB_Importdata;
  mUi->answerFile(configuration);
  window->TB_Import1_DropDownMenuAction(QStringLiteral("Konfiguration laden"));
  EXPECT_EQ(grid.Heading(9), "Reichweite (Firma)");

  ASSERT_TRUE(ImportNow(*window, *mUi, 600000));
  ASSERT_EQ(messages().size(), 1);
  const QString message = messages()[0];
  shot(*window, QStringLiteral("import-press-office"));
  if (const QString folder = qEnvironmentVariable("RELAVO_E2E_SHOTS"); !folder.isEmpty()) {
    QFile text(folder + QStringLiteral("/import-press-office.txt"));
    if (text.open(QIODevice::WriteOnly))
      text.write(message.toUtf8());
  }
  window->close();

  EXPECT_TRUE(message.contains("20000 von 20000 Zeilen importiert")) << message.toStdString();
  if (hadJob == "0") {
    for (const char* name : {"Jürgen Bäcker", "Özlem Yıldız", "Grete Weiß", "Zoë Dąbrowska", "Demo Demo"})
      EXPECT_TRUE(message.contains(QStringLiteral("Vorhandene Person „%1“ gefunden (gleiche E-Mail-Adresse); Job bei "
                                                  "„Technik Heute“ (Sportredaktion) angelegt")
                                     .arg(QString::fromUtf8(name))))
        << name << "\n"
        << message.toStdString();
  }
  // Every job of the rows has an address to write to: its unit's house address, whole.
  EXPECT_EQ(
    value(QStringLiteral(
      "select count(*) || ' ' || count(*) filter (where coalesce(a.street, '') = '' or coalesce(a.plz, '') = "
      "'' or coalesce(a.city, '') = '' or u.hausadressen_id = 1) from vw_jobs_masked j join companyunits u on u.id "
      "= j.companyunits_id join companies c on c.id = u.companies_id left join vw_hausadressen_detail a on a.id = "
      "u.hausadressen_id where c.name like 'Presse ___ Verlag' or c.name = 'Technik Heute'")),
    "20000 0");
  // The reach read whole, whichever separator the rows wrote.
  EXPECT_EQ(value(QStringLiteral("select count(*) || ' ' || count(*) filter (where reichweite = (substr(name, 8, "
                                 "3)::integer + 12) * 1000) from companies where name like 'Presse ___ Verlag'")),
            "300 300");
  EXPECT_EQ(value(QStringLiteral("select reichweite from companies where name = 'Presse 000 Verlag'")), "12000");
  EXPECT_EQ(
    value(QStringLiteral(
      "select count(*) from vw_personen_masked p where p.birthdate is not null and "
      "exists (select 1 from vw_jobs_masked j join companyunits u on u.id = j.companyunits_id join companies c on "
      "c.id = u.companies_id where j.personen_id = p.id and c.name like 'Presse ___ "
      "Verlag')")),
    "13330");
}

TEST_F(ImportEndToEnd, vCardFileIntoTheDatabase)
{
  const QString path = mDir.filePath(QStringLiteral("Karte.vcf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vcard;Vera;;;\r\nFN:Vera Vcard\r\nORG:Kartenhaus Medien\r\n"
    "TITLE:Redakteurin\r\nEMAIL;TYPE=INTERNET,WORK:vera@kartenhaus.example\r\nTEL;TYPE=CELL:0171 1234\r\n"
    "END:VCARD\r\n");
  file.close();
  const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
  EXPECT_EQ(outcome.sent, 1);
  EXPECT_EQ(outcome.message,
            "Der vCard-Eintrag wurde importiert.\n1 Person neu angelegt, 0 schon vorhanden.\n"
            "Eintrag 1 (Vera Vcard): Ohne Anrede und Briefanrede: Zum Vornamen „Vera“ ist keine Anrede bekannt.");
}

TEST_F(ImportEndToEnd, ListWrittenAsvCardsAndImportedAgain)
{
  // The members of "Presse Rheinland" in the demonstration data: a person of its own and two jobs,
  // one of them through its sub-list "Lokalredaktionen".
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(5003, false)));
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  ids.AddModelId(cModelID("jobs", cID(5004, false)));
  const cvCardSelection cards =
    cvCardSelection::NewInstance(*cContactPartnerSelection::NewInstanceForModelIDSelection(ids), nullptr);
  ASSERT_EQ(cards.Count(), 3);
  const QString path = mDir.filePath(QStringLiteral("Presse Rheinland.vcf"));
  QString error;
  ASSERT_TRUE(cards.WriteToFile(path, &error)) << error.toStdString();
  const QJsonArray read = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
print(json.dumps([c.n.value.given + ' ' + c.n.value.family
                  for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read())]))
)"),
                                        {path})
                            .array();
  ASSERT_EQ(read.size(), 3);
  for (const auto& name : read)
    EXPECT_GT(name.toString().trimmed().size(), 3) << name.toString().toStdString();

  const cvCardImport::Outcome outcome = cvCardImport::Import({path}, nullptr);
  EXPECT_EQ(outcome.sent, 3);
}

TEST_F(ImportEndToEnd, ListExportedIntoTheAddressBookAndImported)
{
  // "Kontakte" for the members of "Presse Rheinland": the group dialog on the screen, a new group
  // "Presse", the cards in a folder of their own; exported again, no card is added; the folder
  // then imported into an import window.
  const QString folder = mDir.filePath(QStringLiteral("Adressbuch"));
  AddressBookStore::Scoped store(std::make_shared<VCardFolderAddressBook>(folder));
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(5003, false)));
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  ids.AddModelId(cModelID("jobs", cID(5004, false)));
  const auto recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  for (const QString& name : {QStringLiteral("Presse"), QString()}) {
    ModalDialogDriver::answerNext([this, name](QWidget* shown) {
      auto* dialog = qobject_cast<winAddressBookGroupSelect*>(shown);
      ASSERT_NE(dialog, nullptr);
      if (name.isEmpty()) {
        ASSERT_EQ(dialog->LB->ListCount(), 1);
        dialog->LB->Listbox::SelectRows({0}, true);
      } else {
        dialog->RB_CreateNew->click();
        QTest::keyClicks(dialog->TF_NewGroup, name);
      }
      shot(*dialog, name.isEmpty() ? QStringLiteral("addressbook-group-again") : QStringLiteral("addressbook-group"));
      dialog->OKCancelControl1->RightButton()->click();
    });
    AddressBookExport::Run(*recipients, nullptr);
    const QJsonArray read = runPythonJson(QStringLiteral(R"(
import json, os, sys, vobject
print(json.dumps(sorted([c.categories.value
                         for n in os.listdir(sys.argv[1])
                         for c in vobject.readComponents(open(os.path.join(sys.argv[1], n), encoding='utf-8').read())])))
)"),
                                          {folder})
                              .array();
    EXPECT_EQ(read, QJsonArray({QJsonArray{"Presse"}, QJsonArray{"Presse"}, QJsonArray{"Presse"}}));
  }
  EXPECT_EQ(messages(), QStringList(2, QStringLiteral("Die Datensätze wurden erfolgreich in das Adressbuch "
                                                      "geschrieben: 3 von 3 in der Gruppe \"Presse\".")));

  auto* window = winImport::OpenWithAddressBook();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->LB_Importdata->ListCount(), 3);
  shot(*window, QStringLiteral("addressbook-import"));
  delete window;
}
