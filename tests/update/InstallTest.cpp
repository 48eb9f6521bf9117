// Unpacking with the zip shell and the install script, in a sandbox of real folders.
#include "ProcessEventsUntil.h"
#include "update/UpdateInitiater.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterVersions.h"
#include "update/ZipShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Updater;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (executable)
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QByteArray readFile(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive written by Python's zipfile, an independent writer: (name, content) pairs; a content
// starting with "->" makes a symbolic link to the rest.
QString pythonZip(const QString& path, const QList<QPair<QString, QString>>& entries)
{
  QString code = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n");
  for (const auto& [name, content] : entries) {
    if (content.startsWith("->")) {
      code += QStringLiteral("i=zipfile.ZipInfo(%1)\ni.external_attr=0o120777<<16\nz.writestr(i,%2)\n")
                .arg("'" + name + "'", "'" + content.mid(2) + "'");
    } else {
      code += QStringLiteral("z.writestr(%1,%2)\n").arg("'" + name + "'", "'" + content + "'");
    }
  }
  QProcess p;
  p.start("python3", {"-c", code + "z.close()\n", path});
  p.waitForFinished();
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return path;
}

TEST(ZipShellTest, PacksAndUnpacksInTheBackground)
{
  QTemporaryDir dir;
  writeFile(dir.filePath("App/relavo"), "#!/bin/sh\n", true);
  writeFile(dir.filePath("App/lib/libx.so.1"), "library");
  QFile::link("libx.so.1", dir.filePath("App/lib/libx.so"));

  ZipShell packer;
  packer.Mode = 0;
  packer.Compress(dir.filePath("App"));
  EXPECT_EQ(packer.ErrorCode(), 0);
  const QString archive = dir.filePath("App.zip");
  EXPECT_EQ(ZipShell::ContentsOf(archive), "App");

  ZipShell shell;
  QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
  QSignalSpy failed(&shell, &ZipShell::Error);
  shell.Decompress(archive, dir.filePath("out"));
  EXPECT_EQ(shell.CurrentOperation(), ZipShell::Decompressing);
  ASSERT_TRUE(ProcessEventsUntil([&] { return done.count() + failed.count() > 0; }, 10000));
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done[0][0].toString(), archive);
  EXPECT_EQ(done[0][1].toString(), dir.filePath("out"));
  EXPECT_EQ(shell.CurrentOperation(), ZipShell::NoOperation);
  EXPECT_EQ(readFile(dir.filePath("out/App/lib/libx.so")), "library");
  EXPECT_TRUE(QFileInfo(dir.filePath("out/App/lib/libx.so")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.filePath("out/App/relavo")).isExecutable());
}

TEST(ZipShellTest, RefusesArchivesThatReachOutside)
{
  QTemporaryDir dir;
  writeFile(dir.filePath("corrupt.zip"), "PK\x03\x04 this is no archive");
  const std::pair<const char*, QList<QPair<QString, QString>>> cases[] = {
    {"corrupt", {}},
    {"parent folder", {{"ok.txt", "x"}, {"../x", "escaped"}}},
    {"absolute path", {{"/tmp/relavo-zip-test-x", "escaped"}}},
    {"link out", {{"link", "->../.."}, {"a.txt", "x"}}},
    {"absolute link", {{"link", "->/etc"}}},
    {"link through a link", {{"up", "->."}, {"out", "->up/.."}}},
    // A link is followed link by link before anything is written, whether its end exists or not,
    // and nothing is written inside a link.
    {"entry inside a link that leads up", {{"u", "->."}, {"a", "->u/.."}, {"a/evil", "->x"}}},
    {"dangling link above the folder", {{"u", "->."}, {"v", "->u/../nothere"}}},
    {"file inside a link", {{"sub/", ""}, {"in", "->sub"}, {"in/x", "through the link"}}},
    {"links in a circle", {{"a", "->b"}, {"b", "->a"}, {"c", "x"}}},
    {"a name twice", {{"x", "one"}, {"x", "->.."}}},
  };
  for (const auto& [name, entries] : cases) {
    SCOPED_TRACE(name);
    const QString archive =
      entries.isEmpty() ? dir.filePath("corrupt.zip") : pythonZip(dir.filePath(QString(name) + ".zip"), entries);
    // The folder is one level down, so that what lands above it lands in a folder of the test.
    const QString target = dir.filePath(QString("box-") + name + "/out");
    ZipShell shell;
    QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
    QSignalSpy failed(&shell, &ZipShell::Error);
    shell.Decompress(archive, target);
    ASSERT_TRUE(ProcessEventsUntil([&] { return done.count() + failed.count() > 0; }, 10000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/relavo-zip-test-x"));
    // Nothing is left behind, neither in the folder nor above it.
    EXPECT_FALSE(QFileInfo::exists(target) || QFileInfo(target).isSymLink());
    EXPECT_TRUE(QDir(dir.filePath(QString("box-") + name))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .isEmpty());
  }
}

// A link already in the folder is never written through, and the unpack that meets it removes
// what it made.
TEST(ZipShellTest, NeverWritesThroughALinkOnDisk)
{
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("target"));
  QDir().mkpath(dir.filePath("elsewhere"));
  ASSERT_TRUE(QFile::link("../elsewhere", dir.filePath("target/out")));
  const QString archive = pythonZip(dir.filePath("a.zip"), {{"first.txt", "x"}, {"out/x", "through the link"}});
  EXPECT_NE(ZipShell::DecompressNow(archive, dir.filePath("target")), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere/x")));
  EXPECT_EQ(QDir(dir.filePath("target")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"out"});
}

// Names beyond ASCII are marked as UTF-8, so that other tools read them as written.
TEST(ZipShellTest, NamesAreMarkedAsUtf8)
{
  QTemporaryDir dir;
  writeFile(dir.filePath("Grüße/Grüße.txt"), "hallo");
  ZipShell packer;
  packer.Mode = 0;
  packer.Compress(dir.filePath("Grüße"));
  ASSERT_EQ(packer.ErrorCode(), 0);
  QProcess python;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONIOENCODING", "utf-8");
  python.setProcessEnvironment(environment);
  python.start("python3", {"-c",
                           "import sys, zipfile\n"
                           "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                           "    print(i.filename, bool(i.flag_bits & 0x800))\n",
                           dir.filePath("Grüße.zip")});
  ASSERT_TRUE(python.waitForFinished());
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), "Grüße/ True\nGrüße/Grüße.txt True\n");
  EXPECT_EQ(ZipShell::DecompressNow(dir.filePath("Grüße.zip"), dir.filePath("aus")), 0);
  EXPECT_EQ(readFile(dir.filePath("aus/Grüße/Grüße.txt")), "hallo");
}

TEST(InstallScript, Quoting)
{
  EXPECT_EQ(UpdateInitiater::ShellQuote("a'b"), "'a'\\''b'");
  EXPECT_EQ(UpdateInitiater::ShellQuote(""), "''");
  EXPECT_EQ(UpdateInitiater::ShellPathQuote("/x y//"), "'/x y'");
  EXPECT_EQ(UpdateInitiater::ArrayToShellScript({"x y", "a'b"}, "N"), "N[0]='x y'\nN[1]='a'\\''b'\n");
  EXPECT_EQ(UpdateInitiater::ArrayToShellScript({}, "N"), "");

  QTemporaryDir dir;
  for (const char* name : {"relavo", "lib", ".ds_store", "README"})
    writeFile(dir.filePath(name), "x");
  EXPECT_EQ(UpdateInitiater::getManifest(dir.path(), "RELAVO"), QStringList({"README", "lib"}));
}

// A sandbox: an installed folder with a fake program, a new version unpacked elsewhere. Each
// fake program writes the arguments it was started with into a marker file.
class InstallSandbox : public ::testing::Test
{
protected:
  void SetUp() override
  {
    setAppVersion(1, 2, 0, Final, 0);
    program("inst/relavo", "old");
    writeFile(dir.filePath("inst/data.txt"), "old data");
    program("download/decompressed/Relavo/relavo", "new");
    writeFile(dir.filePath("download/decompressed/Relavo/data.txt"), "new data");
    setExecutableFile(dir.filePath("inst/relavo"));
    initiater->ReplacementAppFolder = dir.filePath("download/decompressed/Relavo");
    initiater->ReplacementExecutableName = "relavo";
  }
  void TearDown() override
  {
    setExecutableFile(QString());
    CancelUpdate();
  }

  void program(const QString& path, const QString& name)
  {
    writeFile(dir.filePath(path),
              ("#!/bin/bash\necho \"" + name + " $*\" > " + UpdateInitiater::ShellQuote(dir.filePath("marker")) + "\n")
                .toUtf8(),
              true);
  }
  // Runs the script in the foreground with the given PID file; its exit status.
  int runScript(const QString& pidFile)
  {
    const QString folder = getTemporaryFolder();
    const QString script = UpdateInitiater::SaveScript(initiater->BuildScript(folder, pidFile), folder);
    QProcess bash;
    bash.start("/bin/bash", {script});
    bash.waitForFinished(30000);
    return bash.exitCode();
  }

  QTemporaryDir dir;
  std::shared_ptr<UpdateInitiater> initiater = std::make_shared<UpdateInitiater>();
};

TEST_F(InstallSandbox, ReplacesTheInstalledFolderAfterTheProgramEnded)
{
  StartUpdate(initiater);
  ASSERT_TRUE(RunPendingUpdate());
  ASSERT_TRUE(ProcessEventsUntil([&] { return QFileInfo::exists(dir.filePath("marker")); }, 15000));
  EXPECT_TRUE(
    ProcessEventsUntil([&] { return readFile(dir.filePath("marker")) == "new --update-success 1.2\n"; }, 2000));
  EXPECT_EQ(readFile(dir.filePath("inst/data.txt")), "new data");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("download/decompressed/Relavo")));
  // Only the new installation is left beside the sandbox's other folders.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"download", "inst"}));
}

TEST_F(InstallSandbox, AFailedMoveRestoresTheOldVersion)
{
  const QString pid = dir.filePath("pid");
  QDir(initiater->ReplacementAppFolder).removeRecursively();
  EXPECT_EQ(runScript(pid), 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return readFile(dir.filePath("marker")) == "old --update-fail\n"; }, 5000));
  EXPECT_EQ(readFile(dir.filePath("inst/data.txt")), "old data");
}

TEST_F(InstallSandbox, GivesUpWhenTheProgramNeverEnds)
{
  const QString pid = dir.filePath("pid");
  writeFile(pid, "");
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(runScript(pid), 1);
  EXPECT_GE(clock.elapsed(), 9000);
  EXPECT_EQ(readFile(dir.filePath("inst/data.txt")), "old data");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("marker")));
}

TEST_F(InstallSandbox, CancelledOrVanishedUpdatesWriteNoScript)
{
  auto other = std::make_shared<UpdateInitiater>(*initiater);
  StartUpdate(other);
  StartUpdate(initiater);  // the other one is cancelled before it is replaced
  EXPECT_TRUE(other->ReplacementAppFolder.isEmpty());
  EXPECT_EQ(PendingUpdate(), initiater);
  EXPECT_FALSE(other->RunScript());

  CancelUpdate();
  EXPECT_EQ(PendingUpdate(), nullptr);
  EXPECT_FALSE(RunPendingUpdate());
  EXPECT_FALSE(initiater->RunScript());

  auto vanished = std::make_shared<UpdateInitiater>();
  vanished->ReplacementAppFolder = dir.filePath("gone");
  EXPECT_FALSE(vanished->RunScript());
  EXPECT_TRUE(vanished->ReplacementAppFolder.isEmpty());
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("marker")));
}

}  // namespace
