// The import window filled from the address book: the preset columns, one row per person once,
// the notes on one line and the groups joined; a refused access gives the columns and no rows.
// Imported into the server, a group whose name holds a comma finds its list whole.
#include "ImportNow.h"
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

// The id is what the groups name as member, so a test has to pass the same uid to this function
// and to group() when the two belong together.
std::shared_ptr<AddressBookPerson> person(const QString& uid, const QString& first, const QString& last)
{
  auto p = std::make_shared<AddressBookPerson>();
  p->setUniqueId(uid);
  p->LoadValue(AB::kABFirstNameProperty, first);
  p->LoadValue(AB::kABLastNameProperty, last);
  return p;
}

// Members are given as person ids, not as objects. The group's own id comes from its name ("A"
// becomes "g-A"), so two groups of one name in the same store would also share an id.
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
  // Each line end here is a CR LF pair and the row is expected to read "a b c": a pair has to
  // become one space, not two.
  bert->LoadValue(AB::kABNoteProperty, QStringLiteral("a\r\nb\r\nc"));
  AddressBookMultiValue addresses;
  // Unlike the notes, the street keeps its line break in the row; the test compares it with the
  // newline still inside.
  addresses.addValue(QVariantMap{{AB::kABAddressStreetKey, QStringLiteral("Hof 1\nHinterhaus")}},
                     AB::kABAddressHomeLabel);
  bert->LoadValue(AB::kABAddressProperty, addresses.toVariant());
  // The third person's id differs from Anna's in letter case alone. Two rows are expected with the
  // surname "Adressbuch" in the first, so ids are compared without case and the earlier listing
  // wins over "Zweit".
  store->Saved.people = {anna, bert, person(QStringLiteral("ANNA-1"), QStringLiteral("Anna"), QStringLiteral("Zweit"))};
  // Anna's two groups stand apart with Bert's between them, so joining them to "A,B" needs a pass
  // over all groups and not just over neighbours.
  store->Saved.groups = {group(QStringLiteral("A"), {QStringLiteral("anna-1")}),
                         group(QStringLiteral("Presse, Köln"), {QStringLiteral("bert-2")}),
                         group(QStringLiteral("B"), {QStringLiteral("anna-1")})};
  return store;
}

// Reads the headings in column order, so one comparison with kHeadings checks their number, their
// order and their wording together.
QStringList headings(const cListbox& grid)
{
  QStringList all;
  for (int c = 0; c < grid.ColumnCount(); ++c)
    all << grid.Heading(c);
  return all;
}

// The order matters: the tests address cells by position in this list, counted from 0. Column 3 is
// the company name, 12 the web page, 13 the private street, 20 the notes and 21 the groups. A
// heading inserted in the middle shifts each later number.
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
  // The store has to be in place before the window is opened, because OpenWithAddressBook is
  // handed no store.
  AddressBookStore::Scoped store(threeListings());
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  // A reference into the window, not a copy: it must not be used after the window is deleted at
  // the end.
  const cModelIDListbox& grid = *window->LB_Importdata;
  EXPECT_EQ(headings(grid), kHeadings);
  // An assertion that stops the test, since the cell checks below need both rows to exist.
  ASSERT_EQ(grid.ListCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "Adressbuch");
  EXPECT_EQ(grid.Cell(0, 3), "Rheinblatt AB");
  EXPECT_EQ(grid.Cell(0, 12), "https://rheinblatt.example");
  EXPECT_EQ(grid.Cell(0, 21), "A,B");
  EXPECT_EQ(grid.Cell(1, 20), "a b c");
  EXPECT_EQ(grid.Cell(1, 13), "Hof 1\nHinterhaus");
  // The comma separates groups in this column, so a name that contains one is put in double
  // quotes. Plain names stay bare, as in "A,B" above.
  EXPECT_EQ(grid.Cell(1, 21), "\"Presse, Köln\"");
  // The column number is added to the message because a failure inside the loop would not tell
  // which column it was.
  for (int c = 0; c < grid.ColumnCount(); ++c)
    EXPECT_EQ(grid.ColumnType(c), ListRows::kTypeEditable) << c;
  // The count is that of the rows after merging, 2, and not that of the 3 people in the store.
  EXPECT_EQ(window->ST_NumOfRecords->text(), "2 Zeilen geladen.");
  // A QPointer does not own its window, so the test deletes it. Had the window gone already, the
  // pointer would be null and the delete would do nothing.
  delete window.data();
}

TEST(AddressBookImport, RefusedAccessGivesTheColumnsAndNoRows)
{
  // The store still holds its people and groups, so the zero rows below come from the refusal and
  // not from an empty address book.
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
  // The lists exist before the import, under the same names as the groups in the store. Had the
  // import cut "Presse, Köln" at its comma, neither half would match a list here.
  TestDatabase::instance().exec(
    QStringLiteral("insert into verteiler (id, bezeichnung, parent_id) values (87101, 'Presse, Köln', 3), "
                   "(87102, 'A', 3), (87103, 'B', 3)"));
  TestDatabase::instance().pointDBModule(login, password);
  // The test's own connection for looking at the result. PostgreSQL shows it other sessions' rows
  // only once they are committed.
  PgConnPtr admin = TestDatabase::instance().connect();
  // The splitting on its own, before any import. The input holds four fields: the quoted "Presse,
  // Köln" keeps its comma, B stays as it is, the blank field is dropped, and the doubled quotes
  // around Hallo become single ones. Three names are left, joined with a bar so that a comma
  // inside a name stays visible.
  EXPECT_EQ(sqlValue(admin.get(),
                     "select array_to_string(f_import_split_names("
                     "'\"Presse, Köln\",B, ,\"Sag \"\"Hallo\"\"\"'), '|')"),
            "Presse, Köln|B|Sag \"Hallo\"");

  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  AddressBookStore::Scoped store(threeListings());
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  ASSERT_TRUE(ImportNow(*window, *ui));
  ASSERT_EQ(ui->messages().size(), 1u);
  // Only Anna has an organization, hence one company for two people. Rows are counted from 1 in
  // the message, so "Zeile 2" is Bert, grid row 1. His unknown salutation is a remark: he still
  // counts among the 2 imported.
  EXPECT_EQ(ui->messages()[0].message,
            "Der Import wurde erfolgreich abgeschlossen.\n2 von 2 Zeilen importiert: 2 "
            "Personen neu angelegt, 0 schon vorhanden. 1 Firma neu angelegt, 0 schon "
            "vorhanden.\nZeile 2: Ohne Anrede und Briefanrede: Zum Vornamen „Bert“ ist keine Anrede bekannt.");
  // Anna has a company and therefore a job, and her lists hang on that job. The inner joins leave
  // out people without one, so Bert's absence from the result is part of the check. The ordering
  // keeps the joined text stable.
  EXPECT_EQ(sqlValue(admin.get(),
                     "select string_agg(p.vorname || ':' || v.bezeichnung, ',' order by p.vorname, "
                     "v.bezeichnung) from personen p join jobs j on j.personen_id = p.id join "
                     "jobs_verteiler jv on jv.jobs_id = j.id join verteiler v on v.id = jv.verteiler_id "
                     "where p.nachname = 'Adressbuch'"),
            "Anna:A,Anna:B");
  // Bert has no company, so his list hangs on the person itself. Anna must not turn up here, or
  // her groups would have been stored twice.
  EXPECT_EQ(sqlValue(admin.get(),
                     "select string_agg(p.vorname || ':' || v.bezeichnung, ',') from personen p join "
                     "personen_verteiler pv on pv.personen_id = p.id join verteiler v on v.id = "
                     "pv.verteiler_id where p.nachname = 'Adressbuch'"),
            "Bert:Presse, Köln");
  delete window.data();
  // The database module is shared by the whole process, so it is reset lest a later test go on
  // with this login.
  DB::reset();
}

// A person with a value of its own under every label the import reads, imported: each value in the
// column of its heading.
TEST(AddressBookImport, EachColumnReachesItsField)
{
  const QString password = QStringLiteral("Adressbuch-Import-2");
  const QString login = TestDatabase::instance().createLoginRole("Ines Felder", password, {"relavo_users"});
  TestDatabase::instance().grantEveryRight(login);
  TestDatabase::instance().exec(
    QStringLiteral("insert into verteiler (id, bezeichnung, parent_id) values (87201, 'Feldgruppe', 3)"));
  TestDatabase::instance().pointDBModule(login, password);
  PgConnPtr admin = TestDatabase::instance().connect();

  auto store = std::make_shared<MemoryAddressBookStore>();
  auto p = person(QStringLiteral("feld-1"), QStringLiteral("Fenja"), QStringLiteral("Feldbuch"));
  p->LoadValue(AB::kABJobTitleProperty, QStringLiteral("Ressortleiterin"));
  p->LoadValue(AB::kABOrganizationProperty, QStringLiteral("Feldbuch Verlag"));
  p->LoadValue(AB::kABNoteProperty, QStringLiteral("Notiz aus dem Adressbuch"));
  // Five different numbers, so that two mixed-up labels show as a wrong value in the table below.
  AddressBookMultiValue phones;
  phones.addValue(QStringLiteral("0221 11"), AB::kABPhoneWorkLabel);
  phones.addValue(QStringLiteral("0171 12"), AB::kABPhoneMobileLabel);
  phones.addValue(QStringLiteral("0228 13"), AB::kABPhoneHomeLabel);
  phones.addValue(QStringLiteral("0221 14"), AB::kABPhoneWorkFAXLabel);
  phones.addValue(QStringLiteral("0228 15"), AB::kABPhoneHomeFAXLabel);
  p->LoadValue(AB::kABPhoneProperty, phones.toVariant());
  AddressBookMultiValue mails;
  mails.addValue(QStringLiteral("arbeit@feldbuch.example"), AB::kABEmailWorkLabel);
  mails.addValue(QStringLiteral("heim@feldbuch.example"), AB::kABEmailHomeLabel);
  p->LoadValue(AB::kABEmailProperty, mails.toVariant());
  AddressBookMultiValue urls;
  urls.addValue(QStringLiteral("https://feldbuch.example"), AB::kABWorkLabel);
  p->LoadValue(AB::kABURLsProperty, urls.toVariant());
  AddressBookMultiValue addresses;
  addresses.addValue(QVariantMap{{AB::kABAddressStreetKey, QStringLiteral("Verlagsweg 1")},
                                 {AB::kABAddressCityKey, QStringLiteral("Köln")},
                                 {AB::kABAddressZIPKey, QStringLiteral("50667")},
                                 {AB::kABAddressCountryKey, QStringLiteral("Deutschland")}},
                     AB::kABAddressWorkLabel);
  // Even the country differs from the work address, so a private field filled from the company's
  // address cannot pass unnoticed.
  addresses.addValue(QVariantMap{{AB::kABAddressStreetKey, QStringLiteral("Heimweg 2")},
                                 {AB::kABAddressCityKey, QStringLiteral("Bonn")},
                                 {AB::kABAddressZIPKey, QStringLiteral("53111")},
                                 {AB::kABAddressCountryKey, QStringLiteral("Schweiz")}},
                     AB::kABAddressHomeLabel);
  p->LoadValue(AB::kABAddressProperty, addresses.toVariant());
  store->Saved.people = {p};
  store->Saved.groups = {group(QStringLiteral("Feldgruppe"), {QStringLiteral("feld-1")})};

  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  AddressBookStore::Scoped scopedStore(store);
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  ASSERT_TRUE(ImportNow(*window, *ui));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(ui->messages()[0].message.startsWith("Der Import wurde erfolgreich abgeschlossen."))
    << ui->messages()[0].message.toStdString();

  // One entry per grid column, in grid order, since the loop uses the same index for both. "read"
  // is an SQL expression over the aliases of the query below, "stored" the text expected from it.
  const struct
  {
    const char* heading;
    const char* read;  // of the person p, its private address a, the job j, the company c, its head h, address ha
    const char* stored;
  } columns[] = {
    {"Nachname", "p.nachname", "Feldbuch"},
    {"Vorname", "p.vorname", "Fenja"},
    {"Funktion (Job)", "j.funktion", "Ressortleiterin"},
    {"Name (Firma)", "c.name", "Feldbuch Verlag"},
    {"Straße (Firma)", "ha.street", "Verlagsweg 1"},
    {"Ort (Firma)", "ha.city", "Köln"},
    {"PLZ (Firma)", "ha.plz", "50667"},
    {"Land (Firma)", "ha.country", "Deutschland"},
    {"Telefon (Job)", "j.telefon", "0221 11"},
    {"Telefon-Mobil (Job)", "j.telefon_mobil", "0171 12"},
    {"E-Mail 2 (Job)", "j.emailadresse", "arbeit@feldbuch.example"},
    {"Fax (Job)", "j.fax", "0221 14"},
    {"Webseite", "h.url", "https://feldbuch.example"},
    {"Straße (privat)", "a.street", "Heimweg 2"},
    {"Ort (privat)", "a.city", "Bonn"},
    {"PLZ (privat)", "a.plz", "53111"},
    {"Land (privat)", "a.country", "Schweiz"},
    {"Telefon (privat)", "p.telefon", "0228 13"},
    {"E-Mail (privat)", "p.emailadresse", "heim@feldbuch.example"},
    {"Fax (privat)", "p.fax", "0228 15"},
    {"Notiz (privat)", "p.notiz", "Notiz aus dem Adressbuch"},
    {"Verteiler (mehrere duch Komma getrennt)",
     "(select string_agg(v.bezeichnung, ',') from jobs_verteiler x join verteiler v on v.id = x.verteiler_id "
     "where x.jobs_id = j.id)",
     "Feldgruppe"},
  };
  // Without equal counts a new column would go untested, or the loop would ask the grid for a
  // column it does not have.
  ASSERT_EQ(int(std::size(columns)), window->LB_Importdata->ColumnCount());
  for (int column = 0; column < int(std::size(columns)); ++column) {
    const auto& c = columns[column];
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(window->LB_Importdata->Heading(column), QString::fromUtf8(c.heading));
    // The expression takes the place of %1: for "Ort (Firma)" the query selects coalesce(ha.city,
    // '-') and expects "Köln". A null field thus reads as "-". The joins are inner ones, so if the
    // job, the company or one of the two addresses was not created, there is no row at all and not
    // just one empty field.
    EXPECT_EQ(sqlValue(admin.get(),
                       QStringLiteral("select coalesce(%1, '-') from personen p join hausadressen a on a.id = "
                                      "p.hausadressen_id join jobs j on j.personen_id = p.id join companyunits h on "
                                      "h.id = j.companyunits_id join companies c on c.id = h.companies_id join "
                                      "hausadressen ha on ha.id = h.hausadressen_id where p.nachname = 'Feldbuch'")
                         .arg(QString::fromUtf8(c.read))),
              QString::fromUtf8(c.stored));
  }
  // The mobile phone has no private column here: the private phone is no mobile one.
  EXPECT_EQ(sqlValue(admin.get(), "select coalesce(telefon_mobil, '-') from personen where nachname = 'Feldbuch'"),
            "-");
  delete window.data();
  DB::reset();
}
