// The .xlsx reader and the cell texts of the import grid, on workbooks written part by part here
// and on one that openpyxl writes.
#include "FileReadBack.h"
#include "XlsxFixture.h"

#include "foundation/XlsxBook.h"
#include "foundation/XlsxPartReader.h"
#include "foundation/XlsxSheet.h"
#include "tools/import/ExcelSheetExtensions.h"
#include "tools/import/ExcelSheetLoad.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct CellCase
{
  const char* name;
  const char* cell;  // the <c> element in row 1
  const char* text;
};

// A sheet row's texts in its columns from A to the last one given, "" where it holds none.
QStringList textsOf(const ListRows::SparseTexts& rows, int row, int columns)
{
  QStringList texts(columns);
  for (quint32 i = rows.starts[std::size_t(row)]; i < rows.starts[std::size_t(row) + 1]; ++i)
    texts[rows.columns[i]] = rows.texts[i];
  return texts;
}

class ExcelRead : public ::testing::Test
{
protected:
  XlsxBook load(const XlsxFixture& fixture)
  {
    const QString path = mDir.filePath(QStringLiteral("book%1.xlsx").arg(++mCount));
    fixture.write(path);
    XlsxBook book;
    EXPECT_TRUE(book.Load(path)) << book.ErrorMessage().toStdString();
    return book;
  }

  QTemporaryDir mDir;
  int mCount = 0;
};

}  // namespace

TEST_F(ExcelRead, CellTexts)
{
  // Styles: 0 General, 1 a built-in date, 2 an own date format, 3 an own postcode format, 4 a
  // number with a thousands separator.
  XlsxFixture fixture;
  fixture.numFmts =
    R"(<numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/><numFmt numFmtId="165" formatCode="00000"/>)";
  fixture.cellFormats = {"0", "14", "164", "165", "3"};
  fixture.sharedStrings = {"<t>a_x000D_\nb</t>", "<r><t>Anna </t></r><r><t>Berg</t></r><rPh><t>ANNA</t></rPh>",
                           "<t xml:space=\"preserve\">  Leer  </t>"};
  const CellCase cases[] = {
    {"whole number", R"(<c r="A1"><v>12345</v></c>)", "12345"},
    {"rounded up", R"(<c r="A1"><v>3.6</v></c>)", "4"},
    {"thousands separator dropped", R"(<c r="A1" s="4"><v>1234.4</v></c>)", "1234"},
    {"negative", R"(<c r="A1"><v>-2.5</v></c>)", "-3"},
    {"truth value", R"(<c r="A1" t="b"><v>1</v></c>)", "true"},
    {"false", R"(<c r="A1" t="b"><v>0</v></c>)", "false"},
    {"null intersection", R"(<c r="A1" t="e"><v>#NULL!</v></c>)", "Error: Null"},
    {"division by zero", R"(<c r="A1" t="e"><v>#DIV/0!</v></c>)", "Error: Div/0"},
    {"wrong value", R"(<c r="A1" t="e"><v>#VALUE!</v></c>)", "Error: Value"},
    {"bad reference", R"(<c r="A1" t="e"><v>#REF!</v></c>)", "Error: Ref"},
    {"unknown name", R"(<c r="A1" t="e"><v>#NAME?</v></c>)", "Error: Name"},
    {"bad number", R"(<c r="A1" t="e"><v>#NUM!</v></c>)", "Error: Num"},
    {"not available", R"(<c r="A1" t="e"><v>#N/A</v></c>)", "Error: N/A"},
    {"error of a formula", R"(<c r="A1" t="e"><f>1/0</f><v>#DIV/0!</v></c>)", "Error: Div/0"},
    {"unknown error", R"(<c r="A1" t="e"><v>#GETTING_DATA</v></c>)", ""},
    {"line break", R"(<c r="A1" t="s"><v>0</v></c>)", "a b"},
    {"rich text without its phonetic reading", R"(<c r="A1" t="s"><v>1</v></c>)", "Anna Berg"},
    {"inline text", R"(<c r="A1" t="inlineStr"><is><t>Köln</t></is></c>)", "Köln"},
    {"formula text value", R"(<c r="A1" t="str"><f>B1&amp;" "&amp;C1</f><v>Anna Berg</v></c>)", "Anna Berg"},
    {"formula number value", R"(<c r="A1"><f>SUM(B1:B3)</f><v>41.7</v></c>)", "42"},
    {"formula without a value", R"(<c r="A1"><f>NOW()</f></c>)", ""},
    {"date at midnight", R"(<c r="A1" s="1"><v>36925</v></c>)", "03.02.2001"},
    {"date with time", R"(<c r="A1" s="2"><v>36925.75</v></c>)", "03.02.2001 18:00"},
    {"29 February 1900 is no date", R"(<c r="A1" s="1"><v>60</v></c>)", "60"},
    {"postcode keeps its zero", R"(<c r="A1" s="3"><v>1067</v></c>)", "01067"},
    {"styled blank", R"(<c r="A1" s="1"/>)", ""},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixture.sheets = {QStringLiteral("<row r=\"1\">") + QString::fromUtf8(c.cell) + QStringLiteral("</row>")};
    const XlsxBook book = load(fixture);
    EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 0), QString::fromUtf8(c.text));
  }
}

// Only "_x", four hexadecimal digits and "_" stand for a character; what a number parser would
// also take (a sign, blanks, "0x") stays text.
TEST(ExcelEscapes, OnlyFourHexDigitsAreAnEscape)
{
  const std::pair<const char*, const char*> texts[] = {
    {"_x0041_", "A"},       {"a_x000D_b", "a\rb"},  {"_x00e4_ _x00C4_", "ä Ä"}, {"_x+041_", "_x+041_"},
    {"_x 041_", "_x 041_"}, {"_x0x41_", "_x0x41_"}, {"_x-041_", "_x-041_"},     {"_x004G_", "_x004G_"},
    {"_x041_", "_x041_"},   {"_x0041", "_x0041"},
  };
  for (const auto& [text, unescaped] : texts)
    EXPECT_EQ(XlsxSheet::UnescapeText(QString::fromUtf8(text)), QString::fromUtf8(unescaped)) << text;
}

// A sheet that unpacks far beyond its file, holds far more cells than its file could, or would
// become a table out of all proportion to it (one cell far right making every row that wide, one
// long shared string named by every cell) is refused with a reason before it becomes a grid.
TEST_F(ExcelRead, ASheetOutOfProportionToItsFileIsRefused)
{
  const auto sheetOf = [](int rows, int columns) {
    QString row;
    for (int c = 0; c < columns; ++c)
      row += QStringLiteral("<c><v>1</v></c>");
    row = QStringLiteral("<row>") + row + QStringLiteral("</row>");
    QString sheet;
    sheet.reserve(row.size() * rows);
    for (int r = 0; r < rows; ++r)
      sheet += row;
    return sheet;
  };
  const auto rowsOf = [](int rows, const QString& cell) {
    QString sheet;
    for (int r = 2; r <= rows; ++r)
      sheet += QStringLiteral("<row r=\"%1\">").arg(r) + cell.arg(r) + QStringLiteral("</row>");
    return sheet;
  };
  XlsxFixture farRight;
  farRight.sheets = {QStringLiteral(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)") +
                     rowsOf(200, QStringLiteral(R"(<c r="A%1"><v>1</v></c>)"))};
  XlsxFixture oneLongText;
  oneLongText.sharedStrings = {QStringLiteral("<t>") + QString(30000, u'x') + QStringLiteral("\nEnde </t>")};
  oneLongText.sheets = {rowsOf(2300, QStringLiteral(R"(<c r="A%1" t="s"><v>0</v></c>)"))};
  XlsxFixture tooFar;
  // About 80 MB of sheet from a file of about 100 KB.
  tooFar.sheets = {sheetOf(50000, 100)};
  XlsxFixture tooMany;
  // 2.1 million cells in under 64 MB.
  tooMany.sheets = {sheetOf(21000, 100)};
  const struct
  {
    const char* name;
    const XlsxFixture& fixture;
    const char* reason;
  } cases[] = {
    {"unpacks too far", tooFar, "Die Datei wird nicht gelesen: Ihr Tabellenblatt wäre entpackt über"},
    {"too many cells", tooMany, "Die Datei wird nicht gelesen: Ihr Tabellenblatt hat über 2.000.000 Zellen"},
    {"a cell far right", farRight,
     "Die Datei wird nicht gelesen: Ihr Tabellenblatt reicht bis zur Spalte XFD und wäre als Tabelle über "
     "2.000.000 Zellen groß"},
    {"one long text in every cell", oneLongText,
     "Die Datei wird nicht gelesen: Die Texte ihrer Zellen wären zusammen über 67.108.864 Zeichen lang"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mDir.filePath(QStringLiteral("%1.xlsx").arg(QString::fromUtf8(c.name)));
    c.fixture.write(path);
    const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
    EXPECT_FALSE(result.loaded);
    EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.reason))) << result.error.toStdString();
    EXPECT_EQ(result.rows.rowCount(), 0);
  }
  // A plain sheet of the same shape but of its own values is read.
  XlsxFixture plain;
  QString rows;
  for (int r = 1; r <= 2000; ++r)
    rows += QStringLiteral(
              "<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>Name %1</t>"
              "</is></c></row>")
              .arg(r);
  plain.sheets = {rows};
  const QString path = mDir.filePath(QStringLiteral("plain.xlsx"));
  plain.write(path);
  EXPECT_TRUE(ExcelSheetLoad::Read(path).loaded);
}

// A shared string named by many cells is held once, in the reader's rows and in the grid's, also
// when its text had to be mended for the grid (a line break, a blank at its end).
TEST_F(ExcelRead, ASharedStringIsHeldOnce)
{
  XlsxFixture fixture;
  fixture.sharedStrings = {QStringLiteral("<t>") + QString(10000, u'x') + QStringLiteral("\nEnde </t>"),
                           QStringLiteral("<t>kurz</t>")};
  QString sheet;
  for (int r = 1; r <= 300; ++r)
    sheet += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>0</v></c><c r="B%1" t="s"><v>1</v></c></row>)").arg(r);
  fixture.sheets = {sheet};
  const QString path = mDir.filePath(QStringLiteral("shared.xlsx"));
  fixture.write(path);
  ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  ASSERT_TRUE(result.loaded) << result.error.toStdString();
  ASSERT_EQ(result.rows.rowCount(), 300);
  const QString first = result.rows.texts[0];
  EXPECT_TRUE(first == QString(10000, u'x') + QStringLiteral(" Ende")) << first.right(10).toStdString();
  int copies = 0;
  for (int r = 0; r < result.rows.rowCount(); ++r)
    copies += result.rows.texts[result.rows.starts[std::size_t(r)]].constData() != first.constData();
  const ListRows grid = ExcelSheetLoad::GridRows(result.rows, result.lastColumn + 1);
  for (int r = 0; r < grid.rowCount(); ++r) {
    copies += grid.cellText(r, 0).constData() != first.constData();
    copies += grid.cellText(r, 1).constData() != grid.cellText(0, 1).constData();
  }
  EXPECT_EQ(copies, 0);
}

TEST_F(ExcelRead, DateSystems)
{
  XlsxFixture fixture;
  fixture.cellFormats = {"0", "14"};
  fixture.sheets = {
    R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>1</v></c><c r="C1" s="1"><v>61</v></c></row>)"};
  XlsxBook book = load(fixture);
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 1), "01.01.1900");
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 2), "01.03.1900");
  fixture.date1904 = true;
  book = load(fixture);
  EXPECT_TRUE(book.Date1904());
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 0), "01.01.1904");
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 2), "02.03.1904");
}

TEST(ExcelFormats, DateCodes)
{
  const std::pair<const char*, bool> codes[] = {
    {"dd.mm.yyyy", true},
    {"[$-407]mmmm yy", true},
    {"[h]:mm", true},
    {"h:mm AM/PM", true},
    {"0.00", false},
    {"#,##0", false},
    {"[Red]0.00", false},
    {"\"Tag\" 0", false},
    {"General", false},
    {"0.00E+00", false},
    {"#,##0 \"St.\";[Red]-#,##0", false},
    {"\\d0", false},
  };
  for (const auto& [code, date] : codes)
    EXPECT_EQ(XlsxBook::FormatCodeIsDate(QString::fromUtf8(code)), date) << code;
}

TEST(ExcelFormats, ColumnLetters)
{
  EXPECT_EQ(ExcelSheetExtensions::colName(0), "A");
  EXPECT_EQ(ExcelSheetExtensions::colName(25), "Z");
  EXPECT_EQ(ExcelSheetExtensions::colName(26), "AA");
  EXPECT_EQ(ExcelSheetExtensions::colName(16383), "XFD");
}

TEST_F(ExcelRead, BoundsAndRowsOfTheFirstSheet)
{
  XlsxFixture fixture;
  fixture.sharedStrings = {"<t>Name</t>", "<t>zweites Blatt</t>"};
  // Data from row 4 and column C, an empty row between, cells out of order, one without r.
  fixture.sheets = {R"(<row r="4"><c r="D4"><v>2</v></c><c r="C4" t="s"><v>0</v></c></row>)"
                    R"(<row r="5"><c r="C5" s="0"/></row>)"
                    R"(<row r="7"><c r="C7"><v>7</v></c><c><v>8</v></c></row>)",
                    R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", R"(<row r="1"></row>)"};
  const QString path = mDir.filePath(QStringLiteral("bounds.xlsx"));
  fixture.write(path);
  const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  ASSERT_TRUE(result.loaded) << result.error.toStdString();
  EXPECT_EQ(result.sheetCount, 3);
  EXPECT_EQ(result.lastColumn, 3);
  ASSERT_EQ(result.rows.rowCount(), 2);
  EXPECT_EQ(textsOf(result.rows, 0, 4), (QStringList{"", "", "Name", "2"}));
  EXPECT_EQ(textsOf(result.rows, 1, 4), (QStringList{"", "", "7", "8"}));
  // Each keeps its number in the sheet, as the spreadsheet shows it.
  EXPECT_EQ(result.rows.tags, (std::vector<int>{4, 7}));
}

TEST_F(ExcelRead, BadWorkbooksAreRefusedWithAReason)
{
  const auto refused = [this](const QString& name, const std::function<void(const QString&)>& make) {
    SCOPED_TRACE(name.toStdString());
    const QString path = mDir.filePath(name);
    make(path);
    XlsxBook book;
    EXPECT_FALSE(book.Load(path));
    EXPECT_FALSE(book.ErrorMessage().isEmpty());
  };
  refused(QStringLiteral("text.xlsx"), [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Vorname;Nachname\nAnna;Berg\n");
  });
  refused(QStringLiteral("noworkbook.xlsx"), [](const QString& path) {
    auto zip = ZipArchives::Get().CreateArchive(path, true);
    ZipEntryInfo entry;
    entry.name = QStringLiteral("readme.txt");
    zip->BeginEntry(entry)->write("x");
    zip->FinishEntry();
    zip->Close();
  });
  XlsxFixture broken;
  broken.sheets = {R"(<row r="1"><c r="A1"><v>1</v></row>)"};
  refused(QStringLiteral("badxml.xlsx"), [&](const QString& path) { broken.write(path); });
  broken.sheets = {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"};
  refused(QStringLiteral("beyond.xlsx"), [&](const QString& path) { broken.write(path); });
  broken.sheets = {R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"};
  refused(QStringLiteral("nostring.xlsx"), [&](const QString& path) { broken.write(path); });
  broken.sheets = {R"(<row r="0"><c><v>1</v></c></row>)"};
  refused(QStringLiteral("rowzero.xlsx"), [&](const QString& path) { broken.write(path); });
}

// A workbook from another writer: openpyxl with shared strings, a date, a truth value and a
// number, read back as the grid shows them.
TEST_F(ExcelRead, WorkbookOfAnotherWriter)
{
  const QString path = mDir.filePath(QStringLiteral("openpyxl.xlsx"));
  const QString script = QStringLiteral(
    "import datetime, sys, openpyxl\n"
    "wb = openpyxl.Workbook()\n"
    "ws = wb.active\n"
    "ws.append(['Vorname', 'Geburtstag', 'Aktiv', 'Auflage'])\n"
    "ws.append(['Jürgen\\nJosef', datetime.date(1950, 6, 1), True, 12000])\n"
    "ws.append(['Anna', datetime.datetime(2010, 1, 2, 8, 30), False, 3.6])\n"
    "wb.create_sheet('Zwei')\n"
    "wb.save(sys.argv[1])\n"
    "print('[]')\n");
  runPythonJson(script, {path});
  const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  ASSERT_TRUE(result.loaded) << result.error.toStdString();
  EXPECT_EQ(result.sheetCount, 2);
  ASSERT_EQ(result.rows.rowCount(), 3);
  EXPECT_EQ(textsOf(result.rows, 1, 4),
            (QStringList{QString::fromUtf8("Jürgen Josef"), "01.06.1950", "true", "12000"}));
  EXPECT_EQ(textsOf(result.rows, 2, 4), (QStringList{"Anna", "02.01.2010 08:30", "false", "4"}));
}

// Rows and cells in any order, a row in pieces, a position written twice: read as the spreadsheet
// shows them, the later of two cells at one position counting. (A sheet written backwards is read
// in the time of one in order: XlsxReadBench.)
TEST_F(ExcelRead, RowsAndCellsInAnyOrder)
{
  const std::pair<const char*, const char*> cases[] = {
    {"in order",
     R"(<row r="2"><c r="A2"><v>1</v></c><c r="C2"><v>2</v></c></row><row r="5"><c r="B5"><v>3</v></c></row>)"},
    {"rows backwards",
     R"(<row r="5"><c r="B5"><v>3</v></c></row><row r="2"><c r="A2"><v>1</v></c><c r="C2"><v>2</v></c></row>)"},
    {"cells backwards",
     R"(<row r="2"><c r="C2"><v>2</v></c><c r="A2"><v>1</v></c></row><row r="5"><c r="B5"><v>3</v></c></row>)"},
    {"a row in two pieces", R"(<row r="2"><c r="C2"><v>2</v></c></row><row r="5"><c r="B5"><v>3</v></c></row>)"
                            R"(<row r="2"><c r="A2"><v>1</v></c></row>)"},
    {"cells that name other rows",
     R"(<row r="1"><c r="C2"><v>2</v></c><c r="B5"><v>3</v></c><c r="A2"><v>1</v></c></row>)"},
    {"a position written again later",
     R"(<row r="2"><c r="C2"><v>9</v></c><c r="A2"><v>1</v></c></row>)"
     R"(<row r="5"><c r="B5"><v>3</v></c></row><row r="2"><c r="C2"><v>2</v></c></row>)"},
    {"a position written twice at once",
     R"(<row r="2"><c r="A2"><v>9</v></c><c r="A2"><v>1</v></c><c r="C2"><v>2</v></c></row>)"
     R"(<row r="5"><c r="B5"><v>3</v></c></row>)"},
  };
  XlsxFixture fixture;
  for (const auto& [name, sheet] : cases) {
    SCOPED_TRACE(name);
    fixture.sheets = {QString::fromUtf8(sheet)};
    const XlsxBook book = load(fixture);
    const XlsxSheet& read = book.Sheet();
    std::vector<std::pair<int, std::vector<std::pair<int, double>>>> rows;
    for (const XlsxSheet::Row& row : read.Rows()) {
      rows.push_back({row.index, {}});
      for (const XlsxCell& cell : row.cells)
        rows.back().second.emplace_back(cell.column, cell.number);
    }
    const decltype(rows) expected = {{1, {{0, 1}, {2, 2}}}, {4, {{1, 3}}}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(read.CellCount(), 3);
    EXPECT_EQ(std::vector<int>({read.FirstRow(), read.LastRow(), read.FirstCol(), read.LastCol()}),
              std::vector<int>({1, 4, 0, 2}));
    ASSERT_TRUE(read.cell(1, 2));
    EXPECT_EQ(read.cell(1, 2)->number, 2);
  }
  // Cells of two rows in turn across every column make a table of two rows, not of a row a cell.
  QString row;
  for (int column = 0; column < XlsxSheet::kMaxColumns; ++column) {
    const QString letters = ExcelSheetExtensions::colName(column);
    row += QStringLiteral(R"(<c r="%1"><v>1</v></c><c r="%2"><v>2</v></c>)").arg(letters + u'1', letters + u'2');
  }
  fixture.sheets = {QStringLiteral(R"(<row r="1">)") + row + QStringLiteral("</row>")};
  const XlsxBook book = load(fixture);
  EXPECT_EQ(book.Sheet().Rows().size(), 2u);
  EXPECT_EQ(book.Sheet().CellCount(), 2 * XlsxSheet::kMaxColumns);
}

// A workbook's parts have no document type: a part with one is refused at it, in any part and
// wherever it stands (the XML reader takes one even inside an element and expands its entities in
// the texts after it), before a text could grow by them. A reference to an entity nobody declared
// is no XML.
TEST_F(ExcelRead, APartWithADocumentTypeIsRefused)
{
  const QString declared = QStringLiteral("<!DOCTYPE x [<!ENTITY a \"%1\">]>").arg(QString(4000, u'x'));
  const QString references = QStringLiteral("&a;").repeated(1000);
  const QString inlineCell = QStringLiteral(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>%1</t></is></c></row>)");
  const QString sharedCell = QStringLiteral(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
  const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
  const QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
  const struct
  {
    const char* name;
    QString part;
    std::function<void(XlsxFixture&)> make;
  } cases[] = {
    {"before the shared strings", stringsPart,
     [&](XlsxFixture& f) {
       f.prologs[stringsPart] = declared;
       f.sharedStrings = {QStringLiteral("<t>") + references + QStringLiteral("</t>")};
     }},
    {"inside a shared string", stringsPart,
     [&](XlsxFixture& f) {
       f.sharedStrings = {QStringLiteral("<t>a") + declared + references + QStringLiteral("</t>")};
     }},
    {"inside a phonetic reading", stringsPart,
     [&](XlsxFixture& f) {
       f.sharedStrings = {QStringLiteral("<t>a</t><rPh><t>") + declared + QStringLiteral("</t></rPh><t>") + references +
                          QStringLiteral("</t>")};
     }},
    {"only an outside one", stringsPart,
     [&](XlsxFixture& f) {
       f.prologs[stringsPart] = QStringLiteral(R"(<!DOCTYPE sst SYSTEM "sst.dtd">)");
       f.sharedStrings = {QStringLiteral("<t>a&b;c</t>")};
     }},
    {"before the sheet", sheetPart,
     [&](XlsxFixture& f) {
       f.prologs[sheetPart] = declared;
       f.sheets = {inlineCell.arg(references)};
     }},
    {"inside an inline string", sheetPart, [&](XlsxFixture& f) { f.sheets = {inlineCell.arg(declared + references)}; }},
    {"inside a value", sheetPart,
     [&](XlsxFixture& f) {
       f.sheets = {QStringLiteral(R"(<row r="1"><c r="A1" t="str"><v>)") + declared + references +
                   QStringLiteral("</v></c></row>")};
     }},
    {"between two rows", sheetPart,
     [&](XlsxFixture& f) {
       f.sheets = {sharedCell + declared + QStringLiteral(R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)") +
                   references + QStringLiteral("</t></is></c></row>")};
     }},
    {"before the workbook", QStringLiteral("xl/workbook.xml"),
     [&](XlsxFixture& f) { f.prologs[QStringLiteral("xl/workbook.xml")] = declared; }},
    {"before the relationships", QStringLiteral("xl/_rels/workbook.xml.rels"),
     [&](XlsxFixture& f) { f.prologs[QStringLiteral("xl/_rels/workbook.xml.rels")] = declared; }},
    {"before the styles", QStringLiteral("xl/styles.xml"),
     [&](XlsxFixture& f) { f.prologs[QStringLiteral("xl/styles.xml")] = declared; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XlsxFixture fixture;
    fixture.sharedStrings = {QStringLiteral("<t>Name</t>")};
    fixture.sheets = {sharedCell};
    c.make(fixture);
    const QString path = mDir.filePath(QStringLiteral("doctype%1.xlsx").arg(++mCount));
    fixture.write(path);
    const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
    EXPECT_FALSE(result.loaded);
    EXPECT_TRUE(result.error.startsWith(
      QStringLiteral("Die Datei wird nicht gelesen: Ihr Teil „%1“ hat eine Dokumenttypdefinition (DOCTYPE)")
        .arg(c.part)))
      << result.error.toStdString();
  }
  const std::pair<const char*, const char*> undeclared[] = {
    {"a shared string", "Die Texte der Arbeitsmappe sind nicht lesbar."},
    {"an inline string", "Das Tabellenblatt ist kein gültiges XML"},
  };
  for (const auto& [where, reason] : undeclared) {
    SCOPED_TRACE(where);
    const bool shared = std::string_view(where) == "a shared string";
    XlsxFixture fixture;
    fixture.sharedStrings = {shared ? QStringLiteral("<t>a&b;c</t>") : QStringLiteral("<t>Name</t>")};
    fixture.sheets = {shared ? sharedCell : inlineCell.arg(QStringLiteral("a&b;c"))};
    const QString path = mDir.filePath(QStringLiteral("undeclared%1.xlsx").arg(++mCount));
    fixture.write(path);
    const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
    EXPECT_FALSE(result.loaded);
    EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(reason))) << result.error.toStdString();
  }
}

// Every part is read within bounds of its own, whatever the archive states: the workbook and its
// relationships (which grow with the sheets, not with the data) within 16 MB, and no text or value
// the reader keeps longer than the longest text of a cell. Each refusal says why.
TEST_F(ExcelRead, EveryPartIsReadWithinItsBounds)
{
  const QString tooLong(XlsxPartReader::kMaxTextCharacters + 1, u'y');
  const QString longest(XlsxPartReader::kMaxTextCharacters, u'y');
  const QString half(XlsxPartReader::kMaxTextCharacters / 2 + 1, u'y');
  QString manyRelationships;
  for (int i = 0; i < 240000; ++i)
    manyRelationships +=
      QStringLiteral(R"(<Relationship Id="rX%1" Type="http://example.org/x" Target="x%1.xml"/>)").arg(i);
  const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
  const QString longText = QStringLiteral("hat einen Text von über 32.767 Zeichen");
  const QString tooLarge = QStringLiteral("wäre entpackt über");
  const struct
  {
    const char* name;
    const char* part;
    QString reason;
    std::function<void(XlsxFixture&)> make;
  } cases[] = {
    {"a relationship's long type", "xl/_rels/workbook.xml.rels", longText,
     [&](XlsxFixture& f) {
       f.relationships = QStringLiteral(R"(<Relationship Id="rX" Type="%1" Target="x.xml"/>)").arg(tooLong);
     }},
    {"a relationship's long target", "xl/_rels/workbook.xml.rels", longText,
     [&](XlsxFixture& f) {
       f.relationships = QStringLiteral(R"(<Relationship Id="rX" Type="x" Target="%1"/>)").arg(tooLong);
     }},
    {"relationships beyond 16 MB", "xl/_rels/workbook.xml.rels", tooLarge,
     [&](XlsxFixture& f) { f.relationships = manyRelationships; }},
    {"a workbook beyond 16 MB", "xl/workbook.xml", tooLarge,
     [&](XlsxFixture& f) { f.workbookElements = QStringLiteral("<x/>").repeated(4500000); }},
    {"a long number format", "xl/styles.xml", longText,
     [&](XlsxFixture& f) { f.numFmts = QStringLiteral(R"(<numFmt numFmtId="164" formatCode="%1"/>)").arg(tooLong); }},
    {"a long shared string", "xl/sharedStrings.xml", longText,
     [&](XlsxFixture& f) { f.sharedStrings = {QStringLiteral("<t>%1</t>").arg(tooLong)}; }},
    {"a shared string long in two runs", "xl/sharedStrings.xml", longText,
     [&](XlsxFixture& f) { f.sharedStrings = {QStringLiteral("<r><t>%1</t></r><r><t>%1</t></r>").arg(half)}; }},
    {"a long inline string", "xl/worksheets/sheet1.xml", longText,
     [&](XlsxFixture& f) {
       f.sheets = {QStringLiteral(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>%1</t></is></c></row>)").arg(tooLong)};
     }},
    {"a long value", "xl/worksheets/sheet1.xml", longText,
     [&](XlsxFixture& f) {
       f.sheets = {QStringLiteral(R"(<row r="1"><c r="A1" t="str"><v>%1</v></c></row>)").arg(tooLong)};
     }},
    {"a long formula", "xl/worksheets/sheet1.xml", longText,
     [&](XlsxFixture& f) {
       f.sheets = {QStringLiteral(R"(<row r="1"><c r="A1"><f>%1</f><v>1</v></c></row>)").arg(tooLong)};
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XlsxFixture fixture;
    fixture.sheets = {QStringLiteral(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")};
    c.make(fixture);
    const QString path = mDir.filePath(QStringLiteral("bounds%1.xlsx").arg(++mCount));
    fixture.write(path);
    const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
    EXPECT_FALSE(result.loaded);
    const QString start = QStringLiteral("Die Datei wird nicht gelesen: Ihr Teil „%1“ ").arg(QString::fromUtf8(c.part));
    EXPECT_TRUE(result.error.startsWith(start + c.reason)) << result.error.toStdString();
  }
  // The longest text a cell holds is read whole, shared or its own.
  XlsxFixture fixture;
  fixture.sharedStrings = {QStringLiteral("<t>%1</t>").arg(longest)};
  fixture.sheets = {QStringLiteral(R"(<row r="1"><c r="A1" t="s"><v>0</v></c>)"
                                   R"(<c r="B1" t="inlineStr"><is><t>%1</t></is></c></row>)")
                      .arg(longest)};
  const XlsxBook book = load(fixture);
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 0), longest);
  EXPECT_EQ(ExcelSheetExtensions::readCell(book, 0, 1), longest);
}

// The grid holds only what its rows have: their texts in one block with the rows' sheet numbers,
// nothing set cell by cell (which cost a list several kilobytes a row), read back as the sheet.
TEST_F(ExcelRead, TheGridHoldsOnlyTheTextsOfItsRows)
{
  XlsxFixture fixture;
  fixture.sheets = {R"(<row r="3"><c r="C3" t="inlineStr"><is><t>Name</t></is></c><c r="F3"><v>2</v></c></row>)"
                    R"(<row r="7"><c r="B7" t="inlineStr"><is><t>x</t></is></c></row>)"};
  const QString path = mDir.filePath(QStringLiteral("grid.xlsx"));
  fixture.write(path);
  const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  ASSERT_TRUE(result.loaded) << result.error.toStdString();
  ListRows grid = ExcelSheetLoad::GridRows(result.rows, result.lastColumn + 1);
  EXPECT_TRUE(grid.hasNoOverrides());
  const auto texts = [&grid](int row) {
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column)
      cells << grid.cellText(row, column);
    return cells;
  };
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(texts(0), (QStringList{"", "", "Name", "", "", "2"}));
  EXPECT_EQ(texts(1), (QStringList{"", "x", "", "", "", ""}));
  EXPECT_EQ(grid.rowTag(0), QVariant(3));
  EXPECT_EQ(grid.rowTag(0).typeId(), QMetaType::Int) << "the import reads a row's number as an int";
  // A row removed or a cell mended in the window leaves the others as they were.
  grid.removeRows(0, 1);
  grid.setCellText(0, 3, QStringLiteral("neu"));
  EXPECT_EQ(texts(0), (QStringList{"", "x", "", "neu", "", ""}));
  EXPECT_EQ(grid.rowTag(0), QVariant(7));
  // Fewer columns than the sheet has leave out the texts beyond them.
  const ListRows narrow = ExcelSheetLoad::GridRows(result.rows, 3);
  EXPECT_EQ((QStringList{narrow.cellText(0, 2), narrow.cellText(0, 5), narrow.cellText(1, 1)}),
            (QStringList{"Name", "", "x"}));
}

// A cell's formula is kept with it, so it counts in the bound of the sheet's texts beside the
// cell's text: long formulas in a few cells stop the reading as long texts would.
TEST(ExcelSheet, FormulasCountInTheBoundOfTheTexts)
{
  const QString formula = QStringLiteral("SUMME(A1:A9)&amp;") + QString(390, u'X');
  const auto stoppedAt = [&](int cells) {
    QString rows;
    for (int c = 1; c <= cells; ++c)
      rows += QStringLiteral(R"(<row r="%1"><c r="A%1"><f>%2</f><v>%1</v></c></row>)").arg(c).arg(formula);
    QByteArray xml =
      (QStringLiteral("<worksheet><sheetData>") + rows + QStringLiteral("</sheetData></worksheet>")).toUtf8();
    QBuffer device(&xml);
    device.open(QIODevice::ReadOnly);
    XlsxSheet sheet;
    QString error;
    XlsxSheet::Limits limits;
    limits.texts = 1000;
    sheet.Read(device, {}, {}, error, limits);
    return sheet.StoppedAt();
  };
  EXPECT_EQ(stoppedAt(2), XlsxSheet::Limit::None);
  EXPECT_EQ(stoppedAt(3), XlsxSheet::Limit::Texts);
}

namespace {

// The archive of a file read by a reader that believes the data, not the sizes the archive states:
// every entry states a few bytes, and gives all it unpacks.
class StatingFewBytes : public IF_ZipReader
{
public:
  explicit StatingFewBytes(std::unique_ptr<IF_ZipReader> archive) : mArchive(std::move(archive)) {}
  bool GoToFirstEntry() override { return mArchive->GoToFirstEntry(); }
  bool GoToNextEntry() override { return mArchive->GoToNextEntry(); }
  bool CurrentEntry(ZipEntryInfo& entry) override
  {
    if (!mArchive->CurrentEntry(entry))
      return false;
    entry.uncompressedSize = std::min<qint64>(entry.uncompressedSize, 100);
    return true;
  }
  QIODevice* OpenCurrentEntry() override { return mArchive->OpenCurrentEntry(); }
  bool FinishEntry() override { return mArchive->FinishEntry(); }
  int ErrorCode() const override { return mArchive->ErrorCode(); }

private:
  std::unique_ptr<IF_ZipReader> mArchive;
};

}  // namespace

// A part that states a few bytes and unpacks beyond its bound is too large, not unreadable: the
// bound holds for what is unpacked, whatever the archive states.
TEST_F(ExcelRead, APartUnpackingBeyondItsBoundIsTooLargeWhateverItStates)
{
  XlsxFixture fixture;
  fixture.sheets = {QStringLiteral(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")};
  fixture.workbookElements = QStringLiteral("<x/>").repeated(4500000);
  const QString path = mDir.filePath(QStringLiteral("lying.xlsx"));
  fixture.write(path);
  StatingFewBytes archive(ZipArchives::Get().OpenArchive(path));
  XlsxBook book;
  EXPECT_FALSE(book.Load(archive, QFileInfo(path).size()));
  EXPECT_TRUE(book.ErrorMessage().startsWith(
    QStringLiteral("Die Datei wird nicht gelesen: Ihr Teil „xl/workbook.xml“ wäre entpackt über 16 MB groß")))
    << book.ErrorMessage().toStdString();
}
