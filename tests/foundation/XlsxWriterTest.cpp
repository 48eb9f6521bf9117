#include "FileReadBack.h"
#include "foundation/IOException.h"
#include "foundation/XlsxWriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

// Workbooks read back with openpyxl (Debian's python3-openpyxl).

namespace {

// The sheet's name and its cells as {"B2": "text", ...} with the cell types found.
QJsonObject readSheet(const QString& path)
{
  const QString script = QStringLiteral(
    "import json, sys, openpyxl\n"
    "wb = openpyxl.load_workbook(sys.argv[1])\n"
    "ws = wb.worksheets[0]\n"
    "cells = {c.coordinate: c.value for r in ws.iter_rows() for c in r if c.value is not None}\n"
    "types = sorted({c.data_type for r in ws.iter_rows() for c in r if c.value is not None})\n"
    "print(json.dumps({'sheets': wb.sheetnames, 'cells': cells, 'types': types}))\n");
  return runPythonJson(script, {path}).object();
}

}  // namespace

TEST(XlsxWriter, TextCellsReadBack)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("t.xlsx");
  const QString longText(XlsxWriter::kMaxCellCharacters + 10, QLatin1Char('y'));
  {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    XlsxWriter writer(&file, "Übersicht");
    writer.writeString(0, 0, "=1+2");
    writer.writeString(0, 2, "<b>&amp;</b> ü");
    writer.writeString(0, 3, "");  // no cell
    writer.writeString(3, 1, "  vorne und hinten  ");
    writer.writeString(3, 2, "Zeile 1\nZeile 2");
    writer.writeString(4, 0, longText);
    writer.writeString(4, XlsxWriter::kMaxColumns - 1, "ganz rechts");
    EXPECT_THROW(writer.writeString(3, 0, "zurück"), IOException);  // rows only go forward
    writer.close();
    ASSERT_TRUE(file.commit());
  }
  const QJsonObject sheet = readSheet(path);
  EXPECT_EQ(sheet.value("sheets").toArray(), QJsonArray{"Übersicht"});
  EXPECT_EQ(sheet.value("types").toArray(), QJsonArray{"s"});
  const QJsonObject cells = sheet.value("cells").toObject();
  EXPECT_EQ(cells.size(), 6);
  EXPECT_EQ(cells.value("A1").toString(), "=1+2");
  EXPECT_EQ(cells.value("C1").toString(), "<b>&amp;</b> ü");
  EXPECT_EQ(cells.value("B4").toString(), "  vorne und hinten  ");
  EXPECT_EQ(cells.value("C4").toString(), "Zeile 1\nZeile 2");
  EXPECT_EQ(cells.value("A5").toString(), longText.left(XlsxWriter::kMaxCellCharacters));
  EXPECT_EQ(cells.value("XFD5").toString(), "ganz rechts");
}

// Readers differ in what they take for the escape _xHHHH_ (openpyxl four hex digits, others also
// fewer, "_x1_"), so every "_x" of a text is escaped: each reader reads the text as written, also
// next to an escaped control character.
TEST(XlsxWriter, TextsThatLookLikeEscapesReadBackUnchanged)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("x.xlsx");
  const QStringList texts = {"_x1234\u0001", "_x1_", "_x005F_", "a_X0041_b", "_x", "__x0041__", "x_", "\u0001_x0001_"};
  {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    XlsxWriter writer(&file, "export");
    for (int row = 0; row < texts.size(); ++row)
      writer.writeString(row, 0, texts[row]);
    writer.close();
    ASSERT_TRUE(file.commit());
  }
  // The cell texts straight from the sheet's XML, as a reader decodes them that takes exactly four
  // hex digits for an escape and as one that takes one to four.
  const QString script = QStringLiteral(
    "import json, re, sys, zipfile\n"
    "from xml.etree import ElementTree\n"
    "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
    "sheet = ElementTree.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n"
    "raw = [t.text or '' for t in sheet.iter(ns + 't')]\n"
    "decode = lambda digits, text: re.sub('_x([0-9A-Fa-f]{' + digits + '})_', lambda m: chr(int(m.group(1), 16)), "
    "text)\n"
    "print(json.dumps({'strict': [decode('4', t) for t in raw], 'lenient': [decode('1,4', t) for t in raw]}))\n");
  const QJsonObject read = runPythonJson(script, {path}).object();
  for (const char* reader : {"strict", "lenient"}) {
    SCOPED_TRACE(reader);
    QStringList decoded;
    for (const QJsonValue& v : read.value(reader).toArray())
      decoded << v.toString();
    EXPECT_EQ(decoded, texts);
  }
}

TEST(XlsxWriter, ColumnNames)
{
  const struct
  {
    int column;
    const char* name;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(XlsxWriter::ColumnName(c.column), c.name);
  }
}
