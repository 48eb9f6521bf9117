#pragma once

#include "RecordSetExport.h"
#include "db/IF_Observable.h"
#include "foundation/Task.h"

#include <memory>

class cRecordSet;

// Writes a record set to a file on a worker thread and reports its progress on the main thread.
// The record set is handed over: nobody may read or move it while the task runs.
//
// When the file is written, the task opens it when asked to (in the desktop's spreadsheet
// program), emits exported and dispatches a task-finished notification whose sender is an
// ExportedFile. A failure is shown to the user, emitted as failed and notified the same way; a
// killed task leaves no new file and the old one as it was.
class cRecordSetExportTask : public Task
{
  Q_OBJECT

public:
  // The sender of the task-finished notification.
  class ExportedFile : public IF_Observable
  {
  public:
    explicit ExportedFile(QString path) : mPath(std::move(path)) {}
    const QString& Path() const { return mPath; }

  private:
    QString mPath;
  };

  cRecordSetExportTask(std::shared_ptr<cRecordSet> rs, QString path, RecordSetExport::Format format,
                       QString separator = QString(), bool openWhenDone = false);
  ~cRecordSetExportTask() override;

  // Starts a task that owns itself and goes away once it has ended.
  static cRecordSetExportTask* StartDetached(std::shared_ptr<cRecordSet> rs, const QString& path,
                                             RecordSetExport::Format format, bool openWhenDone);

  const QString& Path() const { return mPath; }

Q_SIGNALS:
  void progressed(qint64 written, qint64 total);
  void exported(const QString& path);
  void failed(const QString& message);
  void ended();

protected:
  void Run() override;
  void OnUpdateUI(const QVariantMap& arguments) override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  std::shared_ptr<cRecordSet> mRecordSet;
  QString mPath;
  RecordSetExport::Format mFormat;
  QString mSeparator;
  bool mOpenWhenDone;
};
