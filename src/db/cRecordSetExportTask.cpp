/*
 * Runs an export in Run() on a worker thread and turns its outcome into signals and a notification
 * through the hooks Finished(), Killed() and Failed(). The two constructors fill either the record
 * set or the SQL, and Run() picks its writer by which one is there. Progress travels from the
 * writer's callback through UpdateUI() to OnUpdateUI(), which emits it. Each of the three end
 * hooks emits ended last, because a detached task is deleted on that signal.
 */
#include "cRecordSetExportTask.h"

#include "cNotification.h"
#include "cRecordSet.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/RuntimeException.h"

#include <QCoreApplication>

cRecordSetExportTask::cRecordSetExportTask(std::shared_ptr<cRecordSet> rs, QString path, RecordSetExport::Format format,
                                           QString separator, bool openWhenDone)
  : mRecordSet(std::move(rs)), mPath(std::move(path)), mFormat(format), mSeparator(std::move(separator)),
    mOpenWhenDone(openWhenDone)
{}

cRecordSetExportTask::cRecordSetExportTask(QString sql, QString path, RecordSetExport::Format format, QString separator,
                                           bool openWhenDone)
  : mSQL(std::move(sql)), mPath(std::move(path)), mFormat(format), mSeparator(std::move(separator)),
    mOpenWhenDone(openWhenDone)
{}

// Waits here rather than leaving it to the base class: Run() reads the members of this class,
// which are gone once this destructor's body and the member destruction are over.
cRecordSetExportTask::~cRecordSetExportTask() { KillAndWait(); }

cRecordSetExportTask* cRecordSetExportTask::StartDetached(std::shared_ptr<cRecordSet> rs, const QString& path,
                                                          RecordSetExport::Format format, bool openWhenDone)
{
  return startDetached(new cRecordSetExportTask(std::move(rs), path, format, QString(), openWhenDone));
}

cRecordSetExportTask* cRecordSetExportTask::StartDetached(const QString& sql, const QString& path,
                                                          RecordSetExport::Format format, bool openWhenDone)
{
  return startDetached(new cRecordSetExportTask(sql, path, format, QString(), openWhenDone));
}

cRecordSetExportTask* cRecordSetExportTask::startDetached(cRecordSetExportTask* task)
{
  // Owned by the application until it has ended; an export still running at quit is killed.
  task->setParent(QCoreApplication::instance());
  // Connected before Start(), so that even a very short export cannot end unnoticed. deleteLater
  // waits for the event loop, so the hook that emits ended can still return; callers must not keep
  // the returned pointer beyond that.
  connect(task, &cRecordSetExportTask::ended, task, &QObject::deleteLater);
  task->Start();
  return task;
}

void cRecordSetExportTask::Run()
{
  const RecordSetExport::Progress progress = [this](qint64 written, qint64 total) {
    CheckKill();
    UpdateUI({{QStringLiteral("written"), written}, {QStringLiteral("total"), total}});
  };
  if (mRecordSet)
    RecordSetExport::Write(*mRecordSet, mPath, mFormat, mSeparator, progress);
  else
    RecordSetExport::WriteQuery(mSQL, mPath, mFormat, mSeparator, progress);
}

void cRecordSetExportTask::OnUpdateUI(const QVariantMap& arguments)
{
  // The keys must match those Run() packs, since a missing one reads as 0. A query that has
  // written 500 rows arrives as 500 and -1.
  Q_EMIT progressed(arguments.value(QStringLiteral("written")).toLongLong(),
                    arguments.value(QStringLiteral("total")).toLongLong());
}

void cRecordSetExportTask::Finished()
{
  if (mOpenWhenDone)
    DesktopLauncher::current()->openDocument(mPath);
  Q_EMIT exported(mPath);
  cTaskFinishedNotification(std::make_shared<ExportedFile>(mPath)).Dispatch();
  Q_EMIT ended();
}

// Observers waiting for the end hear of it however the task ended.
void cRecordSetExportTask::Killed()
{
  cTaskFinishedNotification(std::make_shared<ExportedFile>(mPath)).Dispatch();
  Q_EMIT ended();
}

void cRecordSetExportTask::Failed(const std::exception_ptr& failure)
{
  try {
    // Rethrowing recovers the exception's type; one that is not a std::exception is reported with
    // an empty message.
    std::rethrow_exception(failure);
  } catch (const RuntimeException& e) {
    Q_EMIT failed(e.message());
  } catch (const std::exception& e) {
    Q_EMIT failed(QString::fromUtf8(e.what()));
  } catch (...) {
    Q_EMIT failed(QString());
  }
  Task::Failed(failure);
  cTaskFinishedNotification(std::make_shared<ExportedFile>(mPath)).Dispatch();
  Q_EMIT ended();
}
