/*
 * Packs rows into large byte blocks and gives them back in libpq's shape. Append collects a row's
 * value pointers, appendValues lays the bytes out in room from reserve, and mRows keeps the
 * position, which layoutOf turns into pointers again for CopyRow. The column list is fixed at
 * construction and rows are written and read by its count, so appended sets need the same columns
 * in the same order.
 */
#include "db/cCompactRows.h"

#include "db/cRecordSet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Blocks are large enough that the allocator's share of them does not count, and small enough
// that the last one's unused tail does not either.
constexpr size_t kBlockBytes = size_t(1) << 20;

// A row: one byte for the width of its ends (2 or 4 bytes), the NULL marks (a bit per column),
// the end of every value counted from the start of the values, the values.
size_t marksBytes(int columns) { return size_t(columns + 7) / 8; }

// The ends follow a width byte and the marks and may be unaligned, hence memcpy instead of a cast
// pointer.
quint32 readEnd(const char* ends, int width, int column)
{
  if (width == 2) {
    quint16 end = 0;
    std::memcpy(&end, ends + size_t(column) * 2, 2);
    return end;
  }
  quint32 end = 0;
  std::memcpy(&end, ends + size_t(column) * 4, 4);
  return end;
}

}  // namespace

cCompactRows::cCompactRows(const cRecordSet& columnsOf)
{
  const QStringList& names = columnsOf.columnNames();
  mNames.reserve(size_t(names.size()));
  mTypes.reserve(size_t(names.size()));
  for (int column = 1; column <= names.size(); ++column) {
    mNames.push_back(names.at(column - 1).toUtf8());
    mTypes.push_back(columnsOf.columnOid(column));
  }
}

qint64 cCompactRows::Append(const cRecordSet& row)
{
  const int columns = ColumnCount();
  mValues.resize(size_t(columns));
  mLengths.resize(size_t(columns));
  // The pointers are borrowed from the set; appendValues copies the bytes before this method
  // returns.
  for (int column = 0; column < columns; ++column)
    mValues[size_t(column)] = row.rawValue(column + 1, mLengths[size_t(column)]);
  return appendValues(mValues, mLengths);
}

qint64 cCompactRows::appendValues(const std::vector<const char*>& values, const std::vector<int>& lengths)
{
  const int columns = ColumnCount();
  size_t data = 0;
  for (int column = 0; column < columns; ++column)
    if (values[size_t(column)])
      data += size_t(lengths[size_t(column)]);
  // The last end equals the total, so the total decides the width: 65535 bytes still fit 2-byte
  // ends, 65536 need 4.
  const int width = data <= 0xffff ? 2 : 4;
  const size_t marks = marksBytes(columns);
  quint64 at = 0;
  char* out = reserve(1 + marks + size_t(columns) * size_t(width) + data, at);
  out[0] = char(width);
  char* const nulls = out + 1;
  std::memset(nulls, 0, marks);
  char* const ends = nulls + marks;
  char* const start = ends + size_t(columns) * size_t(width);
  quint32 end = 0;
  // For ab, NULL, cde the ends are 2, 2, 5 and mark bit 1 is set, in 1 + 1 + 6 + 5 = 13 bytes. A
  // NULL repeats the previous end just as an empty string does, so only the mark tells them apart.
  for (int column = 0; column < columns; ++column) {
    if (const char* value = values[size_t(column)]) {
      std::memcpy(start + end, value, size_t(lengths[size_t(column)]));
      end += quint32(lengths[size_t(column)]);
    } else {
      nulls[column / 8] = char(nulls[column / 8] | (1 << (column % 8)));
    }
    if (width == 2) {
      const auto narrow = quint16(end);
      std::memcpy(ends + size_t(column) * 2, &narrow, 2);
    } else {
      std::memcpy(ends + size_t(column) * 4, &end, 4);
    }
  }
  mRows.push_back(at);
  return qint64(mRows.size()) - 1;
}

char* cCompactRows::reserve(size_t bytes, quint64& at)
{
  if (mBlocks.empty() || mUsed + bytes > mBlockSize) {
    // A row larger than the usual block gets one of exactly its size; the tail of the block before
    // stays unused. Blocks are held by pointer, so stored rows do not move when the list grows.
    mBlockSize = std::max(kBlockBytes, bytes);
    mBlocks.push_back(std::make_unique_for_overwrite<char[]>(mBlockSize));
    mUsed = 0;
  }
  // Offset 100 in the third block becomes (2 << 32) | 100.
  at = (quint64(mBlocks.size() - 1) << 32) | quint64(mUsed);
  char* room = mBlocks.back().get() + mUsed;
  mUsed += bytes;
  return room;
}

cCompactRows::Layout cCompactRows::layoutOf(qint64 row) const
{
  if (row < 0 || row >= Count())
    throw std::out_of_range("cCompactRows: no such row");
  const quint64 at = mRows[size_t(row)];
  const char* const begin = mBlocks[size_t(at >> 32)].get() + (at & 0xffffffffu);
  Layout layout;
  layout.width = begin[0];
  layout.nulls = begin + 1;
  layout.ends = layout.nulls + marksBytes(ColumnCount());
  layout.start = layout.ends + size_t(ColumnCount()) * size_t(layout.width);
  return layout;
}

PgResultPtr cCompactRows::Columns() const
{
  PgResultPtr result(PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK));
  if (!result)
    throw std::bad_alloc();
  const int columns = ColumnCount();
  std::vector<PGresAttDesc> descriptions(static_cast<size_t>(columns));
  for (int column = 0; column < columns; ++column) {
    PGresAttDesc& d = descriptions[size_t(column)];
    // PQsetResultAttrs copies descriptions and names into the result, so the const_cast leads to
    // no write and the result may outlive the store.
    d.name = const_cast<char*>(mNames[size_t(column)].constData());
    d.tableid = 0;
    d.columnid = 0;
    d.format = 0;
    d.typid = mTypes[size_t(column)];
    d.typlen = -1;
    d.atttypmod = -1;
  }
  if (columns > 0 && !PQsetResultAttrs(result.get(), columns, descriptions.data()))
    throw std::bad_alloc();
  return result;
}

void cCompactRows::CopyRow(qint64 row, RowCopy& into) const
{
  const Layout r = layoutOf(row);
  const int columns = ColumnCount();
  const quint32 data = columns > 0 ? readEnd(r.ends, r.width, columns - 1) : 0;
  // The last end is the byte count of all values; each column adds a NUL. For ab, NULL, cde that
  // is 5 + 3 = 8 bytes, with starts 0, 3, 4 and lengths 2, -1, 3.
  into.bytes.resize(size_t(data) + size_t(columns));
  into.starts.resize(size_t(columns));
  into.lengths.resize(size_t(columns));
  char* const out = into.bytes.data();
  quint32 from = 0;
  size_t at = 0;
  for (int column = 0; column < columns; ++column) {
    const quint32 end = readEnd(r.ends, r.width, column);
    into.starts[size_t(column)] = int(at);
    if (r.isNull(column)) {
      into.lengths[size_t(column)] = -1;
    } else {
      std::memcpy(out + at, r.start + from, end - from);
      into.lengths[size_t(column)] = int(end - from);
      at += end - from;
    }
    // A NULL gets its terminator too, so its start points at an empty string.
    out[at++] = '\0';
    from = end;
  }
}
