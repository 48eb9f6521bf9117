#pragma once

#include "foundation/Task.h"

#include <QByteArray>
#include <QString>

class cListbox;

// Writes what a list shows to a file in the background (ListExport's text or CSV form, by the
// file's name), opens the written file in the desktop's spreadsheet program, and then notifies
// the end of the task. The cells are read when the task is made, on the main thread, so the
// worker never reaches the list; the task-finished notification (its sender a
// cRecordSetExportTask::ExportedFile) is dispatched on the main thread whether or not the file
// was written. The record-set form of this export is cRecordSet::Export.
class cExportToExcelThread : public Task
{
  Q_OBJECT

public:
  // All rows, or the selected ones when selectedRowsOnly is set and exportAllIfNonSelected not.
  cExportToExcelThread(QString path, const cListbox& list, bool selectedRowsOnly, bool exportAllIfNonSelected);
  ~cExportToExcelThread() override;

  // Starts a task that owns itself and goes away once it has ended.
  static cExportToExcelThread* StartDetached(const QString& path, const cListbox& list, bool selectedRowsOnly,
                                             bool exportAllIfNonSelected);

Q_SIGNALS:
  void exported(const QString& path);
  void failed(const QString& message);
  void ended();

protected:
  void Run() override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  void notifyEnd();

  QString mExportFile;
  QByteArray mBytes;
};
