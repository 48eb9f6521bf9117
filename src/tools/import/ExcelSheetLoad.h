#pragma once

#include "foundation/Task.h"
#include "platform/ListRows.h"

#include <QString>

#include <functional>

// The first sheet of a workbook made into the import grid's texts, on a worker thread: one row
// per sheet row that holds anything, each text in the grid column of its sheet column, so a sheet
// column keeps its letter also when the used area begins right of column A. Only the texts there
// are held, and the text of a shared string once however many cells name it.
class ExcelSheetLoad : public Task
{
  Q_OBJECT

public:
  struct Result
  {
    bool loaded = false;
    // Why the workbook could not be loaded.
    QString error;
    int sheetCount = 0;
    // The last used sheet column, -1 for a sheet without cells.
    int lastColumn = -1;
    // The sheet rows that hold a text, in order, each tagged with its number as the spreadsheet
    // shows it (from 1): their texts with their columns, ascending, trimmed, without line breaks;
    // empty texts are left out.
    ListRows::SparseTexts rows;
    // The same rows made into list rows of lastColumn + 1 columns (by the worker, in place of
    // rows), so that the grid takes them in one step. Each row's tag is its sheet row number.
    ListRows grid;
  };

  // Reads the workbook at once, on the calling thread.
  static Result Read(const QString& path);

  // The rows as list rows of that many columns, tagged with their numbers; texts right of the
  // columns are dropped.
  static ListRows GridRows(ListRows::SparseTexts rows, int columns);

  // done runs on the main thread once the result is there (also after a failure); the result
  // has its grid rows, not its text rows.
  ExcelSheetLoad(const QString& path, std::function<void(Result&)> done);
  ~ExcelSheetLoad() override;

protected:
  void Run() override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  QString mPath;
  std::function<void(Result&)> mDone;
  Result mResult;
};
