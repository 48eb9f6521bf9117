// The digest of a downloaded archive: Updater::HashOfFile over a 256 MiB file against md5sum of
// the same file, in the same run.
#include "BenchMain.h"
#include "update/UpdaterFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A whole number of the 1 MiB blocks written below (256), so the file has exactly this size and
// the reported throughput is right.
constexpr qint64 kFileSize = 256LL * 1024 * 1024;

// Written once, on the first call, and shared by both benchmarks. dir must be declared before
// path, whose initialiser uses it; its destructor removes the directory at exit.
const QString& bigFile()
{
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("archive.zip"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < kFileSize; written += block.size()) {
      // Each byte derives from its offset in the file, so every run hashes the same content:
      // offset 0 gives 0, offset 1 gives 158.
      for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((written + i) * 2654435761u >> 24);
      f.write(block);
    }
    return p;
  }();
  return path;
}

void BM_HashOfFile(benchmark::State& state)
{
  // Fetched before the loop, so that writing the file is not timed.
  const QString path = bigFile();
  for (auto _ : state)
    benchmark::DoNotOptimize(Updater::HashOfFile(path));
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_HashOfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the system's md5sum on the same file.
void BM_md5sum(benchmark::State& state)
{
  const QString path = bigFile();
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("md5sum"), {path});
    // -1 waits without limit. The time includes starting the process.
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.readAllStandardOutput());
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
// md5sum works in a child process, whose CPU time this process's clock does not count, so both
// benchmarks go by wall time.
BENCHMARK(BM_md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    BenchMain::RunChosen();
    return 0;
  });
}
