// Version numbers, update entries and the update file utilities.
#include "update/UpdateInformation.h"
#include "update/UpdaterException.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterLocale.h"
#include "update/UpdaterVersions.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Updater;

namespace {

TEST(VersionNumbers, ComparableNumbers)
{
  const std::pair<const char*, double> cases[] = {
    {"1", 1000000.4},
    {"1.2", 1002000.4},
    {"1.2.3", 1002003.4},
    {"1.2d4", 1002000.0004},
    {"1.2a4", 1002000.1004},
    {"1.2b4", 1002000.2004},
    {"1.2B4", 1002000.2004},
    {"1.2.4b4", 1002004.2004},
    {"1.3.4 (232)", 1003004.4232},
    {"6.7.8 (9)", 6007008.4009},
    {"1.2.3.4", 1002003.4},
    {"", 0},
    {"Version\n1.2", 1002000.4},
    {"1..2", 1000002.4},
    {".5", 5000.4},
    {"1.2d1000", 1002000.1},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(VersionToDouble(text), expected);
  }
  for (const char* bad : {"1.2b", "1.2 ", "R1.2", "1.2(3)"}) {
    SCOPED_TRACE(bad);
    try {
      VersionToDouble(bad);
      ADD_FAILURE() << "no exception";
    } catch (const UpdaterException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Version is not properly formatted: ") + bad);
      EXPECT_EQ(e.Stack().last(), "Updater.VersionToDouble");
    }
  }
}

TEST(VersionNumbers, WrittenForms)
{
  EXPECT_EQ(VersionStringFor(6, 7, 8, 3, 9), "6.7.8 (9)");
  EXPECT_EQ(VersionStringFor(1, 2, 0, 3, 0), "1.2");
  EXPECT_EQ(VersionStringFor(1, 2, 0, 2, 4), "1.2b4");
  EXPECT_EQ(VersionStringFor(2, 1, 0, 1, 0), "2.1a0");
  EXPECT_EQ(VersionStringFor(1, 2, 3, 0, 7), "1.2.3d7");
  // Written and read back, the order of versions stays.
  EXPECT_LT(VersionToDouble(VersionStringFor(1, 2, 0, 2, 999)), VersionToDouble(VersionStringFor(1, 2, 0, 3, 0)));
  EXPECT_LT(VersionToDouble(VersionStringFor(1, 2, 0, 3, 0)), VersionToDouble(VersionStringFor(1, 2, 1, 0, 1)));
}

UpdateInformation entryFrom(const char* json) { return UpdateInformation(QJsonDocument::fromJson(json).object()); }

TEST(UpdateEntries, ReadingAndValidity)
{
  UpdateInformation plain = entryFrom(R"({"AppName": "Relavo", "Version": "1.2B4"})");
  EXPECT_TRUE(plain.UseTransparency);
  EXPECT_FALSE(plain.RequiresPayment);
  EXPECT_FALSE(plain.PlatformBinary());
  EXPECT_EQ(plain.StageCode(), 2);
  EXPECT_TRUE(plain.IsValid());

  struct Case
  {
    const char* name;
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
    {"four numbers", R"({"AppName": "R", "Version": "1.2.3.4"})",
     "Version must be in one of these forms: 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc."},
    {"blank before the letter", R"({"AppName": "", "Version": "1.2 b4"})",
     "Version must be in one of these forms: 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc."},
    {"blank app name", R"j({"AppName": "  ", "Version": "1.3.4 (232)"})j", "Missing app name"},
    {"no hash, no URL", R"({"AppName": "R", "Version": "1", "LinuxBinary": {"ExecutableName": "relavo"}})",
     "Linux Binary information is not valid: Missing Hash"},
    {"no executable", R"({"AppName": "R", "Version": "1", "WindowsBinary": {"Hash": "a", "URL": "https://x/a.zip"}})",
     "Windows Binary information is not valid: Missing Executable Name"},
    {"name leads out",
     R"({"AppName": "R", "Version": "1", "LinuxBinary": {"Hash": "a", "URL": "https://x/%2E%2E", "ExecutableName": "r"}})",
     "Linux Binary information is not valid: Missing URL"},
    {"mac needs no executable",
     R"({"AppName": "R", "Version": "1", "MacBinary": {"Hash": "a", "URL": "https://x/a.zip"}})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateInformation e = entryFrom(c.json);
    EXPECT_EQ(e.IsValid(), QString(c.reason).isEmpty());
    EXPECT_EQ(e.InvalidReason(), c.reason);
  }
  EXPECT_THROW(entryFrom(R"({"Version": "1", "LinuxBinary": null})"), UpdaterException);
}

TEST(UpdateEntries, FileNameAndWriting)
{
  BinaryInformation b(true);
  const std::pair<const char*, const char*> names[] = {
    {"https://x.org/dl/App%20Update.zip", "App Update.zip"},
    {"https://x.org/dl/", ""},
    {"", ""},
    {"https://x.org/dl/%2E%2E%2F%2E%2E%2Fevil.zip", "evil.zip"},
    {"https://x.org/..", ""},
    {"https://x.org/a%00b.zip", ""},
    {"https://x.org/a.zip?v=2", "a.zip?v=2"},
  };
  for (const auto& [url, name] : names) {
    SCOPED_TRACE(url);
    b.URL = url;
    EXPECT_EQ(b.FileName(), name);
  }
  const QJsonObject written = entryFrom(R"({"AppName": "R", "Version": "1"})").ToJSON();
  EXPECT_EQ(written.keys(), QStringList({"AppName", "ImageURL", "MinimumRequiredVersion", "ReleaseNotes",
                                         "RequiresPayment", "UseTransparency", "Version"}));
  b.ExecutableName.clear();
  EXPECT_EQ(b.ToJSON().keys(), QStringList({"Hash", "URL"}));

  UpdateInformation e;
  e.SetByName("RequiresPayment", "YES");
  e.SetByName("AppName", "yes");
  EXPECT_TRUE(e.RequiresPayment);
  EXPECT_EQ(e.getByName("appname").toString(), "yes");
  EXPECT_THROW(e.getByName("nothing"), UpdaterException);
}

QString md5sumOf(const QString& path)
{
  QProcess p;
  p.start("md5sum", {path});
  p.waitForFinished();
  return QString::fromLatin1(p.readAllStandardOutput().left(32)).toUpper();
}

TEST(UpdateFiles, HashesInChunks)
{
  QTemporaryDir dir;
  const auto file = [&](const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
      bytes[i] = char((i * 7 + i / 1000) & 0xFF);
    f.write(bytes);
    return path;
  };
  EXPECT_EQ(HashOfFile(file("empty", 0)), "D41D8CD98F00B204E9800998ECF8427E");
  for (const qint64 size : {1000000, 1000001}) {
    SCOPED_TRACE(size);
    const QString path = file(QString::number(size), size);
    EXPECT_EQ(HashOfFile(path), md5sumOf(path));
  }
  EXPECT_EQ(HashOfFile(dir.filePath("missing")), "");

  BinaryInformation b(false);
  const QString archive = file("a.zip", 10);
  b.Hash = HashOfFile(archive).toLower();
  EXPECT_TRUE(b.Matches(archive));
  b.SHA256 = "00";
  EXPECT_FALSE(b.Matches(archive));  // the stronger digest decides
  b.SHA256 = SHA256OfFile(archive);
  EXPECT_TRUE(b.Matches(archive));
  b.SHA256.clear();
  b.Hash.clear();
  EXPECT_FALSE(b.Matches(archive));
  b.Hash = "D41D8CD98F00B204E9800998ECF8427E";
  EXPECT_FALSE(b.Matches(dir.filePath("missing")));
}

TEST(UpdateFiles, FoldersAndTrees)
{
  const QString a = getTemporaryFolder();
  const QString b = getTemporaryFolder();
  EXPECT_NE(a, b);
  EXPECT_TRUE(QDir(a).isEmpty());
  EXPECT_EQ(QFile::permissions(a) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

  QDir(a).mkpath("x/y/z");
  QFile f(a + "/x/y/z/file");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(IsWriteableRecursive(a));
  QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner);
  EXPECT_FALSE(IsWriteableRecursive(a));
  QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  DeleteRecursive(a);
  EXPECT_FALSE(QFileInfo::exists(a));
  DeleteRecursive(a);  // gone already: nothing happens
  QDir().rmdir(b);
}

// A top folder that may not be changed keeps everything in it, also what lies in writeable
// folders below it: nothing is taken away of a tree that cannot go whole.
TEST(UpdateFiles, AReadOnlyTopFolderKeepsItsWholeTree)
{
  const QString top = getTemporaryFolder();
  QDir(top).mkpath("unten/tiefer");
  const QStringList files{top + "/oben.txt", top + "/unten/mitte.txt", top + "/unten/tiefer/ganz.txt"};
  for (const QString& path : files) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  const QFile::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(top, readOnly));
  DeleteRecursive(top);
  for (const QString& path : files)
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  EXPECT_TRUE(QFileInfo(top + "/unten/tiefer").isDir());

  QFile::setPermissions(top, readOnly | QFileDevice::WriteOwner);
  DeleteRecursive(top);
  EXPECT_FALSE(QFileInfo::exists(top));
}

TEST(UpdateTexts, DefaultsWithoutTranslation)
{
  EXPECT_EQ(UpdaterLocale::kCancelButton(), "&Cancel");
  EXPECT_EQ(UpdaterLocale::kQuitButton(), "Quit && Install");
  EXPECT_EQ(UpdaterLocale::kNoUpdateInfoMessage(), "NO UPDATE INFORMATION");
  EXPECT_EQ(UpdaterLocale::Fill(UpdaterLocale::kMainNotice(), "<<appname>>", "Relavo"),
            "A new version of Relavo is available!");
}

}  // namespace
