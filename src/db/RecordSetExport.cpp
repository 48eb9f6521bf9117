#include "RecordSetExport.h"

#include "PgValue.h"
#include "cRecordSet.h"
#include "cStreamedRecordSet.h"
#include "foundation/FileWriteFailure.h"
#include "foundation/IOException.h"
#include "foundation/StringExtensions.h"
#include "foundation/XlsxWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace RecordSetExport {

namespace {

constexpr qint64 kRowsPerProgress = 1000;
constexpr qsizetype kFlushBytes = 1 << 20;

bool isPlainNumber(QStringView text)
{
  qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
  if (i >= text.size() || !text[i].isDigit())
    return false;
  for (; i < text.size(); ++i)
    if (!text[i].isDigit() && text[i] != u'.' && text[i] != u',')
      return false;
  return true;
}

// Reports every kRowsPerProgress rows and once at the end.
class ProgressReporter
{
public:
  ProgressReporter(const Progress& progress, qint64 total) : mProgress(progress), mTotal(total) {}
  void row()
  {
    if (++mWritten % kRowsPerProgress == 0 && mProgress)
      mProgress(mWritten, mTotal);
  }
  void done()
  {
    if (mProgress)
      mProgress(mWritten, mTotal);
  }

private:
  const Progress& mProgress;
  qint64 mTotal;
  qint64 mWritten = 0;
};

// -1 for a streamed set, whose rows are not known before the end.
qint64 rowsToWrite(cRecordSet& rs)
{
  return rs.IsStreamed() ? -1 : std::max<qint64>(0, rs.rowCount() - rs.currentRow());
}

// The columns whose display text is the value as the server sent it; their cells can often go to
// the file as they are.
std::vector<bool> textColumns(cRecordSet& rs, int columns)
{
  std::vector<bool> text(size_t(columns) + 1, false);
  for (int column = 1; column <= columns; ++column)
    text[size_t(column)] = PgValue::displaysAsText(rs.columnOid(column));
  return text;
}

// The text formats: UTF-8 through a save file, which takes the target's place only on commit.
class TextFile
{
public:
  explicit TextFile(const QString& path) : mFile(path), mExisted(QFileInfo(path).isFile())
  {
    errno = 0;
    if (!mFile.open(QIODevice::WriteOnly))
      fail();
    mBuffer.reserve(kFlushBytes + 4096);
  }
  void append(QStringView text)
  {
    StringExtensions::appendUtf8(mBuffer, text);
    if (mBuffer.size() >= kFlushBytes)
      flush();
  }
  void appendUtf8(const char* bytes, qsizetype length)
  {
    mBuffer.append(bytes, length);
    if (mBuffer.size() >= kFlushBytes)
      flush();
  }
  void commit()
  {
    flush();
    errno = 0;
    if (!mFile.commit())
      fail();
  }

private:
  void flush()
  {
    errno = 0;
    if (mFile.write(mBuffer) != mBuffer.size())
      fail();
    mBuffer.clear();
  }
  // The reason the system gave, taken before anything else can change it.
  [[noreturn]] void fail()
  {
    const int error = errno;
    throw IOException(FileWriteFailure::Message(mFile.fileName(), error, mExisted));
  }

  QSaveFile mFile;
  const bool mExisted;
  QByteArray mBuffer;
};

// Whether a cell holds a character that its format must treat: a line break, the separator,
// and in the text export a tab, in CSV a double quote.
bool needsTreatment(QStringView cell, const QString& separator, bool csv)
{
  const QChar single = separator.size() == 1 ? separator.front() : QChar();
  for (const QChar c : cell)
    if (c == u'\n' || c == u'\r' || c == single || (csv ? c == u'"' : c == u'\t'))
      return true;
  return separator.size() > 1 && cell.contains(separator);
}

// The text export has no quoting: TABs and line breaks become blanks and the separator gives way
// to a character it does not hold (a blank; for a separator with a blank a no-break space, else
// "_"), so that no cell splits, whatever the separator is.
QString delimitedValue(const QString& value, const QString& separator)
{
  QString cell = FormulaSafe(value);
  if (!needsTreatment(cell, separator, false))
    return cell;
  for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
    cell.replace(c, QLatin1Char(' '));
  QChar replacement = u' ';
  for (const QChar candidate : {QChar(u' '), QChar(0x00A0), QChar(u'_')}) {
    replacement = candidate;
    if (!separator.contains(candidate))
      break;
  }
  // Each round shortens a cell with a separator of several characters, so this ends.
  while (cell.contains(separator))
    cell.replace(separator, replacement);
  return cell;
}

QString csvValue(const QString& value, const QString& separator)
{
  const QString cell = FormulaSafe(value);
  return needsTreatment(cell, separator, true) ? StringExtensions::getCSVFriendlyString(cell) : cell;
}

// Whether a value's UTF-8 bytes are its cell as they are: nothing that could start a formula,
// and none of the characters its format treats (the separator, a single ASCII character, when it
// has one: 0 otherwise, which keeps every value off this path).
bool bytesAreTheCell(const char* value, qsizetype length, char separator, bool csv)
{
  if (separator == 0 || length == 0)
    return separator != 0;
  const char first = value[0];
  if (first == '=' || first == '@' || first == '\t' || first == '\r' || first == '+' || first == '-')
    return false;
  const char special = csv ? '"' : '\t';
  for (qsizetype i = 0; i < length; ++i) {
    const char c = value[i];
    if (c == '\n' || c == '\r' || c == separator || c == special)
      return false;
  }
  return true;
}

void writeText(cRecordSet& rs, const QString& path, Format format, QString separator, const Progress& progress)
{
  const bool csv = format == Format::CSV;
  if (separator.isEmpty())
    separator = csv ? QStringLiteral(",") : QStringLiteral("\t");
  const char separatorByte = separator.size() == 1 && separator[0].unicode() < 0x80 ? char(separator[0].unicode()) : 0;
  const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const auto cell = [&](const QString& value) {
    return csv ? csvValue(value, separator) : delimitedValue(value, separator);
  };
  TextFile file(path);
  const int columns = rs.columnCount();
  // The heading line ends like every row: no separator after its last value.
  for (int column = 1; column <= columns; ++column) {
    if (column > 1)
      file.append(separator);
    file.append(cell(rs.getFieldName(column)));
  }
  file.append(lineEnd);
  // One locale and one look at every column for the whole export.
  const PgValue::DisplayTextFormatter display;
  const std::vector<bool> text = textColumns(rs, columns);
  ProgressReporter reporter(progress, rowsToWrite(rs));
  for (; !rs.isEOF(); rs.moveNext()) {
    for (int column = 1; column <= columns; ++column) {
      if (column > 1)
        file.append(separator);
      int length = 0;
      const char* value = rs.rawValue(column, length);
      if (!value)
        continue;  // NULL: an empty cell
      if (!text[size_t(column)])
        file.append(cell(display(value, length, rs.columnOid(column))));
      else if (bytesAreTheCell(value, length, separatorByte, csv))
        file.appendUtf8(value, length);
      else
        file.append(cell(QString::fromUtf8(value, length)));
    }
    file.append(lineEnd);
    reporter.row();
  }
  file.commit();
  reporter.done();
}

IOException tooLargeForAWorkbook(qint64 rows, int columns)
{
  return IOException(QStringLiteral("Die Liste hat mit %1 Zeilen und %2 Spalten mehr, als eine Excel-Tabelle fassen "
                                    "kann (%3 Zeilen, %4 Spalten).")
                       .arg(rows)
                       .arg(columns)
                       .arg(XlsxWriter::kMaxRows - 2)
                       .arg(XlsxWriter::kMaxColumns - 1));
}

void writeXlsx(cRecordSet& rs, const QString& path, const Progress& progress)
{
  const int columns = rs.columnCount();
  const qint64 rows = rowsToWrite(rs);
  // The first row and column stay empty: the names stand in the second row, the data below.
  if (rows + 2 > XlsxWriter::kMaxRows || columns + 1 > XlsxWriter::kMaxColumns)
    throw tooLargeForAWorkbook(rows, columns);
  const bool existed = QFileInfo(path).isFile();
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    const int error = errno;
    throw IOException(FileWriteFailure::Message(path, error, existed));
  }
  XlsxWriter workbook(&file, QStringLiteral("export"));
  for (int column = 1; column <= columns; ++column)
    workbook.writeString(1, column, rs.getFieldName(column));
  const PgValue::DisplayTextFormatter display;
  const std::vector<bool> text = textColumns(rs, columns);
  ProgressReporter reporter(progress, rows);
  for (qint64 row = 2; !rs.isEOF(); rs.moveNext(), ++row) {
    // A streamed set tells its size only at the end: counted to the end for the message.
    if (row >= XlsxWriter::kMaxRows) {
      qint64 all = row - 2;
      for (; !rs.isEOF(); rs.moveNext())
        ++all;
      throw tooLargeForAWorkbook(all, columns);
    }
    for (int column = 1; column <= columns; ++column) {
      int length = 0;
      const char* value = rs.rawValue(column, length);
      if (!value)
        continue;
      if (text[size_t(column)])
        workbook.writeUtf8(row, column, value, length);
      else
        workbook.writeString(row, column, display(value, length, rs.columnOid(column)));
    }
    reporter.row();
  }
  workbook.close();
  // The workbook is complete but cannot take the file's place (or its last bytes found no room).
  errno = 0;
  if (!file.commit()) {
    const int error = errno;
    throw IOException(FileWriteFailure::Message(path, error, existed));
  }
  reporter.done();
}

}  // namespace

QString CannotWriteMessage()
{
  return QStringLiteral(
    "Konnte die alte Datei nicht überschreiben. Ist sie evtl. noch von einem anderen Programm geöffnet?");
}

QString FormulaSafe(const QString& cell)
{
  if (cell.isEmpty())
    return cell;
  const QChar first = cell.front();
  const bool formula = first == u'=' || first == u'@' || first == u'\t' || first == u'\r' ||
                       ((first == u'+' || first == u'-') && !isPlainNumber(cell));
  return formula ? QLatin1Char('\'') + cell : cell;
}

void Write(cRecordSet& rs, const QString& path, Format format, const QString& separator, const Progress& progress)
{
  if (format == Format::Xlsx)
    writeXlsx(rs, path, progress);
  else
    writeText(rs, path, format, separator, progress);
}

void WriteQuery(const QString& sql, const QString& path, Format format, const QString& separator,
                const Progress& progress)
{
  cStreamedRecordSet rows(sql);
  Write(rows, path, format, separator, progress);
}

QList<QStringList> ToTable(cRecordSet& rs, bool headings)
{
  const int columns = rs.columnCount();
  QList<QStringList> table(rs.rowCount() + 1, QStringList(columns + 1));
  qsizetype row = 0;
  if (headings) {
    for (int column = 1; column <= columns; ++column)
      table[0][column - 1] = rs.getFieldName(column);
    row = 1;
  }
  for (; !rs.isEOF() && row < table.size(); rs.moveNext(), ++row)
    for (int column = 1; column <= columns; ++column)
      table[row][column - 1] = rs.stringValue(column);
  return table;
}

}  // namespace RecordSetExport
