#pragma once

#include "platform/ListRows.h"

#include <QString>
#include <QStringList>

#include <vector>

// Rows whose cells the program writes, made all at once in one block of texts (ListRows::addTexts)
// instead of cell by cell: a list of thousands of records is filled in one step, in any thread,
// and handed to the list whole (Listbox::ReplaceRowsKeepingColumns).
class TextRowsBuilder
{
public:
  explicit TextRowsBuilder(int columns);

  // A row at the end; cells beyond the columns are dropped, missing ones are empty. A row stands
  // for the record when a table is given.
  void add(const QStringList& cells, const QString& table = QString(), qint64 id = 0, bool active = true);
  int count() const { return int(mRecords.size()); }

  // The rows, with as many columns as the builder has; the builder is empty afterwards.
  ListRows take();

private:
  struct Record
  {
    QString table;
    qint64 id = 0;
    bool active = true;
  };

  int mColumns;
  std::vector<QString> mTexts;
  std::vector<Record> mRecords;
};
