// Unpacking an update archive of 5,000 files: the zip shell (with its entry checks) against
// unzip -q of the same archive, in the same run.
#include "BenchMain.h"
#include "update/ZipShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a folder tree once, packs it with CompressNow and has two benchmarks unpack that one
// archive, each iteration into a directory of its own. The tree, the archive and the targets share
// one temporary directory. Pauses in the loops keep the naming and removal of targets out of the
// times.
constexpr int kFiles = 5000;

QTemporaryDir& work()
{
  static QTemporaryDir dir;
  return dir;
}

const QString& archive()
{
  static const QString path = [] {
    const QString folder = work().filePath(QStringLiteral("Relavo"));
    for (int i = 0; i < kFiles; ++i) {
      // Integer division puts 100 files in each folder: file 4999 goes to part49, the last of 50.
      const QString sub = QStringLiteral("%1/part%2").arg(folder).arg(i / 100);
      QDir().mkpath(sub);
      QFile f(QStringLiteral("%1/file%2.txt").arg(sub).arg(i));
      f.open(QIODevice::WriteOnly);
      // Sizes run from 2000 to 2999 bytes, each file one repeated letter: file 27 holds 2027 times
      // 'b'.
      f.write(QByteArray(2000 + i % 1000, char('a' + i % 26)));
    }
    const QString zip = work().filePath(QStringLiteral("Relavo.zip"));
    Updater::ZipShell::CompressNow(folder, zip);
    return zip;
  }();
  return path;
}

QString freshTarget()
{
  // Both benchmarks draw on this one count, so no target name (out1, out2 and so on) comes twice
  // in a run.
  static int n = 0;
  return work().filePath(QStringLiteral("out%1").arg(++n));
}

void BM_ZipShellDecompress(benchmark::State& state)
{
  archive();  // made once, outside the measured loop
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = freshTarget();
    state.ResumeTiming();
    if (Updater::ZipShell::DecompressNow(archive(), target) != 0)
      state.SkipWithError("unpacking failed");
    state.PauseTiming();
    QDir(target).removeRecursively();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ZipShellDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: Info-ZIP's unzip on the same archive.
void BM_unzip(benchmark::State& state)
{
  archive();
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = freshTarget();
    state.ResumeTiming();
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-q"), archive(), QStringLiteral("-d"), target});
    p.waitForFinished(-1);
    state.PauseTiming();
    QDir(target).removeRecursively();
    state.ResumeTiming();
  }
}
// Wall-clock time, because unzip works in a child process whose CPU time this process's own clock
// would miss.
BENCHMARK(BM_unzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    BenchMain::RunChosen();
    return 0;
  });
}
