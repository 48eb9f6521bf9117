/*
 * Streams a workbook with a single sheet into a zip archive on the given device. The constructor
 * writes the fixed parts and leaves the sheet's entry open; writeString and writeUtf8 then append
 * cells as inline strings to mBuffer, which flush passes to that entry in large pieces. Rows must
 * come in ascending order, since what is written is not revisited. close ends the XML, the entry
 * and the archive, and without it the file is incomplete. Failures of the archive or the device
 * end in fail, which throws.
 */
#include "foundation/XlsxWriter.h"

#include "foundation/FileWriteFailure.h"
#include "foundation/IOException.h"
#include "foundation/StringExtensions.h"
#include "foundation/ZipArchives.h"

#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;
// Fast compression: a list's XML shrinks well anyway, and exports should not keep users waiting.
constexpr int kCompressionLevel = 1;

const char* const kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The part names here must match the entries the constructor adds; a reader finds the type of each
// part through this list.
QByteArray contentTypes()
{
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" )"
         R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
         R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/styles.xml" )"
         R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(</Types>)";
}

QByteArray packageRelations()
{
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" )"
         R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
         R"(Target="xl/workbook.xml"/></Relationships>)";
}

// The targets are relative to the folder "xl". rId1 is the id by which the workbook part names its
// sheet.
QByteArray workbookRelations()
{
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" )"
         R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
         R"(Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" )"
         R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
         R"(Target="styles.xml"/></Relationships>)";
}

// Holds just the default format. The cells name no style and so take the first entry of cellXfs.
QByteArray styles()
{
  return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns=")") +
         kMainNamespace +
         R"(">)"
         R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
         R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
         R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
         R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
         R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
         R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
         R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
         R"(</styleSheet>)";
}

// Text for an XML element: markup characters as entities; characters that XML cannot carry
// (control characters) and a carriage return in the spreadsheet's escape _xHHHH_, and the "_" of
// every "_x" escaped (_x005F_), since readers differ in what they take for an escape (some also
// "_x1_"), so that the text reads back unchanged in each.
void appendCellText(QByteArray& out, const QString& text)
{
  // Most texts need no escape and are appended without a copy. This test is deliberately coarse: a
  // tab, a line feed or any "_" also leads to the slower loop, which may then leave it as it is.
  bool plain = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == '&' || u == '<' || u == '>' || u == '_' || u == 0xFFFE || u == 0xFFFF) {
      plain = false;
      break;
    }
  }
  if (plain) {
    StringExtensions::appendUtf8(out, text);
    return;
  }
  QString escaped;
  escaped.reserve(text.size() + 16);
  // For example a carriage return becomes "_x000D_", and "a_x1_" becomes "a_x005F_x1_": only the
  // "_" before the x is escaped, the last one stays.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u == '&')
      escaped += QLatin1String("&amp;");
    else if (u == '<')
      escaped += QLatin1String("&lt;");
    else if (u == '>')
      escaped += QLatin1String("&gt;");
    else if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF)
      escaped += QLatin1String("_x") + QString::number(uint(u), 16).rightJustified(4, QLatin1Char('0')).toUpper() +
                 QLatin1Char('_');
    else if (u == '_' && i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X'))
      escaped += QLatin1String("_x005F_");
    else
      escaped += text[i];
  }
  StringExtensions::appendUtf8(out, escaped);
}

ZipEntryInfo entryInfo(const QString& name)
{
  ZipEntryInfo info;
  info.name = name;
  info.modified = QDateTime::currentDateTime();
  info.compressionLevel = kCompressionLevel;
  return info;
}

QString cut(const QString& text)
{
  // Counted in whole code points, so the cut never splits a surrogate pair. A text whose UTF-16
  // length is over the limit but whose code points are not comes back whole.
  const QList<uint> characters = text.toUcs4();
  if (characters.size() <= XlsxWriter::kMaxCellCharacters)
    return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), XlsxWriter::kMaxCellCharacters);
}

}  // namespace

XlsxWriter::XlsxWriter(QIODevice* device, const QString& sheetName) : mDevice(device)
{
  IF_ZipArchives& archives = ZipArchives::Get();
  // Cleared after the archive support is loaded: its errno says nothing about the file.
  errno = 0;
  mZip = archives.CreateArchive(device, false);
  if (!mZip)
    fail();
  // The entries are written one after another, each finished before the next begins.
  addEntry(QStringLiteral("[Content_Types].xml"), contentTypes());
  addEntry(QStringLiteral("_rels/.rels"), packageRelations());
  QByteArray workbook = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns=")") + kMainNamespace +
                        R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                        R"(<sheets><sheet name=")";
  QString name = sheetName;
  // The name stands in an attribute within double quotes, which appendCellText does not escape; a
  // double quote in it therefore becomes a single one.
  appendCellText(workbook, name.replace(QLatin1Char('"'), QLatin1Char('\'')));
  workbook += R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  addEntry(QStringLiteral("xl/workbook.xml"), workbook);
  addEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelations());
  addEntry(QStringLiteral("xl/styles.xml"), styles());
  // This entry stays open while cells are written and is finished in close, so no other entry can
  // be added in between.
  mSheet = mZip->BeginEntry(entryInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
  if (!mSheet)
    fail();
  mBuffer.reserve(kFlushBytes + 4096);
  mBuffer += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns=")";
  mBuffer += kMainNamespace;
  mBuffer += R"("><sheetData>)";
}

// A workbook that was not completed is left unusable; the caller does not commit the device.
XlsxWriter::~XlsxWriter() = default;

QByteArray XlsxWriter::ColumnName(int column)
{
  QByteArray name;
  // Column names have no zero digit, hence the n - 1 in each step. Column 54 gives n = 55: 54 % 26
  // = 2 is "C", then n = 2 gives "B", and the name is "BC". A negative column gives an empty name.
  for (int n = column + 1; n > 0; n = (n - 1) / 26)
    name.prepend(char('A' + (n - 1) % 26));
  return name;
}

void XlsxWriter::writeString(qint64 row, int column, const QString& text)
{
  // An empty text writes no cell, and a row with nothing but empty texts gets no row element.
  if (text.isEmpty())
    return;
  const QString value = text.size() > kMaxCellCharacters ? cut(text) : text;
  // Without the preserve mark a reader may drop blanks at the ends of the text. The text is not
  // empty here, so front and back exist.
  beginCell(row, column, value.front().isSpace() || value.back().isSpace() || value.contains(QLatin1Char('\n')));
  appendCellText(mBuffer, value);
  endCell();
}

// Takes UTF-8 and copies it into the XML without a detour through QString where it can. The caller
// must pass valid UTF-8, since the short way does not decode it.
void XlsxWriter::writeUtf8(qint64 row, int column, const char* text, qsizetype length)
{
  if (length == 0)
    return;
  // Most values need nothing but copying: printable ASCII with letters of other scripts inside,
  // no markup character, no "_" (which could look like an escape), no blank at either end and
  // short enough. The rest goes the long way.
  bool plain = length <= kMaxCellCharacters && uchar(text[0]) < 0x80 && text[0] != ' ' &&
               uchar(text[length - 1]) < 0x80 && text[length - 1] != ' ';
  // The length in bytes is never below the number of characters, so the length test above is on
  // the strict side. Both ends must be ASCII because blanks exist beyond it, such as the no-break
  // space. 0xEF begins the characters from U+F000 to U+FFFF, among them U+FFFE and U+FFFF, which
  // need an escape.
  for (qsizetype i = 0; plain && i < length; ++i) {
    const uchar c = uchar(text[i]);
    plain = c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_' && c != 0xEF;
  }
  if (!plain) {
    writeString(row, column, QString::fromUtf8(text, length));
    return;
  }
  beginCell(row, column, false);
  mBuffer.append(text, length);
  endCell();
}

void XlsxWriter::beginCell(qint64 row, int column, bool preserveSpace)
{
  // A row below the current one is already closed, perhaps even flushed, so going back is refused.
  // The same row may go on; its cells appear in the order of the calls.
  if (row < mRow || row >= kMaxRows || column < 0 || column >= kMaxColumns)
    throw IOException(QStringLiteral("Die Zelle %1%2 liegt außerhalb der Tabelle.")
                        .arg(QString::fromLatin1(ColumnName(column)))
                        .arg(row + 1));
  // The row before is closed only when another begins, or in close. Rows without cells are left
  // out, which the explicit row numbers allow.
  if (row != mRow) {
    if (mRow >= 0)
      mBuffer += "</row>";
    // Kept for the row's cells, whose references are the column's name and this number: row 11 and
    // column 54 give "BC12".
    mRowNumber = QByteArray::number(row + 1);
    mBuffer += "<row r=\"";
    mBuffer += mRowNumber;
    mBuffer += "\">";
    mRow = row;
  }
  mBuffer += "<c r=\"";
  mBuffer += columnName(column);
  mBuffer += mRowNumber;
  mBuffer += "\" t=\"inlineStr\"><is><t";
  if (preserveSpace)
    mBuffer += " xml:space=\"preserve\"";
  mBuffer += '>';
}

void XlsxWriter::endCell()
{
  mBuffer += "</t></is></c>";
  // The buffer may exceed kFlushBytes by part of a cell, since it is tested only after a complete
  // one.
  if (mBuffer.size() >= kFlushBytes)
    flush();
}

// Builds each name once and keeps it for the following rows. The column must not be negative,
// which beginCell has checked. Use the reference at once, as a later call may resize the list.
const QByteArray& XlsxWriter::columnName(int column)
{
  if (qsizetype(mColumnNames.size()) <= column)
    mColumnNames.resize(column + 1);
  QByteArray& name = mColumnNames[column];
  if (name.isEmpty())
    name = ColumnName(column);
  return name;
}

void XlsxWriter::close()
{
  // Without any cell no row was opened, and the sheet's data stays empty.
  if (mRow >= 0)
    mBuffer += "</row>";
  mBuffer += "</sheetData></worksheet>";
  flush();
  // The entry ends here; a flush after this fails instead of writing to it.
  mSheet = nullptr;
  errno = 0;
  if (!mZip->FinishEntry())
    fail();
  // Cleared again so that an error number left by finishing the entry is not reported as the
  // reason for a failed Close.
  errno = 0;
  if (!mZip->Close())
    fail();
}

void XlsxWriter::addEntry(const QString& name, const QByteArray& content)
{
  errno = 0;
  QIODevice* entry = mZip->BeginEntry(entryInfo(name));
  // A short write counts as a failure too, since part of an entry would make the workbook
  // unreadable.
  if (!entry || entry->write(content) != content.size() || !mZip->FinishEntry())
    fail();
}

void XlsxWriter::flush()
{
  errno = 0;
  // The buffer is cleared only after the entry has taken all of it; otherwise fail throws and the
  // text stays in mBuffer.
  if (!mSheet || mSheet->write(mBuffer) != mBuffer.size())
    fail();
  mBuffer.clear();
}

void XlsxWriter::fail() const
{
  // A file that could not take the bytes (a full disk): the reason of the failed call, taken
  // before anything else can change it (errno is cleared before each step of the archive; a
  // seek of the archive after the failed write clears the file's own error).
  const int error = errno;
  // Null for a device that is no file, such as a memory buffer. The message then carries the
  // archive's error code, or -1 when the archive could not be created at all.
  const auto* file = qobject_cast<const QFileDevice*>(mDevice);
  if (file && (error != 0 || file->error() != QFileDevice::NoError))
    throw IOException(FileWriteFailure::Message(file->fileName(), error, QFileInfo(file->fileName()).isFile()));
  throw IOException(
    QStringLiteral("Die Excel-Datei konnte nicht geschrieben werden (Fehler %1).").arg(mZip ? mZip->ErrorCode() : -1));
}
