// A list written to files: the text form and CSV as exact bytes, the workbook read back by
// openpyxl, what the desktop is told, and failures that leave the old file.
#include "FileReadBack.h"
#include "ListboxTestSupport.h"
#include "QStringPrinting.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/DesktopNotifier.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/cListbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

class RecordingNotifier : public DesktopNotifier
{
public:
  void notify(const QString& heading, const QString& message) override { notices << message + '|' + heading; }
  QStringList notices;
};

class ListExportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mDir.isValid());
    mList.setColumnCount(3);
    mList.setHeading(-1, QStringLiteral("A\tB\tC"));
    mList.AddRow(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    mList.AddRow(QStringList{QStringLiteral("x\"y"), QStringLiteral("geheim"), QStringLiteral("=1+2")});
    mList.AddRow(QStringList{QStringLiteral("ein\tTab"), QString(), QStringLiteral("-12,5")});
    mList.HideColumn(1);
  }

  QString path(const QString& name) const { return mDir.filePath(name); }

  QTemporaryDir mDir;
  cListbox mList;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  std::shared_ptr<RecordingNotifier> mNotices = std::make_shared<RecordingNotifier>();
  ScopedDesktopNotifier mScopedNotices{mNotices};
};

}  // namespace

// Columns A, B (hidden), C: every field followed by a TAB, B left out; a tab inside a cell
// becomes a blank and a formula gets its apostrophe.
TEST_F(ListExportTest, TextLinesLeaveHiddenColumnsOutAndEndWithATab)
{
  ASSERT_TRUE(mList.saveToFile(path(QStringLiteral("x.txt")), false));
  EXPECT_EQ(readBack(path(QStringLiteral("x.txt"))), "A\tC\t\na\tc\t\nx\"y\t'=1+2\t\nein Tab\t-12,5\t\n");

  mList.setHasHeading(false);
  mList.setSelected(0, true);
  ASSERT_TRUE(mList.Export(path(QStringLiteral("sel.txt")), true, false));
  EXPECT_EQ(readBack(path(QStringLiteral("sel.txt"))), "a\tc\t\n");
  ASSERT_TRUE(mList.Export(path(QStringLiteral("all.txt")), true, true));
  EXPECT_EQ(readBack(path(QStringLiteral("all.txt"))).size(),
            std::string("a\tc\t\nx\"y\t'=1+2\t\nein Tab\t-12,5\t\n").size());
}

// A file named .CSV is RFC 4180: comma-separated quoted fields, inner quotes doubled, CR LF; the
// Python csv reader gets the cells back.
TEST_F(ListExportTest, ACsvFileIsRfc4180)
{
  const QString file = path(QStringLiteral("x.CSV"));
  ASSERT_TRUE(mList.saveToFile(file, false));
  EXPECT_EQ(readBack(file), "\"A\",\"C\"\r\n\"a\",\"c\"\r\n\"x\"\"y\",\"'=1+2\"\r\n\"ein\tTab\",\"-12,5\"\r\n");
  const QJsonDocument rows = runPythonJson(
    QStringLiteral("import csv, json, sys\n"
                   "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))"),
    {file});
  EXPECT_EQ(rows.array().at(2).toArray().at(0).toString(), QStringLiteral("x\"y"));
  EXPECT_EQ(rows.array().at(3).toArray().at(0).toString(), QStringLiteral("ein\tTab"));
}

// The workbook: sheet "export", headings in row 1 at their columns' places, B empty, the cells
// as text; the file is revealed and the notice names the export.
TEST_F(ListExportTest, TheWorkbookReadsBackAndTheDesktopIsTold)
{
  mList.setHasHeading(false);
  const QString file = path(QStringLiteral("liste.xlsx"));
  ASSERT_TRUE(mList.exportToExcel(file));
  const QJsonDocument sheet = runPythonJson(
    QStringLiteral("import json, sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                   "ws = wb['export']\n"
                   "print(json.dumps({'sheets': wb.sheetnames, 'rows': [[c if c is not None else None for c in r]"
                   " for r in ws.iter_rows(min_row=1, max_row=4, max_col=3, values_only=True)]}))"),
    {file});
  EXPECT_EQ(sheet[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("export")});
  const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows.at(0).toArray(), (QJsonArray{QStringLiteral("A"), QJsonValue(), QStringLiteral("C")}));
  EXPECT_EQ(rows.at(1).toArray(), (QJsonArray{QStringLiteral("a"), QJsonValue(), QStringLiteral("c")}));
  EXPECT_EQ(rows.at(2).toArray(), (QJsonArray{QStringLiteral("x\"y"), QJsonValue(), QStringLiteral("=1+2")}));
  EXPECT_EQ(rows.at(3).toArray().at(2), QStringLiteral("-12,5")) << "text, not a number";

  ASSERT_EQ(mDesktop->calls.size(), 1);
  EXPECT_EQ(mDesktop->calls.front().first, RecordingDesktopLauncher::Action::Reveal);
  EXPECT_EQ(mDesktop->calls.front().second, file);
  EXPECT_EQ(mNotices->notices,
            QStringList{QStringLiteral("Der Excel-Export ist erfolgreich abgeschlossen.|Excel-Export")});
}

// Secrets never leave the list; a file that cannot be written is told, leaves the old file and
// reveals nothing.
TEST_F(ListExportTest, SecretsStayAndFailuresLeaveTheOldFile)
{
  mList.setColumnSecret(2, true);
  ASSERT_TRUE(mList.saveToFile(path(QStringLiteral("s.txt")), false));
  EXPECT_EQ(readBack(path(QStringLiteral("s.txt"))), "A\t\na\t\nx\"y\t\nein Tab\t\n");
  mList.setColumnSecret(2, false);

  const QString old = path(QStringLiteral("alt.txt"));
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("vorher");
  }
  // The file system lets no file grow past 16 bytes (this holds for root too).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool text = mList.saveToFile(old, false);
  const bool workbook = mList.exportToExcel(path(QStringLiteral("neu.xlsx")));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(text);
  EXPECT_FALSE(workbook);
  EXPECT_EQ(readBack(old), "vorher");
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("alt.txt"), QStringLiteral("s.txt")}))
    << "no partial file is left";
  ASSERT_EQ(mUi->messages().size(), 2u);
  EXPECT_EQ(mUi->messages().front().message,
            QStringLiteral("Die Datei „alt.txt“ konnte nicht geschrieben werden: Die Datei ist für den Datenträger zu "
                           "groß. Die Datei, die unter diesem Namen schon da war, ist unverändert."));
  EXPECT_EQ(mUi->messages().back().message,
            QStringLiteral("Die Datei „neu.xlsx“ konnte nicht geschrieben werden: Die Datei ist für den Datenträger zu "
                           "groß."));
  EXPECT_TRUE(mDesktop->calls.isEmpty());
  EXPECT_TRUE(mNotices->notices.isEmpty());
}
