#pragma once

#include "foundation/Task.h"
#include "platform/ListRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The first sheet of a workbook made into the import grid's texts, on a worker thread: one row
// per sheet row that holds anything, each with the texts of sheet columns A to the last used one,
// so a sheet column keeps its letter also when the used area begins right of column A.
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
    // Each lastColumn + 1 texts, trimmed, without line breaks; rows of empty texts left out.
    std::vector<QStringList> rows;
    // The same rows made into list rows of lastColumn + 1 columns (by the worker, in place of
    // rows), so that the grid takes them in one step.
    ListRows grid;
  };

  // Reads the workbook at once, on the calling thread.
  static Result Read(const QString& path);

  // The rows as list rows.
  static ListRows GridRows(const std::vector<QStringList>& rows, int columns);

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
