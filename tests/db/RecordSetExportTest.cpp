#include "DbTestSupport.h"
#include "ExportEndObserver.h"
#include "FileReadBack.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "SmallDisk.h"
#include "db/DB.h"
#include "db/DatabaseException.h"
#include "db/IF_Observer.h"
#include "db/RecordSetExport.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cRecordSetExportTask.h"
#include "db/cStreamedRecordSet.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/IOException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/XlsxWriter.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

// Record sets written as tab-separated text, CSV and .xlsx, read back by Python's csv module and
// openpyxl.

namespace {

// Two rows that test what a spreadsheet or a reader could take apart: umlauts, a date and
// numbers in their German display form, would-be formulas, a tab, a line break, quotes and
// commas, NULL.
const char* kRowsSQL = R"SQL(
select * from (values
  (1, 'Größe ÄÖÜ ß', '2024-03-15'::date, 1234567, 12.5::float8, '=1+2', '-5', '-x', '@SUM(A1)', E'a\tb',
   E'Zeile 1\nZeile 2', 'mit "Anführung", Komma', NULL::text, '+49 30 123'),
  (2, 'zwei', NULL, -7, 0, '', '', '', '', '', '', '', NULL, '')
) t(nr, text, datum, zahl, bruch, formel, negativ, minustext, "at", tab, zeilen, quote, leer, telefon)
order by nr)SQL";

const QStringList kNames = {"nr",        "text", "datum", "zahl",   "bruch", "formel", "negativ",
                            "minustext", "at",   "tab",   "zeilen", "quote", "leer",   "telefon"};

std::shared_ptr<cRecordSet> rows(const QString& sql = kRowsSQL)
{
  return cRecordSet::NewInstanceForRecordSet(plainQuery(sql), std::nullopt, 0);
}

QList<QStringList> toLists(const QJsonArray& table)
{
  QList<QStringList> result;
  for (const QJsonValue& row : table) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray())
      cells << (cell.isNull() ? QStringLiteral("<none>") : cell.toString());
    result << cells;
  }
  return result;
}

QList<QStringList> readDelimited(const QString& path, const QString& delimiter)
{
  const QString script = QStringLiteral(
    "import csv, json, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    quoting = csv.QUOTE_NONE if sys.argv[2] == '\\t' else csv.QUOTE_MINIMAL\n"
    "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], quoting=quoting))))\n");
  return toLists(runPythonJson(script, {path, delimiter}).array());
}

// Every cell of the sheet "export" and whether each written cell is a text cell.
QList<QStringList> readWorkbook(const QString& path, bool* allText = nullptr)
{
  const QString script = QStringLiteral(
    "import json, sys, openpyxl\n"
    "ws = openpyxl.load_workbook(sys.argv[1])['export']\n"
    "rows = [[c.value for c in r] for r in ws.iter_rows()]\n"
    "types = sorted({c.data_type for r in ws.iter_rows() for c in r if c.value is not None})\n"
    "print(json.dumps({'rows': rows, 'types': types}))\n");
  const QJsonObject result = runPythonJson(script, {path}).object();
  if (allText)
    *allText = result.value("types").toArray() == QJsonArray{"s"};
  return toLists(result.value("rows").toArray());
}

QStringList expectedRow1(bool text)
{
  // The text formats guard cells that a spreadsheet would run as a formula; the workbook writes
  // them as text cells unchanged.
  const QString guard = text ? "'" : "";
  return {"1",
          "Größe ÄÖÜ ß",
          "15.03.24",
          "1.234.567",
          "12,5",
          guard + "=1+2",
          "-5",
          guard + "-x",
          guard + "@SUM(A1)",
          "a\tb",
          "Zeile 1\nZeile 2",
          "mit \"Anführung\", Komma",
          "",
          guard + "+49 30 123"};
}

struct FinishedObserver : IF_Observer
{
  QStringList paths;
  void HandleNotification(const cNotification& notification) override
  {
    if (auto file = notification.getSenderAs<cRecordSetExportTask::ExportedFile>())
      paths << file->Path();
  }
};

// Runs an export task to its end and answers the progress it reported.
QList<QPair<qint64, qint64>> runTask(cRecordSetExportTask& task, bool* succeeded = nullptr)
{
  QList<QPair<qint64, qint64>> progress;
  bool ended = false, ok = false;
  QObject::connect(&task, &cRecordSetExportTask::progressed,
                   [&](qint64 written, qint64 total) { progress << qMakePair(written, total); });
  QObject::connect(&task, &cRecordSetExportTask::exported, [&] { ok = true; });
  QObject::connect(&task, &cRecordSetExportTask::ended, [&] { ended = true; });
  task.Start();
  EXPECT_TRUE(ProcessEventsUntil([&] { return ended; }, 60000));
  if (succeeded)
    *succeeded = ok;
  return progress;
}

}  // namespace

class RecordSetExport_ : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mDir.isValid());
    mLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override { QLocale::setDefault(mLocale); }
  QString path(const QString& name) const { return mDir.filePath(name); }

  QTemporaryDir mDir;
  QLocale mLocale;
};

TEST_F(RecordSetExport_, ThreeFormatsReadBackCellForCell)
{
  using RecordSetExport::Format;
  const QStringList row2Text = {"2", "zwei", "", "-7", "0", "", "", "", "", "", "", "", "", ""};

  cRecordSetExportTask tsv(rows(), path("liste.txt"), Format::DelimitedText);
  runTask(tsv);
  QStringList tsvRow1 = expectedRow1(true);
  tsvRow1[9] = "a b";  // tabs and line breaks would shift the columns of the text export
  tsvRow1[10] = "Zeile 1 Zeile 2";
  EXPECT_EQ(readDelimited(path("liste.txt"), "\t"), (QList<QStringList>{kNames, tsvRow1, row2Text}));

  cRecordSetExportTask csv(rows(), path("liste.csv"), Format::CSV);
  runTask(csv);
  EXPECT_EQ(readDelimited(path("liste.csv"), ","), (QList<QStringList>{kNames, expectedRow1(true), row2Text}));

  cRecordSetExportTask xlsx(rows(), path("liste.xlsx"), Format::Xlsx);
  runTask(xlsx);
  bool allText = false;
  const QList<QStringList> sheet = readWorkbook(path("liste.xlsx"), &allText);
  EXPECT_TRUE(allText);
  // The first row and column stay empty; empty texts are no cells.
  const auto withEmptyFirstColumn = [](QStringList cells) {
    for (QString& cell : cells)
      if (cell.isEmpty())
        cell = "<none>";
    return QStringList{"<none>"} + cells;
  };
  ASSERT_EQ(sheet.size(), 4);
  EXPECT_EQ(sheet[0], QStringList(kNames.size() + 1, "<none>"));
  EXPECT_EQ(sheet[1], withEmptyFirstColumn(kNames));
  EXPECT_EQ(sheet[2], withEmptyFirstColumn(expectedRow1(false)));
  EXPECT_EQ(sheet[3], withEmptyFirstColumn(row2Text));
}

TEST_F(RecordSetExport_, TaskReportsProgressAndFinishes)
{
  auto observer = std::make_shared<FinishedObserver>();
  cNotification::AddObserver(observer);
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);

  cRecordSetExportTask task(rows("select g, 'Zeile ' || g from generate_series(1, 2500) g"), path("viele.csv"),
                            RecordSetExport::Format::CSV, QString(), true);
  bool succeeded = false;
  const auto progress = runTask(task, &succeeded);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
  EXPECT_EQ(observer->paths, QStringList{path("viele.csv")});
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls[0].second, path("viele.csv"));
  EXPECT_EQ(readDelimited(path("viele.csv"), ",").size(), 2501);
  cNotification::RemoveObserver(observer.get());
}

// A file that cannot be written gives the message and false; the old file stays as it was when
// an export fails or is cancelled, and nothing is left behind.
TEST_F(RecordSetExport_, FailuresLeaveTheOldFile)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installedUi(ui);
  const QString message =
    "Die Datei „ordner“ konnte nicht geschrieben werden: Unter diesem Namen gibt es schon einen Ordner.";

  ASSERT_TRUE(QDir(mDir.path()).mkdir("ordner"));
  EXPECT_FALSE(rows()->saveToFile(path("ordner"), ""));
  EXPECT_FALSE(rows()->saveToExcel_Mac(path("ordner")));
  ASSERT_EQ(ui->messages().size(), 2u);
  EXPECT_EQ(ui->messages()[0].message, message);
  EXPECT_EQ(ui->messages()[0].buttonCaption, "Ok");

  cRecordSetExportTask task(rows(), path("ordner"), RecordSetExport::Format::CSV);
  QString failure;
  QObject::connect(&task, &cRecordSetExportTask::failed, [&](const QString& m) { failure = m; });
  bool succeeded = true;
  runTask(task, &succeeded);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failure, message);
  EXPECT_EQ(ui->messages().size(), 3u);  // shown on the main thread

  for (const auto format :
       {RecordSetExport::Format::DelimitedText, RecordSetExport::Format::CSV, RecordSetExport::Format::Xlsx}) {
    SCOPED_TRACE(int(format));
    QFile old(path("alt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vorher");
    old.close();
    auto many = rows("select g from generate_series(1, 5000) g");
    EXPECT_THROW(RecordSetExport::Write(*many, path("alt"), format, QString(),
                                        [](qint64, qint64) { throw std::runtime_error("abgebrochen"); }),
                 std::runtime_error);
    EXPECT_EQ(readBack(path("alt")), "vorher");
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alt"});
  }
}

// A workbook that is written but cannot be saved in the file's place says so, with the reason.
TEST_F(RecordSetExport_, AWorkbookThatCannotBeSavedSaysSo)
{
  const QString target = path("mappe.xlsx");
  try {
    // While the rows are written, a folder takes the file's name.
    RecordSetExport::Write(*rows("select g from generate_series(1, 5000) g"), target, RecordSetExport::Format::Xlsx,
                           QString(), [&](qint64, qint64) { QDir().mkpath(target); });
    ADD_FAILURE() << "no exception";
  } catch (const IOException& e) {
    EXPECT_EQ(e.message(),
              "Die Datei „mappe.xlsx“ konnte nicht geschrieben werden: Unter diesem Namen gibt es schon einen Ordner.");
  }
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A full disk is told as such, in every format, with the file that was there before (if any)
// kept as it was and nothing left beside it; the user sees the reason the export gives.
TEST_F(RecordSetExport_, AFullDiskIsToldAsSuch)
{
  SmallDisk disk(64 * 1024);
  if (!disk.available())
    GTEST_SKIP() << disk.reason().toStdString();
  const QString full = "Auf dem Datenträger ist kein Platz mehr frei.";
  const QString kept = " Die Datei, die unter diesem Namen schon da war, ist unverändert.";
  const QString many = "select g, repeat('Zeile ', 20) || g from generate_series(1, 5000) g";
  using RecordSetExport::Format;
  for (const auto& [format, name] :
       {std::pair{Format::DelimitedText, QStringLiteral("liste.txt")},
        std::pair{Format::CSV, QStringLiteral("liste.csv")}, std::pair{Format::Xlsx, QStringLiteral("liste.xlsx")}}) {
    for (const bool old : {false, true}) {
      SCOPED_TRACE(name.toStdString() + (old ? " over an old file" : ""));
      const QString target = disk.filePath(name);
      if (old) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("vorher");
      }
      try {
        RecordSetExport::Write(*rows(many), target, format);
        ADD_FAILURE() << "written";
      } catch (const IOException& e) {
        EXPECT_EQ(e.message(), "Die Datei „" + name + "“ konnte nicht geschrieben werden: " + full + (old ? kept : ""));
      }
      EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), old ? QStringList{name} : QStringList());
      if (old) {
        EXPECT_EQ(readBack(target), "vorher");
      }
      QFile::remove(target);
    }
  }
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installedUi(ui);
  EXPECT_FALSE(rows(many)->saveToFile(disk.filePath("liste.txt"), "\t"));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Die Datei „liste.txt“ konnte nicht geschrieben werden: " + full);
}

TEST_F(RecordSetExport_, PartForms)
{
  EXPECT_TRUE(rows("select 1 as a, 2 as b")->saveToFile(path("ab.txt"), ""));
  EXPECT_EQ(readBack(path("ab.txt")), "a\tb\n1\t2\n");
  EXPECT_TRUE(rows("select 1 as a, 2 as b where false")->saveToFile(path("leer.txt"), ";"));
  EXPECT_EQ(readBack(path("leer.txt")), "a;b\n");
  EXPECT_FALSE(rows()->saveToFile("", ""));
  EXPECT_FALSE(rows()->saveToExcel_Mac(""));
  EXPECT_FALSE(rows()->saveToExcel_WIN(path("x.xlsx")));

  // Writing starts at the current row; the table is still sized for all rows.
  auto five = rows("select g as n from generate_series(1, 5) g");
  five->moveNext();
  five->moveNext();
  EXPECT_TRUE(five->saveToFile(path("ab3.txt"), ""));
  EXPECT_EQ(readBack(path("ab3.txt")), "n\n3\n4\n5\n");

  auto three = rows("select g as n, 'x' || g as t from generate_series(1, 3) g");
  const QList<QStringList> table = three->saveTo2DArrayInSystemEncoding(false);
  EXPECT_EQ(table, (QList<QStringList>{{"1", "x1", ""}, {"2", "x2", ""}, {"3", "x3", ""}, {"", "", ""}}));
  auto withHeadings = rows("select g as n from generate_series(1, 2) g");
  EXPECT_EQ(withHeadings->saveTo2DArrayInSystemEncoding(true), (QList<QStringList>{{"n", ""}, {"1", ""}, {"2", ""}}));

  // The workbook of an empty set holds the names in its second row; the desktop hears of it.
  struct RecordingNotifier : DesktopNotifier
  {
    QStringList notices;
    void notify(const QString& heading, const QString& message) override { notices << heading + "|" + message; }
  };
  auto notifier = std::make_shared<RecordingNotifier>();
  DesktopNotifier::Scoped installed(notifier);
  EXPECT_TRUE(rows("select 1 as a, 2 as b where false")->saveToExcel_Mac(path("leer.xlsx")));
  EXPECT_EQ(readWorkbook(path("leer.xlsx")),
            (QList<QStringList>{{"<none>", "<none>", "<none>"}, {"<none>", "a", "b"}}));
  EXPECT_EQ(notifier->notices, QStringList{"Export|Daten wurden erfolgreich \nin die Datei leer.xlsx exportiert."});
}

// Whatever the separator, no cell of the text export splits: a separator inside a cell gives way
// to a character the separator does not hold (a blank, or a no-break space for a separator with a
// blank), and every line has as many cells as there are columns.
TEST_F(RecordSetExport_, NoSeparatorSplitsACell)
{
  const QString sql = QStringLiteral("select 'c d' as a, 'x;y' as b, E'e\\tf' as c, 'g  h' as d");
  const struct
  {
    const char* separator;
    QStringList cells;
  } cases[] = {
    {" ", {"c\u00A0d", "x;y", "e\u00A0f", "g\u00A0\u00A0h"}},
    {";", {"c d", "x y", "e f", "g  h"}},
    {"\t", {"c d", "x;y", "e f", "g  h"}},
    {"  ", {"c d", "x;y", "e f", "g\u00A0h"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator);
    ASSERT_TRUE(rows(sql)->saveToFile(path("sep.txt"), QString::fromUtf8(c.separator)));
    const QStringList lines = QString::fromStdString(readBack(path("sep.txt"))).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].split(QString::fromUtf8(c.separator)), c.cells);
  }
}

// Export writes the tab-separated file in the background and opens it.
TEST_F(RecordSetExport_, ExportInTheBackground)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);
  rows("select 'ä' as x")->Export(path("hinter.txt"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !launcher->calls.isEmpty(); }, 30000));
  EXPECT_EQ(launcher->calls[0].second, path("hinter.txt"));
  EXPECT_EQ(readBack(path("hinter.txt")), "x\n\xC3\xA4\n");
}

// The workbook form of the background export (the contact-history exports): a real workbook that
// openpyxl reads, the spreadsheet program asked once, and exactly one task-finished notification
// on the main thread, a failed export included.
TEST_F(RecordSetExport_, WorkbookInTheBackground)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  auto observer = std::make_shared<ExportEndObserver>();
  cNotification::AddObserver(observer);

  rows("select 'Anruf' as \"Art\", E'Notiz\\tmit\\nUmbruch' as \"Notiz\"")->ExportWorkbook(path("k.xlsx"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !observer->paths.isEmpty(); }, 30000));
  const QJsonArray sheet = runPythonJson(
                             "import json, sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(json.dumps([[c for c in r if c is not None] for r in "
                             "ws.iter_rows(values_only=True) if any(r)]))\n",
                             {path("k.xlsx")})
                             .array();
  EXPECT_EQ(sheet, (QJsonArray{QJsonArray{"Art", "Notiz"}, QJsonArray{"Anruf", "Notiz\tmit\nUmbruch"}}));
  EXPECT_EQ(launcher->calls, (QList<QPair<RecordingDesktopLauncher::Action, QString>>{
                               {RecordingDesktopLauncher::Action::Open, path("k.xlsx")}}));

  rows("select 1 as a")->ExportWorkbook(path("fehlt/k.xlsx"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return observer->paths.size() == 2; }, 30000));
  ProcessEventsUntil([] { return false; }, 100);  // a second notification would come now
  EXPECT_EQ(observer->paths, (QStringList{path("k.xlsx"), path("fehlt/k.xlsx")}));
  EXPECT_TRUE(observer->onMainThread);
  EXPECT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(ui->messages().size(), 1U);
  cNotification::RemoveObserver(observer.get());
}

namespace {

// Texts that every format treats somehow, and texts around them.
const QStringList kHostileTexts = {"",
                                   "schlicht",
                                   "=1+2",
                                   "+49 30",
                                   "-12,5",
                                   "-x",
                                   "@A1",
                                   "\tTab",
                                   "\rWagenrücklauf",
                                   "a,b",
                                   "a;b",
                                   "a|b",
                                   "a\tb",
                                   "Zeile\nZwei",
                                   "\"zitiert\"",
                                   "'",
                                   " vorn",
                                   "hinten ",
                                   "Größe ß ä",
                                   "😀",
                                   "_x0041_",
                                   "a_b",
                                   "<&>",
                                   QString::fromUtf8("\u00A0geschützt\u00A0"),
                                   QString::fromUtf8("\uFFFE"),
                                   "\x7F",
                                   QString::fromUtf8("\u2028"),
                                   QString::fromUtf8("\u0661\u0662")};

// One row per text, with a column of every type the display texts treat apart.
QString everyKindSQL()
{
  QStringList values;
  for (qsizetype i = 0; i < kHostileTexts.size(); ++i)
    values << QString("(%1, %2)").arg(i).arg(StringExtensions::getAsSQLFriendlyString(kHostileTexts[i]));
  return "select n, t, n * 1234567 - 5000000 as i4, (n - 10)::int2 as i2, n::bigint * 123456789012 as i8, "
         "((n - 13.5) * 1.25)::float8 as f8, case n when 0 then 'NaN'::float8 when 1 then '-Infinity' "
         "else n / 3.0 end::float8 as f8b, (n * 1.1)::float4 as f4, (n * 12.345)::numeric(10,3) as num, "
         "date '0001-01-01' + n * 40000 as d, case n % 4 when 0 then 'infinity'::date else date '2024-02-29' + n "
         "end as d2, timestamp '2024-03-31 00:30' + n * interval '7 hours' as ts, "
         "timestamptz '2024-10-27 00:30+00' + n * interval '1 hour' as tstz, time '00:00' + n * interval '55 "
         "minutes' as tm, n % 3 = 0 as b, case when n % 5 = 0 then null else t end as nullable from (values " +
         values.join(",") + ") v(n, t) order by n";
}

// The text file as the value-by-value display texts make it: the old way, value by value.
std::string expectedText(cRecordSet& rs, RecordSetExport::Format format, QString separator)
{
  const bool csv = format == RecordSetExport::Format::CSV;
  if (separator.isEmpty())
    separator = csv ? "," : "\t";
  const auto cell = [&](const QString& value) {
    QString c = RecordSetExport::FormulaSafe(value);
    if (csv)
      return c.contains('\n') || c.contains('\r') || c.contains(separator) || c.contains('"')
               ? StringExtensions::getCSVFriendlyString(c)
               : c;
    for (const QChar x : {QChar('\t'), QChar('\r'), QChar('\n')})
      c.replace(x, ' ');
    return c.replace(separator, " ");
  };
  QString text;
  for (int column = 1; column <= rs.columnCount(); ++column)
    text += (column > 1 ? separator : QString()) + cell(rs.getFieldName(column));
  text += csv ? "\r\n" : "\n";
  for (; !rs.isEOF(); rs.moveNext()) {
    for (int column = 1; column <= rs.columnCount(); ++column)
      text += (column > 1 ? separator : QString()) + cell(rs.stringValue(column));
    text += csv ? "\r\n" : "\n";
  }
  return text.toUtf8().toStdString();
}

// The sheet of a workbook, as Python's zip reader finds it.
std::string sheetXml(const QString& path)
{
  return runPythonJson(
           "import json, sys, zipfile\n"
           "print(json.dumps([zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml')"
           ".decode('utf-8')]))\n",
           {path})
    .array()
    .at(0)
    .toString()
    .toUtf8()
    .toStdString();
}

}  // namespace

// The fast ways (cells copied as the server sent them, dates and numbers written by hand, one
// locale for the export, rows streamed as they arrive) write byte for byte what the display texts
// of the values give one by one, for every kind of column, texts that the formats treat, several
// separators and locales whose dates and numbers look different.
TEST_F(RecordSetExport_, FastWaysWriteWhatTheDisplayTextsGive)
{
  using RecordSetExport::Format;
  DbTestSupport::ConnectUser();
  const QString sql = everyKindSQL();
  for (const QLocale& locale :
       {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::Hindi, QLocale::India), QLocale(QLocale::Arabic, QLocale::Egypt), QLocale::c()}) {
    QLocale::setDefault(locale);
    for (const auto& [format, separator] : {std::pair{Format::CSV, QString()},
                                            {Format::CSV, QString(";")},
                                            {Format::DelimitedText, QString()},
                                            {Format::DelimitedText, QString("|")},
                                            {Format::DelimitedText, QString("::")},
                                            {Format::CSV, QString("ä")}}) {
      SCOPED_TRACE((locale.name() + " " + QString::number(int(format)) + " '" + separator + "'").toStdString());
      const std::string expected = expectedText(*DB::DB_Select(sql), format, separator);
      RecordSetExport::Write(*DB::DB_Select(sql), path("liste"), format, separator);
      EXPECT_EQ(readBack(path("liste")), expected);
      RecordSetExport::WriteQuery(sql, path("gestreamt"), format, separator);
      EXPECT_EQ(readBack(path("gestreamt")), expected);
    }
    SCOPED_TRACE(locale.name().toStdString());
    {
      // The workbook as the display texts make it, cell by cell.
      auto rs = DB::DB_Select(sql);
      QSaveFile file(path("erwartet.xlsx"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      XlsxWriter workbook(&file, "export");
      for (int column = 1; column <= rs->columnCount(); ++column)
        workbook.writeString(1, column, rs->getFieldName(column));
      for (qint64 row = 2; !rs->isEOF(); rs->moveNext(), ++row)
        for (int column = 1; column <= rs->columnCount(); ++column)
          workbook.writeString(row, column, rs->stringValue(column));
      workbook.close();
      ASSERT_TRUE(file.commit());
    }
    RecordSetExport::Write(*DB::DB_Select(sql), path("liste.xlsx"), Format::Xlsx);
    RecordSetExport::WriteQuery(sql, path("gestreamt.xlsx"), Format::Xlsx);
    const std::string expected = sheetXml(path("erwartet.xlsx"));
    EXPECT_EQ(sheetXml(path("liste.xlsx")), expected);
    EXPECT_EQ(sheetXml(path("gestreamt.xlsx")), expected);
  }
}

// Streamed rows come on a connection of their own: the user connection works meanwhile. A failure
// halfway raises from the cursor, the export keeps the old file; a set dropped before its end
// stops its query on the server.
TEST_F(RecordSetExport_, StreamedRows)
{
  DbTestSupport::ConnectUser();
  {
    cStreamedRecordSet streamed("select g, 'Zeile ' || g as text from generate_series(1, 5000) g");
    EXPECT_TRUE(streamed.IsStreamed());
    EXPECT_EQ(streamed.columnNames(), (QStringList{"g", "text"}));
    qint64 read = 0;
    for (; !streamed.isEOF(); streamed.moveNext()) {
      ++read;
      EXPECT_EQ(streamed.getAsInteger(1), read);
      if (read == 2500) {
        EXPECT_EQ(DB::DB_Select("select 'frei'")->text(1), "frei");
      }
    }
    EXPECT_EQ(read, 5000);
    EXPECT_EQ(streamed.rowCount(), 5000);
  }
  {
    cStreamedRecordSet none("select 1 as a where false");
    EXPECT_TRUE(none.isEOF());
    EXPECT_EQ(none.columnNames(), QStringList{"a"});
  }

  QFile old(path("alt.csv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("vorher");
  old.close();
  EXPECT_THROW(RecordSetExport::WriteQuery("select 1 / (g - 40000) from generate_series(1, 50000) g", path("alt.csv"),
                                           RecordSetExport::Format::CSV),
               DatabaseDataException);
  EXPECT_EQ(readBack(path("alt.csv")), "vorher");
  EXPECT_THROW(cStreamedRecordSet("select * from keine_tabelle"), DatabaseSyntaxException);

  {
    cStreamedRecordSet endless("select g, pg_sleep(0.001) from generate_series(1, 1000000) g");
    endless.moveNext();
    EXPECT_EQ(endless.getAsInteger(1), 2);
  }
  EXPECT_TRUE(ProcessEventsUntil(
    [] {
      return plainValue(
               "select count(*) from pg_stat_activity where query like 'select g, pg_sleep(0.001)%' and "
               "state = 'active'") == "0";
    },
    5000));
}

// Where the rows come from a query, the background export streams them on a connection of its own
// and writes what the loaded set gives; a set that was read from already writes its own rows on.
// Progress has no total then; a killed export leaves the old file.
TEST_F(RecordSetExport_, ExportOfAQueryStreamsItsRows)
{
  DbTestSupport::ConnectUser();
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);
  const QString sql = everyKindSQL();
  RecordSetExport::Write(*DB::DB_Select(sql), path("geladen.txt"), RecordSetExport::Format::DelimitedText);
  const std::string loaded = readBack(path("geladen.txt"));

  cRecordSet::NewInstanceForSQL(sql, std::nullopt, 0)->Export(path("satz.txt"));
  cRecordSet::ExportQuery(sql, path("abfrage.txt"));
  auto readFrom = cRecordSet::NewInstanceForSQL(sql, std::nullopt, 0);
  readFrom->moveNext();
  readFrom->Export(path("ab2.txt"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return launcher->calls.size() == 3; }, 60000));
  EXPECT_EQ(readBack(path("satz.txt")), loaded);
  EXPECT_EQ(readBack(path("abfrage.txt")), loaded);
  std::string withoutFirstRow = loaded;
  const size_t heading = withoutFirstRow.find('\n') + 1;
  withoutFirstRow.erase(heading, withoutFirstRow.find('\n', heading) + 1 - heading);
  EXPECT_EQ(readBack(path("ab2.txt")), withoutFirstRow);

  cRecordSetExportTask counted(QString("select g from generate_series(1, 2500) g"), path("gezaehlt.csv"),
                               RecordSetExport::Format::CSV);
  bool succeeded = false;
  EXPECT_EQ(runTask(counted, &succeeded), (QList<QPair<qint64, qint64>>{{1000, -1}, {2000, -1}, {2500, -1}}));
  EXPECT_TRUE(succeeded);

  QFile old(path("alt.csv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("vorher");
  old.close();
  cRecordSetExportTask killed(QString("select g, pg_sleep(0.001) from generate_series(1, 1000000) g"), path("alt.csv"),
                              RecordSetExport::Format::CSV);
  QObject::connect(&killed, &cRecordSetExportTask::progressed, &killed, &Task::Kill);
  succeeded = true;
  runTask(killed, &succeeded);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(readBack(path("alt.csv")), "vorher");
}

TEST(RecordSetExportGuard, FormulaCells)
{
  const struct
  {
    const char* cell;
    const char* written;
  } cases[] = {
    {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
    {"+1", "+1"},
    {"-12,5", "-12,5"},
    {"-1.234.567", "-1.234.567"},
    {"-2+3", "'-2+3"},
    {"+49 30 123", "'+49 30 123"},
    {"@SUM(A1)", "'@SUM(A1)"},
    {"\tx", "'\tx"},
    {"a=b", "a=b"},
    {"-", "'-"},
    {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(RecordSetExport::FormulaSafe(c.cell), c.written);
  }
}
