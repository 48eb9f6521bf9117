// The import window filled from the address book: the preset columns, one row per person once,
// the notes on one line and the groups joined; a refused access gives the columns and no rows.
// Imported into the server, a group whose name holds a comma finds its list whole.
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "foundation/UserInterfaceService.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"
#include "platform/MemoryAddressBookStore.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using AB = AddressBook;

std::shared_ptr<AddressBookPerson> person(const QString& uid, const QString& first, const QString& last)
{
  auto p = std::make_shared<AddressBookPerson>();
  p->setUniqueId(uid);
  p->LoadValue(AB::kABFirstNameProperty, first);
  p->LoadValue(AB::kABLastNameProperty, last);
  return p;
}

std::shared_ptr<AddressBookGroup> group(const QString& name, const QStringList& members)
{
  auto g = std::make_shared<AddressBookGroup>();
  g->setUniqueId(QStringLiteral("g-") + name);
  g->LoadValue(AB::kABGroupNameProperty, name);
  for (const QString& member : members)
    g->LoadMember(member);
  return g;
}

// Anna (in the groups A and B, listed twice under one id) and Bert (notes of three lines, a
// street of two, in the group "Presse, Köln").
std::shared_ptr<MemoryAddressBookStore> threeListings()
{
  auto store = std::make_shared<MemoryAddressBookStore>();
  auto anna = person(QStringLiteral("anna-1"), QStringLiteral("Anna"), QStringLiteral("Adressbuch"));
  anna->LoadValue(AB::kABOrganizationProperty, QStringLiteral("Rheinblatt AB"));
  AddressBookMultiValue urls;
  urls.addValue(QStringLiteral("https://rheinblatt.example"), AB::kABWorkLabel);
  anna->LoadValue(AB::kABURLsProperty, urls.toVariant());
  auto bert = person(QStringLiteral("bert-2"), QStringLiteral("Bert"), QStringLiteral("Adressbuch"));
  bert->LoadValue(AB::kABNoteProperty, QStringLiteral("a\r\nb\r\nc"));
  AddressBookMultiValue addresses;
  addresses.addValue(QVariantMap{{AB::kABAddressStreetKey, QStringLiteral("Hof 1\nHinterhaus")}},
                     AB::kABAddressHomeLabel);
  bert->LoadValue(AB::kABAddressProperty, addresses.toVariant());
  store->Saved.people = {anna, bert, person(QStringLiteral("ANNA-1"), QStringLiteral("Anna"), QStringLiteral("Zweit"))};
  store->Saved.groups = {group(QStringLiteral("A"), {QStringLiteral("anna-1")}),
                         group(QStringLiteral("Presse, Köln"), {QStringLiteral("bert-2")}),
                         group(QStringLiteral("B"), {QStringLiteral("anna-1")})};
  return store;
}

QStringList headings(const cListbox& grid)
{
  QStringList all;
  for (int c = 0; c < grid.ColumnCount(); ++c)
    all << grid.Heading(c);
  return all;
}

const QStringList kHeadings{"Nachname",        "Vorname",
                            "Funktion (Job)",  "Name (Firma)",
                            "Straße (Firma)",  "Ort (Firma)",
                            "PLZ (Firma)",     "Land (Firma)",
                            "Telefon (Job)",   "Telefon-Mobil (Job)",
                            "E-Mail 2 (Job)",  "Fax (Job)",
                            "Webseite",        "Straße (privat)",
                            "Ort (privat)",    "PLZ (privat)",
                            "Land (privat)",   "Telefon (privat)",
                            "E-Mail (privat)", "Fax (privat)",
                            "Notiz (privat)",  "Verteiler (mehrere duch Komma getrennt)"};

}  // namespace

TEST(AddressBookImport, PeopleBecomeRowsUnderPresetHeadings)
{
  AddressBookStore::Scoped store(threeListings());
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  const cModelIDListbox& grid = *window->LB_Importdata;
  EXPECT_EQ(headings(grid), kHeadings);
  ASSERT_EQ(grid.ListCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "Adressbuch");
  EXPECT_EQ(grid.Cell(0, 3), "Rheinblatt AB");
  EXPECT_EQ(grid.Cell(0, 12), "https://rheinblatt.example");
  EXPECT_EQ(grid.Cell(0, 21), "A,B");
  EXPECT_EQ(grid.Cell(1, 20), "a b c");
  EXPECT_EQ(grid.Cell(1, 13), "Hof 1\nHinterhaus");
  EXPECT_EQ(grid.Cell(1, 21), "\"Presse, Köln\"");
  for (int c = 0; c < grid.ColumnCount(); ++c)
    EXPECT_EQ(grid.ColumnType(c), ListRows::kTypeEditable) << c;
  EXPECT_EQ(window->ST_NumOfRecords->text(), "2 Zeilen geladen.");
  delete window.data();
}

TEST(AddressBookImport, RefusedAccessGivesTheColumnsAndNoRows)
{
  auto refused = threeListings();
  refused->access = false;
  AddressBookStore::Scoped store(refused);
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  EXPECT_EQ(headings(*window->LB_Importdata), kHeadings);
  EXPECT_EQ(window->LB_Importdata->ListCount(), 0);
  EXPECT_EQ(window->ST_NumOfRecords->text(), "0 Zeilen geladen.");
  delete window.data();
}

TEST(AddressBookImport, ImportedGroupNamesFindTheirListsWhole)
{
  const QString password = QStringLiteral("Adressbuch-Import-1");
  const QString login = TestDatabase::instance().createLoginRole("Ida Adressbuch", password, {"relavo_users"});
  TestDatabase::instance().grantEveryRight(login);
  TestDatabase::instance().exec(
    QStringLiteral("insert into verteiler (id, bezeichnung, parent_id) values (87101, 'Presse, Köln', 3), "
                   "(87102, 'A', 3), (87103, 'B', 3)"));
  TestDatabase::instance().pointDBModule(login, password);
  PgConnPtr admin = TestDatabase::instance().connect();
  EXPECT_EQ(sqlValue(admin.get(),
                     "select array_to_string(f_import_split_names("
                     "'\"Presse, Köln\",B, ,\"Sag \"\"Hallo\"\"\"'), '|')"),
            "Presse, Köln|B|Sag \"Hallo\"");

  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  AddressBookStore::Scoped store(threeListings());
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->TB_Import1->ItemNamed(QStringLiteral("TI_ImportNow"))->trigger();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Der Import wurde erfolgreich abgeschlossen.\n2 von 2 Zeilen importiert.");
  EXPECT_EQ(sqlValue(admin.get(),
                     "select string_agg(p.vorname || ':' || v.bezeichnung, ',' order by p.vorname, "
                     "v.bezeichnung) from personen p join jobs j on j.personen_id = p.id join "
                     "jobs_verteiler jv on jv.jobs_id = j.id join verteiler v on v.id = jv.verteiler_id "
                     "where p.nachname = 'Adressbuch'"),
            "Anna:A,Anna:B");
  EXPECT_EQ(sqlValue(admin.get(),
                     "select string_agg(p.vorname || ':' || v.bezeichnung, ',') from personen p join "
                     "personen_verteiler pv on pv.personen_id = p.id join verteiler v on v.id = "
                     "pv.verteiler_id where p.nachname = 'Adressbuch'"),
            "Bert:Presse, Köln");
  delete window.data();
  DB::reset();
}
