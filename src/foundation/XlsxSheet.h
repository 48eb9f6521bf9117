#pragma once

#include <QString>

#include <vector>

class QIODevice;

// One cell of a worksheet as the workbook stores it. A formula cell carries the value the
// spreadsheet computed last (its kind and value below) besides the formula's text.
struct XlsxCell
{
  // The kind codes of the sheet readers the import is written against.
  enum Kind : quint8 { Empty = 0, Number = 1, Text = 2, Boolean = 3, Blank = 4, Error = 5 };

  int column = 0;
  Kind kind = Empty;
  bool boolean = false;
  // The style's number-format id (0 "General" when the cell has no style).
  int numFormat = 0;
  // The index of the shared string of a text cell, -1 for a text of the cell's own.
  int sharedString = -1;
  double number = 0;
  // Text cells: the text; error cells: the error as written ("#DIV/0!"). A text from the shared
  // strings is the shared string itself (implicitly shared, not copied).
  QString text;
  QString formula;
};

// The cells of one worksheet, row by row, read from the sheet's XML part. Rows and columns count
// from 0. Only cells that hold something count for the bounds.
class XlsxSheet
{
public:
  struct Row
  {
    int index = 0;
    std::vector<XlsxCell> cells;  // ascending columns
  };

  // Excel's limits: a reference beyond them makes the sheet unreadable.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxColumns = 16384;
  // More cells than any sheet that fits in memory here; beyond it reading stops with an error.
  static constexpr qint64 kMaxCells = 20'000'000;
  // Stops a part that would run past any real sheet in reasonable time.
  static constexpr qint64 kMaxXmlCharacters = qint64(1) << 31;

  // How much of the sheet's XML is read, and what the sheet may become, before reading stops with
  // an error: a workbook's own bounds may be tighter than these (XlsxBook). A small part can name
  // one long shared string in every cell, or a cell far right that makes every row that wide, so
  // the sheet is bounded as a table too, not only as XML.
  struct Limits
  {
    qint64 characters = kMaxXmlCharacters;
    qint64 cells = kMaxCells;
    // The texts and formulas of all cells together, a shared string counted at every cell that
    // names it.
    qint64 texts = kMaxXmlCharacters;
    // The rows that hold cells times the columns from A to the last one used.
    qint64 area = qint64(kMaxRows) * kMaxColumns;
  };
  // Besides the limits: a document type (XlsxPartReader), and a text of a cell longer than
  // XlsxPartReader::kMaxTextCharacters.
  enum class Limit { None, Characters, Cells, Texts, Area, DocumentType, LongText };

  // -1 for a sheet without cells (LastRow < FirstRow then, and the loops over it run not once).
  int FirstRow() const { return mFirstRow; }
  int LastRow() const { return mLastRow; }
  int FirstCol() const { return mFirstCol; }
  int LastCol() const { return mLastCol; }
  qint64 CellCount() const { return mCellCount; }
  const std::vector<Row>& Rows() const { return mRows; }

  // The cell, or nullptr for a position that holds none.
  const XlsxCell* cell(int row, int column) const;

  // Reads the sheet's XML: shared-string indexes resolved against the shared strings, style
  // indexes against the styles' number-format ids. False with the reason in error when the part
  // is not a readable sheet; what was read before stays. Rows and cells may come in any order;
  // of two cells at one position the later one counts.
  bool Read(QIODevice& xml, const std::vector<QString>& sharedStrings, const std::vector<int>& styleFormats,
            QString& error, const Limits& limits);
  bool Read(QIODevice& xml, const std::vector<QString>& sharedStrings, const std::vector<int>& styleFormats,
            QString& error);
  // Whether the last Read stopped at one of its limits, and at which.
  bool StoppedAtLimit() const { return mStoppedAt != Limit::None; }
  Limit StoppedAt() const { return mStoppedAt; }

  // The workbook's escapes of characters XML cannot carry (_x000D_ for a carriage return) undone:
  // "_x", four hexadecimal digits and "_", nothing else.
  static QString UnescapeText(const QString& text);

private:
  bool readCells(QIODevice& device, const std::vector<QString>& sharedStrings, const std::vector<int>& styleFormats,
                 QString& error, const Limits& limits);
  void addCell(int row, XlsxCell cell);
  // Puts rows and cells that came out of order in their places.
  void finish();

  // In the order read: a row that came again after others holds a part of its cells, and the
  // cells of a row may be out of order, until finish.
  std::vector<Row> mRows;
  bool mInOrder = true;
  // Which rows hold cells, and how many, while mRows may hold a row twice.
  std::vector<bool> mRowUsed;
  qint64 mRowsUsed = 0;
  int mFirstRow = -1;
  int mLastRow = -1;
  int mFirstCol = -1;
  int mLastCol = -1;
  qint64 mCellCount = 0;
  qint64 mTextCharacters = 0;
  Limit mStoppedAt = Limit::None;
};
