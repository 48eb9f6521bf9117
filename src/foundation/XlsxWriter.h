#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class IF_ZipWriter;
class QIODevice;

// Writes an .xlsx workbook of one sheet of text cells, streaming: rows go into the compressed
// sheet as they come, so the size of a list costs no memory. Every cell is a text cell (never a
// formula or number), which is what exports of lists need.
//
// The device must be open for writing and seekable (a QSaveFile, whose commit after close() puts
// the file in place). Failures raise IOException (PluginMissingException when the zip plugin is
// missing); after a failure the device holds no usable workbook.
class XlsxWriter
{
public:
  // Excel's limits: rows and columns of a sheet, characters of a cell.
  static constexpr qint64 kMaxRows = 1048576;
  static constexpr int kMaxColumns = 16384;
  static constexpr qsizetype kMaxCellCharacters = 32767;

  XlsxWriter(QIODevice* device, const QString& sheetName);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // A text cell at the zero-based row and column. Rows come in ascending order and the cells of
  // a row in ascending columns. An empty text writes no cell; a longer text than a cell holds is
  // cut to kMaxCellCharacters.
  void writeString(qint64 row, int column, const QString& text);
  // The same for UTF-8 text (a database value as it came).
  void writeUtf8(qint64 row, int column, const char* text, qsizetype length);
  // Completes the workbook.
  void close();

  // "A" for column 0, "AB" for column 27.
  static QByteArray ColumnName(int column);

private:
  const QByteArray& columnName(int column);
  // Starts the cell: the row when it is a new one, then the cell's opening up to its text.
  void beginCell(qint64 row, int column, bool preserveSpace);
  void endCell();
  void addEntry(const QString& name, const QByteArray& content);
  void flush();
  [[noreturn]] void fail() const;

  QIODevice* mDevice;
  std::unique_ptr<IF_ZipWriter> mZip;
  // The sheet's entry while it is written; the archive owns it.
  QIODevice* mSheet = nullptr;
  QByteArray mBuffer;
  QByteArray mRowNumber;
  std::vector<QByteArray> mColumnNames;
  qint64 mRow = -1;
};
