// A list written in the background: the cells are taken when the export starts, the file is
// opened once it is written, and exactly one task-finished notification arrives on the main
// thread, a failed export included.
#include "ExportEndObserver.h"
#include "FileReadBack.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"

#include "db/IF_Observer.h"
#include "db/cNotification.h"
#include "db/cRecordSetExportTask.h"
#include "foundation/DesktopLauncher.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/cExportToExcelThread.h"
#include "ui/controls/cListbox.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

TEST(ListExportThread, WritesOpensAndNotifiesOnce)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  const ScopedUserInterfaceService scopedUi(ui);
  auto desktop = std::make_shared<RecordingDesktopLauncher>();
  const ScopedDesktopLauncher scopedDesktop(desktop);
  auto observer = std::make_shared<ExportEndObserver>();
  cNotification::AddObserver(observer);
  QTemporaryDir dir;

  cListbox list;
  list.setHasHeading(true);
  list.setColumnCount(2);
  list.setHeading(-1, QStringLiteral("Name\tOrt"));
  list.AddRow(QStringList{QStringLiteral("Anna"), QStringLiteral("Köln")});
  list.AddRow(QStringList{QStringLiteral("Ben"), QStringLiteral("Bonn")});
  list.setSelected(1, true);

  // Only the selected row, and the list changed after the start reaches no file.
  cExportToExcelThread::StartDetached(dir.filePath("liste.txt"), list, true, false);
  list.setCell(1, 0, QStringLiteral("geändert"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return observer->paths.size() == 1; }, 20000));
  EXPECT_EQ(readBack(dir.filePath("liste.txt")), "Name\tOrt\t\nBen\tBonn\t\n");
  EXPECT_EQ(desktop->calls, (QList<QPair<RecordingDesktopLauncher::Action, QString>>{
                              {RecordingDesktopLauncher::Action::Open, dir.filePath("liste.txt")}}));

  // Both flags: every row.
  cExportToExcelThread::StartDetached(dir.filePath("alle.txt"), list, true, true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return observer->paths.size() == 2; }, 20000));
  EXPECT_EQ(readBack(dir.filePath("alle.txt")), "Name\tOrt\t\nAnna\tKöln\t\ngeändert\tBonn\t\n");

  // A file that cannot be written: told, not opened, notified all the same.
  cExportToExcelThread::StartDetached(dir.filePath("fehlt/liste.txt"), list, false, false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return observer->paths.size() == 3; }, 20000));
  ProcessEventsUntil([] { return false; }, 100);  // a second notification would come now
  EXPECT_EQ(observer->paths.size(), 3);
  EXPECT_TRUE(observer->onMainThread);
  EXPECT_EQ(desktop->calls.size(), 2);
  ASSERT_EQ(ui->messages().size(), 1U);
  EXPECT_EQ(ui->messages()[0].message,
            "Die Datei „liste.txt“ konnte nicht geschrieben werden: Den Ordner gibt es nicht.");
  cNotification::RemoveObserver(observer.get());
}
