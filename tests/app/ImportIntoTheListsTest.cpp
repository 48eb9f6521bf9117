// An import through the window the main window opens: the CRM list shows the imported persons
// without a new search, serial letters to them have a salutation and an address, and where the
// address is missing the question says so.
#include "AppTestSupport.h"
#include "ImportNow.h"
#include "PlainQuery.h"

#include "db/cModelID.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/windows/main/MainTreeOfLists.h"

#include <QPointer>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

class ImportIntoTheLists : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    TestDatabase::instance().exec(
      "delete from jobs where personen_id in (select id from personen where nachname = 'Listenimport');"
      "delete from personen where nachname = 'Listenimport';"
      "delete from companies where name like 'Listenimport %'");
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(settled());
  }

  bool settled() const
  {
    return QTest::qWaitFor(
      [&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->RecordSetDisplayTimer->isActive(); }, kWaitMs);
  }

  // The CRM list's rows of the imported jobs of these first names.
  std::vector<int> jobRows(const QStringList& vornamen) const
  {
    std::vector<int> rows;
    for (const QString& vorname : vornamen) {
      const QString id = plainValue(QStringLiteral("select j.id from jobs j join personen p on p.id = j.personen_id "
                                                   "where p.nachname = 'Listenimport' and p.vorname = '%1'")
                                      .arg(vorname));
      const int row = id.isEmpty() ? -1 : window->LBData->getRowForModelId(cModelID(QStringLiteral("jobs:") + id));
      if (row >= 0)
        rows.push_back(row);
    }
    return rows;
  }

  QPointer<winMain> window;
};

}  // namespace

TEST_F(ImportIntoTheLists, TheCrmListFollowsAndLettersFindAnAddress)
{
  MenuItem item(QString(), QStringLiteral("MI_ImportausDatei"));
  ASSERT_TRUE(MenuHandlers::Route(item));
  QPointer<winImport> import;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<winImport*>(widget))
      import = w;
  ASSERT_NE(import, nullptr);
  cModelIDListbox& grid = *import->LB_Importdata;
  const QStringList headings{"Vorname", "Nachname", "Name (Firma)", "Straße (Firma)", "Plz (Firma)", "Ort (Firma)"};
  grid.setColumnCount(int(headings.size()));
  for (int c = 0; c < headings.size(); ++c)
    grid.setHeading(c, headings[c]);
  grid.AddRow({"Maria", "Listenimport", "Listenimport Verlag", "Domplatz 3", "50667", "Köln"});
  grid.AddRow({"Thomas", "Listenimport", "Listenimport Verlag", "", "", ""});
  // A press list names a company's city, not always its street.
  grid.AddRow({"Xylo", "Listenimport", "Listenimport Blatt", "", "", "Bonn"});
  ASSERT_TRUE(ImportNow(*import, *ui));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(ui->messages()[0].message.contains("3 von 3 Zeilen importiert"))
    << ui->messages()[0].message.toStdString();

  // No new search: the list shows the three at their company.
  ASSERT_TRUE(QTest::qWaitFor([&] { return jobRows({"Maria", "Thomas", "Xylo"}).size() == 3; }, kWaitMs));
  ASSERT_TRUE(settled());

  // Maria and Thomas have their salutation and their company's address: a letter to them is not
  // asked about.
  EXPECT_EQ(plainValue("select string_agg(vorname || ':' || anrede_adresse, ',' order by vorname) from personen "
                       "where nachname = 'Listenimport' and anrede_adresse is not null"),
            "Maria:Frau,Thomas:Herrn");
  window->LBData->Listbox::SelectRows(jobRows({"Maria", "Thomas"}), true);
  const std::size_t asked = ui->confirmations().size();
  ui->answerFile(QString());
  window->HandleCommand("letter", nullptr);
  EXPECT_EQ(ui->confirmations().size(), asked);

  // Xylo's company has no complete address: the question says what is missing.
  window->LBData->Listbox::SelectRows(jobRows({"Xylo"}), true);
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->HandleCommand("letter", nullptr);
  ASSERT_EQ(ui->confirmations().size(), asked + 1);
  EXPECT_EQ(ui->confirmations().back().message, "1 der ausgewählten Empfänger hat keine gültige Anschrift.");
  EXPECT_EQ(ui->confirmations().back().explanation, "Bei 1 fehlt die Postanschrift (Straße, PLZ und Ort).");
  delete import.data();
}
