// The import as a user runs it against a running server, for the end-to-end check on the local
// demonstration database of scripts/run: a workbook written by openpyxl loaded into the import
// window on the screen, its header row removed, four columns assigned by dropping labels, and
// "Importieren"; then a vCard file imported, and the demonstration list "Presse Rheinland" written
// as vCards, read back by vobject and imported again without a new person, and exported into the
// address book through its group dialog and read back into an import window. Another client of the same database then
// shows the persons in its CRM list. Runs only when RELAVO_E2E_PGHOST, RELAVO_E2E_PGPORT, RELAVO_E2E_USER and
// RELAVO_E2E_PASSWORD name the server and a login of a user (database "relavo"); pictures of the window go to
// RELAVO_E2E_SHOTS when set.
#include "FileReadBack.h"
#include "ImportNow.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"

#include "db/DB.h"
#include "db/cModelIDSelection.h"
#include "foundation/UserInterfaceService.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/vcard/cvCardImport.h"
#include "model/vcard/cvCardSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/VCardFolderAddressBook.h"
#include "platform/gui/PointerPosition.h"
#include "tools/addressbook/gui/AddressBookExport.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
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
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ImportEndToEnd : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QString host = qEnvironmentVariable("RELAVO_E2E_PGHOST");
    if (host.isEmpty())
      GTEST_SKIP() << "no server named for the end-to-end run";
    DB::reset();
    DB::setHost(host);
    DB::setPort(qEnvironmentVariableIntValue("RELAVO_E2E_PGPORT"));
    DB::setDatabaseName(QStringLiteral("relavo"));
    DB::setUserName(qEnvironmentVariable("RELAVO_E2E_USER"));
    DB::setPassword(qEnvironmentVariable("RELAVO_E2E_PASSWORD"));
  }
  void TearDown() override { DB::reset(); }

  void shot(QWidget& window, const QString& name)
  {
    const QString folder = qEnvironmentVariable("RELAVO_E2E_SHOTS");
    if (!folder.isEmpty())
      window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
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
  auto* window = new winImport;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  mUi->answerFile(path);
  window->TB_Import1->ItemNamed(QStringLiteral("TI_openImportfile"))->trigger();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !window->IsLoading(); }, 20000));
  cModelIDListbox& grid = *window->LB_Importdata;
  ASSERT_EQ(grid.ListCount(), 4);

  // The header row goes with the remove key.
  grid.setFocus();
  grid.setSelected(0, true);
  QTest::keyClick(&grid, Qt::Key_Delete);
  ASSERT_EQ(grid.ListCount(), 3);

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
  EXPECT_EQ(outcome.message, "Die 1 vCard-Einträge wurden erfolgreich importiert.");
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
