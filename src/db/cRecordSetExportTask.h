#pragma once

#include "RecordSetExport.h"
#include "db/IF_Observable.h"
#include "foundation/Task.h"

#include <memory>

class cRecordSet;

// Writes a record set, or the rows of a query as they arrive, to a file on a worker thread and
// reports its progress on the main thread. A record set is handed over: nobody may read or move
// it while the task runs. A query runs on a connection of its own (RecordSetExport::WriteQuery),
// so the memory of the export does not grow with its rows; its progress has no total (-1).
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
  cRecordSetExportTask(QString sql, QString path, RecordSetExport::Format format, QString separator = QString(),
                       bool openWhenDone = false);
  ~cRecordSetExportTask() override;

  // Starts a task that owns itself and goes away once it has ended.
  static cRecordSetExportTask* StartDetached(std::shared_ptr<cRecordSet> rs, const QString& path,
                                             RecordSetExport::Format format, bool openWhenDone);
  static cRecordSetExportTask* StartDetached(const QString& sql, const QString& path, RecordSetExport::Format format,
                                             bool openWhenDone);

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
  static cRecordSetExportTask* startDetached(cRecordSetExportTask* task);

  // One of the two is the source.
  std::shared_ptr<cRecordSet> mRecordSet;
  QString mSQL;
  QString mPath;
  RecordSetExport::Format mFormat;
  QString mSeparator;
  bool mOpenWhenDone;
};
