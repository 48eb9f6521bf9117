// The import road against the server: the statement the grid makes, the e-mail check that stops
// it, and the import itself as an ordinary login, read back on a second connection.
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/import/ImportFields.h"
#include "tools/import/gui/ImportStuff.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>

#include <QLocale>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kPassword = QStringLiteral("Import-Grid-1");

// The program reads numbers German whatever the machine's locale.
class GermanNumbers
{
public:
  GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~GermanNumbers() { QLocale::setDefault(mBefore); }

private:
  QLocale mBefore;
};

void fill(cListbox& grid, const QStringList& headings, const std::vector<QStringList>& rows)
{
  grid.DeleteAllRows();
  grid.setColumnCount(int(headings.size()));
  for (int c = 0; c < headings.size(); ++c)
    grid.setHeading(c, headings[c]);
  for (const QStringList& row : rows)
    grid.AddRow(row);
}

class ImportDatabase : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sLogin = TestDatabase::instance().createLoginRole("Ilse Import", kPassword, {"relavo_users"});
    TestDatabase::instance().grantEveryRight(sLogin);
    sReader = TestDatabase::instance().createLoginRole("Rolf Nurlesen", kPassword, {"relavo_users"});
    TestDatabase::instance().exec(
      "with p as (insert into personen (vorname, nachname) values ('Rolf', 'Nurlesen') returning id) "
      "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords) select '" +
      sReader + "', id, false, true from p");
    TestDatabase::instance().exec(
      QStringLiteral("insert into verteiler (id, bezeichnung, parent_id) values (87001, 'Import-Presse', 3);"
                     "insert into ressorts (id, name, parent_id) values (87002, 'Kultur', 1);"));
  }

  void SetUp() override
  {
    TestDatabase::instance().pointDBModule(sLogin, kPassword);
    mAdmin = TestDatabase::instance().connect();
    mWindow = new winImport;
    mWindow->show();
  }
  void TearDown() override
  {
    delete mWindow.data();
    DB::reset();
  }

  QString value(const QString& sql) { return sqlValue(mAdmin.get(), sql); }

  // "Importieren", answered with "Importieren".
  void importNow()
  {
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
    mWindow->TB_Import1->ItemNamed(QStringLiteral("TI_ImportNow"))->trigger();
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  static inline QString sLogin;
  static inline QString sReader;
  GermanNumbers mGerman;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScoped{mUi};
  PgConnPtr mAdmin;
  QPointer<winImport> mWindow;
};

}  // namespace

TEST_F(ImportDatabase, TheStatementOfASmallGrid)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"vorname", "Auflage (Firma)", "Geburtsdatum", "E-Mail (privat)", "Strasse (privat)", "Straße (privat)"},
       {{"O'Brien", "12.000", "03.02.2001", "Sean <sean@example.org>", "Weg 1\nHof", "nicht"},
        {"", "abc", "kein Datum", "", "", ""}});
  // Arguments 36, 37, 43 and 44 are integer arrays, 47 a date array, the others text arrays.
  const std::set<int> integers = {36, 37, 43, 44};
  QStringList expected;
  for (int argument = 1; argument <= 47; ++argument) {
    if (argument == 1)
      expected << "Array[E'O''Brien',NULL]::text[]";
    else if (argument == 5)
      expected << "Array[E'Weg 1\\nHof',NULL]::text[]";
    else if (argument == 12)
      expected << "Array[E'sean@example.org',NULL]::text[]";
    else if (argument == 36)
      expected << "Array[12000,NULL]::integer[]";
    else if (integers.count(argument))
      expected << "Array[NULL,NULL]::integer[]";
    else if (argument == 47)
      expected << "Array['2001-02-03'::date,NULL::date]::date[]";
    else
      expected << "Array[NULL,NULL]::text[]";
  }
  EXPECT_EQ(ImportStuff::Statement(ImportStuff::Columns(grid), grid),
            "Select * from f_import_arrays_with_result(" + expected.join(',') + ")");
}

TEST_F(ImportDatabase, WholeNumbersOfTheIntegerFields)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Reichweite (Firma)"}, {{"12.7"}, {"0"}, {""}, {"abc"}, {"-3.9"}, {"12.000"}, {"1.234.567"}});
  const QString statement = ImportStuff::Statement(ImportStuff::Columns(grid), grid);
  EXPECT_TRUE(statement.contains("Array[12,NULL,NULL,NULL,-3,12000,1234567]::integer[]")) << statement.toStdString();
}

TEST_F(ImportDatabase, AnEmptyGridSendsArraysOfLengthZero)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Vorname"}, {});
  const QString statement = ImportStuff::Statement(ImportStuff::Columns(grid), grid);
  EXPECT_EQ(statement.count("Array[]::text[]"), 42);
  EXPECT_EQ(statement.count("Array[]::integer[]"), 4);
  EXPECT_EQ(statement.count("Array[]::date[]"), 1);
  EXPECT_EQ(DB::DB_Select(statement)->rowCount(), 0);
  // The server refuses arrays of different lengths rather than guess.
  const SqlOutcome refused =
    trySql(TestDatabase::instance().connectAs(sLogin, kPassword).get(),
           QString(statement).replace(statement.indexOf("Array[]::text[]"), 15, "Array[E'x']::text[]"));
  EXPECT_EQ(refused.sqlState, "22023") << refused.message.toStdString();
}

TEST_F(ImportDatabase, AnInvalidAddressStopsTheImport)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Nachname", "E-Mail (Firma)", "E-Mail (Firma)"},
       {{"Gut", "", "gut@example.org"}, {"Falsch", "", "Firma Falsch <info@@example.org>"}});
  importNow();
  ASSERT_EQ(messages().size(), 1);
  const QStringList lines = messages()[0].split('\n');
  ASSERT_EQ(lines.size(), 3) << messages()[0].toStdString();
  EXPECT_EQ(lines[0], "Die E-Mail (Firma) \"info@@example.org\" in der markierten Zeile ist nicht korrekt.");
  EXPECT_FALSE(lines[1].isEmpty());
  EXPECT_NE(lines[1], "Ok");
  EXPECT_EQ(lines[2], "Bitte korrigieren Sie den Eintrag.");
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{1});
  EXPECT_TRUE(mUi->progressRecords().empty());
  EXPECT_EQ(value("select count(*) from personen where nachname in ('Gut', 'Falsch')"), "0");
}

TEST_F(ImportDatabase, ImportsPersonsWithTheirJobsAndReportsEachRow)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(
    grid,
    {"Vorname", "Nachname", "Name (Firma)", "E-Mail 2 (Job)", "Firmentyp", "Verteiler (mehrere duch Komma getrennt)",
     "Ressortbezeichung (mehrere duch Komma getrennt)", "Geburtsdatum", "Auflage (Firma)"},
    {{"Anna", "Grid", "Rheinblatt Import", "Anna Grid <anna@rheinblatt.example>", "Medien", "Import-Presse", "Kultur",
      "01.06.1950", "12.000"},
     {"Bert", "Grid", "Rheinblatt Import", "bert@rheinblatt.example", "", "Import-Presse, Gibt es nicht", "", "", ""},
     {"Cem", "Grid", "", "", "", "", "", "", ""},
     {"", "", "Nur Firma", "", "", "", "", "", ""}});
  importNow();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "Der Import wurde abgeschlossen, aber nicht jede Zeile wurde importiert.\n"
            "3 von 4 Zeilen importiert.\n"
            "Zeile 2: Verteiler „Gibt es nicht“ nicht gefunden.\n"
            "Zeile 4: Ohne Vor- und Nachnamen: nicht importiert.");
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{3});
  ASSERT_EQ(mUi->progressRecords().size(), 1u);
  EXPECT_EQ(mUi->progressRecords()[0].request.text, "importiere");

  // What a second connection reads: three persons, two with their job at the new company.
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Grid'"), "3");
  EXPECT_EQ(value("select string_agg(p.vorname || ':' || coalesce(j.emailadresse, '-') || ':' || "
                  "coalesce(c.name, '-'), ',' order by p.vorname) from personen p left join jobs j on "
                  "j.personen_id = p.id left join companyunits u on u.id = j.companyunits_id left join companies "
                  "c on c.id = u.companies_id where p.nachname = 'Grid'"),
            "Anna:anna@rheinblatt.example:Rheinblatt Import,Bert:bert@rheinblatt.example:Rheinblatt Import,Cem:-:-");
  EXPECT_EQ(value("select c.auflage || ':' || t.name from companies c join companytypes t on t.id = "
                  "c.companytypes_id where c.name = 'Rheinblatt Import'"),
            "12000:Medien");
  EXPECT_EQ(value("select birthdate from personen where vorname = 'Anna' and nachname = 'Grid'"), "1950-06-01");
  EXPECT_EQ(value("select count(*) from jobs_verteiler jv join jobs j on j.id = jv.jobs_id join personen p on "
                  "p.id = j.personen_id where jv.verteiler_id = 87001 and p.nachname = 'Grid'"),
            "2");
  EXPECT_EQ(value("select count(*) from jobs_ressorts jr join jobs j on j.id = jr.jobs_id join personen p on "
                  "p.id = j.personen_id where jr.ressorts_id = 87002 and p.vorname = 'Anna'"),
            "1");
  EXPECT_EQ(value("select count(*) from companies where name = 'Nur Firma'"), "0");

  // Imported again: found by name, nothing made twice.
  importNow();
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Grid'"), "3");
  EXPECT_EQ(value("select count(*) from jobs j join personen p on p.id = j.personen_id where p.nachname = 'Grid'"),
            "2");
}

// A person anonymised for the importer is neither matched by its names nor changed: the row makes
// a person of its own.
TEST_F(ImportDatabase, APersonHiddenFromTheImporterIsNeverMatched)
{
  TestDatabase::instance().exec(
    QStringLiteral("insert into personen (id, vorname, nachname, anonymizeforeverybodyexcept, anonymized_by) "
                   "values (87101, 'Maske', 'Verborgen', 'Jemand Anderes', 'jemand_anderes')"));
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Vorname", "Nachname", "Geburtsdatum", "Sprache (privat)"},
       {{"Maske", "Verborgen", "02.02.1962", "englisch"}});
  importNow();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Der Import wurde erfolgreich abgeschlossen.")) << messages()[0].toStdString();
  EXPECT_EQ(value("select count(*) from personen where vorname = 'Maske' and nachname = 'Verborgen'"), "2");
  EXPECT_EQ(value("select coalesce(birthdate::text, '-') || ':' || coalesce(sprache, '-') from personen "
                  "where id = 87101"),
            "-:-");
}

TEST_F(ImportDatabase, ALoginWithoutTheCreateRightImportsNothing)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(sReader, kPassword);
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  fill(grid, {"Vorname", "Nachname", "Name (Firma)"}, {{"Nina", "Ohnerecht", "Ohnerecht AG"}});
  importNow();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("fehlen Ihnen die nötigen Rechte")) << messages()[0].toStdString();
  EXPECT_EQ(value("select count(*) from personen where nachname = 'Ohnerecht'"), "0");
  EXPECT_EQ(value("select count(*) from companies where name = 'Ohnerecht AG'"), "0");
  // Nor can the login do it by hand, around the program.
  const SqlOutcome direct = trySql(TestDatabase::instance().connectAs(sReader, kPassword).get(),
                                   ImportStuff::Statement(ImportStuff::Columns(grid), grid));
  EXPECT_EQ(direct.sqlState, "42501");
}
