/*
 * Carries one grid import through a worker thread. Run turns the cells into parameters, hands them
 * to GridImport::Run and keeps outcome and notes in mResult, which Finished or Failed passes to
 * mDone. Meanwhile the progress is shared under mProgressLock and the wish to cancel through the
 * atomic mCancel.
 */
#include "tools/import/GridImportTask.h"

#include "db/cPGDatabase.h"

GridImportTask::GridImportTask(GridImport::Columns columns, std::shared_ptr<cPGDatabase> session,
                               std::function<void(Result&)> done)
  : mColumns(std::move(columns)), mSession(std::move(session)), mDone(std::move(done))
{}

GridImportTask::~GridImportTask()
{
  // Set before the wait, since Run's cancel callback reads it; otherwise the wait could last as
  // long as the import.
  mCancel = true;
  mDone = nullptr;
  KillAndWait();
}

GridImport::Progress GridImportTask::LatestProgress() const
{
  std::lock_guard lock(mProgressLock);
  return mProgress;
}

void GridImportTask::Run()
{
  {
    std::lock_guard lock(mProgressLock);
    mProgress.text = QStringLiteral("Einlesen der Daten.");
  }
  const GridImport::Parameters parameters = GridImport::MakeParameters(mColumns);
  mColumns = {};
  mResult.notes = parameters.notes;
  // Progress is kept, not sent: the notices arrive inside libpq, where nothing may unwind.
  mResult.outcome = GridImport::Run(
    *mSession, parameters,
    [this](const GridImport::Progress& progress) {
      std::lock_guard lock(mProgressLock);
      // A report of step 0 of 0 replaces only the text, so after 3 of 7 the counts stay 3 of 7.
      if (progress.steps > 0 || progress.step > 0)
        mProgress = progress;
      else
        mProgress.text = progress.text;
    },
    [this] { return mCancel.load() || KillRequested(); });
  mSession->disconnect();
}

void GridImportTask::Finished()
{
  if (mDone)
    mDone(mResult);
}

void GridImportTask::Failed(const std::exception_ptr& failure)
{
  try {
    // An error while disconnecting is swallowed, so that the failure that ended the import still
    // reaches mDone.
    mSession->disconnect();
  } catch (...) {
  }
  mResult.failure = failure;
  if (mDone)
    mDone(mResult);
}
