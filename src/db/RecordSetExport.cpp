#include "RecordSetExport.h"

#include "cRecordSet.h"
#include "foundation/IOException.h"
#include "foundation/StringExtensions.h"
#include "foundation/XlsxWriter.h"

#include <QSaveFile>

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

qint64 rowsToWrite(cRecordSet& rs) { return std::max<qint64>(0, rs.rowCount() - rs.currentRow()); }

// The text formats: UTF-8 through a save file, which takes the target's place only on commit.
class TextFile
{
public:
  explicit TextFile(const QString& path) : mFile(path)
  {
    if (!mFile.open(QIODevice::WriteOnly))
      throw IOException(CannotWriteMessage());
    mBuffer.reserve(kFlushBytes + 4096);
  }
  void append(QStringView text)
  {
    StringExtensions::appendUtf8(mBuffer, text);
    if (mBuffer.size() >= kFlushBytes)
      flush();
  }
  void commit()
  {
    flush();
    if (!mFile.commit())
      throw IOException(CannotWriteMessage());
  }

private:
  void flush()
  {
    if (mFile.write(mBuffer) != mBuffer.size())
      throw IOException(CannotWriteMessage());
    mBuffer.clear();
  }

  QSaveFile mFile;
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

void writeText(cRecordSet& rs, const QString& path, Format format, QString separator, const Progress& progress)
{
  const bool csv = format == Format::CSV;
  if (separator.isEmpty())
    separator = csv ? QStringLiteral(",") : QStringLiteral("\t");
  const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const auto cell = [&](const QString& value) {
    return csv ? csvValue(value, separator) : delimitedValue(value, separator);
  };
  TextFile file(path);
  const int columns = rs.columnCount();
  for (int column = 1; column <= columns; ++column) {
    if (csv && column > 1)
      file.append(separator);
    file.append(cell(rs.getFieldName(column)));
    if (!csv)
      file.append(separator);
  }
  file.append(lineEnd);
  ProgressReporter reporter(progress, rowsToWrite(rs));
  for (; !rs.isEOF(); rs.moveNext()) {
    for (int column = 1; column <= columns; ++column) {
      if (column > 1)
        file.append(separator);
      file.append(cell(rs.stringValue(column)));
    }
    file.append(lineEnd);
    reporter.row();
  }
  file.commit();
  reporter.done();
}

void writeXlsx(cRecordSet& rs, const QString& path, const Progress& progress)
{
  const int columns = rs.columnCount();
  const qint64 rows = rowsToWrite(rs);
  // The first row and column stay empty: the names stand in the second row, the data below.
  if (rows + 2 > XlsxWriter::kMaxRows || columns + 1 > XlsxWriter::kMaxColumns)
    throw IOException(QStringLiteral("Die Liste hat mit %1 Zeilen und %2 Spalten mehr, als eine Excel-Tabelle fassen "
                                     "kann (%3 Zeilen, %4 Spalten).")
                        .arg(rows)
                        .arg(columns)
                        .arg(XlsxWriter::kMaxRows - 2)
                        .arg(XlsxWriter::kMaxColumns - 1));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw IOException(CannotWriteMessage());
  XlsxWriter workbook(&file, QStringLiteral("export"));
  for (int column = 1; column <= columns; ++column)
    workbook.writeString(1, column, rs.getFieldName(column));
  ProgressReporter reporter(progress, rows);
  for (qint64 row = 2; !rs.isEOF(); rs.moveNext(), ++row) {
    for (int column = 1; column <= columns; ++column)
      workbook.writeString(row, column, rs.stringValue(column));
    reporter.row();
  }
  workbook.close();
  // The workbook is complete but cannot take the file's place.
  if (!file.commit())
    throw IOException(QStringLiteral("Failed to create file.\n\n") + file.errorString());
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
