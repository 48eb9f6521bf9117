/*
 * Takes the list's cells as finished bytes in the constructor, writes them in Run, and reports the
 * outcome through Finished, Killed or Failed. Each of these three ends in notifyEnd, which
 * dispatches the notification and then raises ended. A detached task hangs its own deletion on
 * that last signal, so nothing may skip it.
 */
#include "ui/controls/cExportToExcelThread.h"

#include "db/RecordSetExport.h"
#include "db/cNotification.h"
#include "db/cRecordSetExportTask.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/IOException.h"
#include "foundation/UIStuff.h"
#include "ui/controls/ListExport.h"
#include "ui/controls/cListbox.h"

#include <QCoreApplication>

// mBytes is built from mExportFile, which works because the path is declared, and therefore
// initialised, first.
cExportToExcelThread::cExportToExcelThread(QString path, const cListbox& list, bool selectedRowsOnly,
                                           bool exportAllIfNonSelected)
  : mExportFile(std::move(path)),
    mBytes(ListExport::FileBytes(list, mExportFile, selectedRowsOnly && !exportAllIfNonSelected))
{}

// Stopped here and not left to the base class, since Run uses members that are gone by the time
// the base destructor runs.
cExportToExcelThread::~cExportToExcelThread() { KillAndWait(); }

cExportToExcelThread* cExportToExcelThread::StartDetached(const QString& path, const cListbox& list,
                                                          bool selectedRowsOnly, bool exportAllIfNonSelected)
{
  auto* task = new cExportToExcelThread(path, list, selectedRowsOnly, exportAllIfNonSelected);
  task->setParent(QCoreApplication::instance());
  connect(task, &cExportToExcelThread::ended, task, &QObject::deleteLater);
  task->Start();
  return task;
}

void cExportToExcelThread::Run()
{
  QString failure;
  if (!ListExport::WriteBytes(mExportFile, mBytes, &failure))
    throw IOException(failure.isEmpty() ? RecordSetExport::CannotWriteMessage() : failure);
}

void cExportToExcelThread::Finished()
{
  DesktopLauncher::current()->openDocument(mExportFile);
  Q_EMIT exported(mExportFile);
  notifyEnd();
}

void cExportToExcelThread::Killed() { notifyEnd(); }

void cExportToExcelThread::Failed(const std::exception_ptr& failure)
{
  // The general message stands unless the failure is an IOException, which brings its own.
  QString message = RecordSetExport::CannotWriteMessage();
  try {
    std::rethrow_exception(failure);
  } catch (const IOException& e) {
    message = e.message();
  } catch (...) {
  }
  // No file given: nothing to tell.
  if (!mExportFile.isEmpty())
    UIStuff::gMessage(message, QString(), QStringLiteral("Ok"));
  Q_EMIT failed(message);
  notifyEnd();
}

void cExportToExcelThread::notifyEnd()
{
  cTaskFinishedNotification(std::make_shared<cRecordSetExportTask::ExportedFile>(mExportFile)).Dispatch();
  Q_EMIT ended();
}
