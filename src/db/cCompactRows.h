#pragma once

#include "db/PgHandles.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class cRecordSet;

// Rows of a result copied into one compact store: per row its values as the server sent them
// (UTF-8 text), their ends and NULL marks, one row after the other in large blocks. A row costs
// its bytes and some two bytes a column, where a result or a record per row costs many times
// that. A record set reads chosen rows in place (cRecordSet over the store), with the same column
// names, types and values, so that whatever reads it reads what it would have read in the
// original.
class cCompactRows
{
public:
  // Takes the columns (names and types) of the set; it may be empty.
  explicit cCompactRows(const cRecordSet& columnsOf);

  int ColumnCount() const { return int(mNames.size()); }

  // Copies the set's current row; answers its number (0, 1, ...).
  qint64 Append(const cRecordSet& row);
  qint64 Count() const { return qint64(mRows.size()); }

  // A result with the columns alone, as a query that found no rows would have given it.
  PgResultPtr Columns() const;

  // A row as libpq holds one: its values one after the other, each ended by a NUL, with where
  // each begins and its bytes (-1 for NULL). Kept by its reader, so that copying the next row
  // into it allocates nothing.
  struct RowCopy
  {
    std::vector<char> bytes;
    std::vector<int> starts;
    std::vector<int> lengths;
  };
  void CopyRow(qint64 row, RowCopy& into) const;

private:
  // Where the parts of a stored row begin (see the .cpp); out_of_range for a row not stored.
  struct Layout
  {
    int width = 2;
    const char* nulls = nullptr;
    const char* ends = nullptr;
    const char* start = nullptr;
    bool isNull(int column) const { return nulls[column / 8] & (1 << (column % 8)); }
  };
  Layout layoutOf(qint64 row) const;
  // Room for a row of that many bytes; the row never spans two blocks.
  char* reserve(size_t bytes, quint64& at);
  // Writes a row from its values (none for NULL).
  qint64 appendValues(const std::vector<const char*>& values, const std::vector<int>& lengths);

  std::vector<QByteArray> mNames;
  std::vector<unsigned int> mTypes;
  // Where each row begins: the block in the upper, the offset in the lower 32 bits.
  std::vector<quint64> mRows;
  std::vector<std::unique_ptr<char[]>> mBlocks;
  size_t mBlockSize = 0;
  size_t mUsed = 0;
  // The row being copied (kept, so that copying a row allocates nothing).
  std::vector<const char*> mValues;
  std::vector<int> mLengths;
};
