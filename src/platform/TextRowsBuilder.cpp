/*
 * Gathers rows as one flat run of texts with one record beside each row, then hands the texts over
 * as a single block in take(), which sets records and inactive marks by row number afterwards.
 */
#include "platform/TextRowsBuilder.h"

#include <algorithm>
#include <utility>

TextRowsBuilder::TextRowsBuilder(int columns) : mColumns(std::max(0, columns)) {}

void TextRowsBuilder::add(const QStringList& cells, const QString& table, qint64 id, bool active)
{
  // Exactly mColumns texts per row keep the block aligned: with 3 columns, {"a"} adds "a" and two
  // empty texts.
  for (int column = 0; column < mColumns; ++column)
    mTexts.push_back(column < cells.size() ? cells[column] : QString());
  mRecords.push_back({table, id, active});
}

ListRows TextRowsBuilder::take()
{
  ListRows rows;
  rows.setColumnCount(mColumns);
  const int count = this->count();
  const int block = rows.addTexts(std::exchange(mTexts, {}), mColumns);
  rows.insertResultRows(0, block, 0, count, 0);
  for (int row = 0; row < count; ++row) {
    const Record& record = mRecords[std::size_t(row)];
    if (!record.table.isEmpty())
      rows.setRecord(row, record.table, record.id);
    if (!record.active)
      rows.setActive(row, false);
  }
  mRecords.clear();
  return rows;
}
