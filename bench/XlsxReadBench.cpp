// Reading a 100,000-row sheet into the import grid's texts (ExcelSheetLoad::Read: the workbook
// unzipped and parsed, every cell made text) against openpyxl in read-only mode reading every
// cell's value of the same file, in the same run. The file is written by openpyxl: shared
// strings, numbers and dates, as a spreadsheet program writes them.
#include "BenchMain.h"
#include "tools/import/ExcelSheetLoad.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

QByteArray runPython(const QString& script, const QStringList& arguments)
{
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
  p.waitForFinished(-1);
  return p.readAllStandardOutput().trimmed();
}

const QString& sheetFile()
{
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("rows.xlsx"));
    runPython(
      QStringLiteral("import sys, datetime, openpyxl\n"
                     "wb = openpyxl.Workbook(write_only=True)\n"
                     "ws = wb.create_sheet()\n"
                     "ws.append(['Vorname', 'Nachname', 'Firma', 'E-Mail', 'Ort', 'Auflage', 'Geburtsdatum'])\n"
                     "for i in range(int(sys.argv[2])):\n"
                     "    ws.append(['Anna', 'Berg %d' % i, 'Rheinblatt %d' % (i % 500), 'anna%d@example.org' % i,"
                     " 'Köln', i * 3, datetime.date(1950 + i % 50, 1 + i % 12, 1 + i % 28)])\n"
                     "wb.save(sys.argv[1])\n"),
      {p, QString::number(kRows)});
    return p;
  }();
  return path;
}

void BM_ExcelSheetLoad(benchmark::State& state)
{
  const QString path = sheetFile();
  for (auto _ : state) {
    const ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
    if (!result.loaded || result.rows.size() != std::size_t(kRows) + 1)
      state.SkipWithError("wrong number of rows");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ExcelSheetLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Baseline: openpyxl's read-only mode touching every cell's value of the same file.
void BM_openpyxl_read_only(benchmark::State& state)
{
  const QString path = sheetFile();
  const QString script = QStringLiteral(
    "import sys, openpyxl\n"
    "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "n = 0\n"
    "for row in wb.active.iter_rows(values_only=True):\n"
    "    n += 1\n"
    "    [str(v) for v in row]\n"
    "print(n)\n");
  for (auto _ : state) {
    if (runPython(script, {path}) != QByteArray::number(kRows + 1))
      state.SkipWithError("openpyxl did not read every row");
  }
}
BENCHMARK(BM_openpyxl_read_only)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    BenchMain::RunChosen();
    return 0;
  });
}
