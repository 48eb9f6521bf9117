#pragma once

#include "foundation/Task.h"
#include "tools/import/GridImport.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class cPGDatabase;

// The import of grid rows on a worker thread, on a connection of its own, so that the window
// answers while the server works and another import or the lists' queries never wait for it.
// The cells are taken on the main thread when it is made; the parameters are built on the worker.
class GridImportTask : public Task
{
  Q_OBJECT

public:
  struct Result
  {
    GridImport::Outcome outcome;
    // What of the cells the client could not read, by row to import.
    std::vector<std::pair<int, QString>> notes;
    // The failure, none when the import ran to its end or was cancelled.
    std::exception_ptr failure;
  };

  // done runs on the main thread once the import has ended, also after a failure or a cancel.
  GridImportTask(GridImport::Columns columns, std::shared_ptr<cPGDatabase> session, std::function<void(Result&)> done);
  // Cancels a running import and waits for its end; done is not called then.
  ~GridImportTask() override;

  // Asks the server to stop: nothing of the import stays. Any thread.
  void Cancel() { mCancel = true; }
  bool CancelRequested() const { return mCancel; }
  // The server's last report (any thread).
  GridImport::Progress LatestProgress() const;

protected:
  void Run() override;
  void Finished() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  GridImport::Columns mColumns;
  std::shared_ptr<cPGDatabase> mSession;
  std::function<void(Result&)> mDone;
  Result mResult;
  std::atomic<bool> mCancel = false;
  mutable std::mutex mProgressLock;
  GridImport::Progress mProgress;
};
