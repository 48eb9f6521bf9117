// Every window of the program is checked for cut texts at 100 % and 125 % by some test, as the
// README says: a new window without such a check fails here, by name.
#include "WindowChecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void plant(const QString& path, const QByteArray& content)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

TEST(WindowChecksTest, EveryWindowOfTheProgramHasItsNoCutCheck)
{
  const QStringList windows = WindowChecks::windowClasses(QStringLiteral(RELAVO_SRC_DIR));
  // The tree's windows are found: a dialog, a record window, a free-standing one.
  for (const char* known : {"winLogIn", "winPerson", "winMap", "winDisplayOptions"})
    EXPECT_TRUE(windows.contains(QLatin1String(known))) << known;
  const QStringList missing = WindowChecks::unchecked(QStringLiteral(RELAVO_SRC_DIR), QStringLiteral(RELAVO_TESTS_DIR));
  EXPECT_TRUE(missing.isEmpty()) << "windows without a no-cut check: "
                                 << missing.join(QStringLiteral(", ")).toStdString();
}

// A small tree: what counts as a window, and which check covers it.
TEST(WindowChecksTest, PlantedWindowsAreFoundWithTheirChecks)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString src = dir.filePath(QStringLiteral("src")), tests = dir.filePath(QStringLiteral("tests"));
  plant(src + QStringLiteral("/a/winA.h"), "class winA : public QDialog, public IF_Host\n{\n};\n");
  plant(src + QStringLiteral("/a/winBase.h"), "class winBase : public QMainWindow\n{\n};\n");
  plant(src + QStringLiteral("/a/winMiddle.h"), "class winMiddle : public winBase\n{\n};\n");
  plant(src + QStringLiteral("/a/winB.h"), "class winB final : public winMiddle\n{\n};\n");
  plant(src + QStringLiteral("/a/winC.h"), "class winC : public QWidget\n{\n};\n");
  plant(src + QStringLiteral("/a/Control.h"), "class Control : public QWidget\n{\n};\n");
  plant(src + QStringLiteral("/a/Model.h"), "class Model : public QAbstractTableModel\n{\n};\n");
  plant(src + QStringLiteral("/a/winD.h"), "class winD : public Holder<QDialog>\n{\n};\n");
  plant(tests + QStringLiteral("/a/ATest.cpp"),
        "TEST(A, NoTextCut) { UncutText::expectUncut(&w, QStringLiteral(\"winA-page%1\").arg(1)); }\n"
        "TEST(B, NoTextCut) { UncutText::expectUncut(&w, QStringLiteral(\"winB\")); }\n");
  // A file that names a window without any no-cut check covers nothing.
  plant(tests + QStringLiteral("/a/CTest.cpp"), "TEST(C, Opens) { winC w; EXPECT_EQ(name, \"winC\"); }\n");

  EXPECT_EQ(WindowChecks::windowClasses(src).join(u' '), QStringLiteral("winA winB winBase winC winMiddle"));
  // winBase and winMiddle are checked through the one window made from them, winB; winC is not
  // checked at all.
  EXPECT_EQ(WindowChecks::unchecked(src, tests).join(u' '), QStringLiteral("winC"));
}

}  // namespace
