// Reading a 100,000-row sheet into the import grid's texts (ExcelSheetLoad::Read: the workbook
// unzipped and parsed, every cell made text) against openpyxl in read-only mode reading every
// cell's value of the same file, in the same run. The file is written by openpyxl: shared
// strings, numbers and dates, as a spreadsheet program writes them.
//
// Besides, the memory of small workbooks built to expand (written here by Python's zipfile): one
// cell in the last column XFD above 2 000 rows of one number, and one long shared string (with a
// line break) named by 400 cells. Each is read into the grid's rows (ExcelSheetLoad's worker
// steps) in a process of its own, whose peak resident memory is set against that of a process
// reading the same 2 000 rows without the far cell. Aim: both refused, each peak within 1.5x of
// the baseline's.
#include "BenchMain.h"
#include "ProcessStatus.h"
#include "tools/import/ExcelSheetLoad.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string_view>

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

constexpr double kPeakAim = 1.5;

// The workbooks of the memory comparison, by name: "plain", "farRight", "sharedText".
const QString& expandingFile(const QString& name)
{
  static QTemporaryDir dir;
  static const QString script = QStringLiteral(R"(
import sys, zipfile
kind, path = sys.argv[1], sys.argv[2]
ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rows, strings = [], []
if kind == 'sharedText':
    strings = ['x' * 1440000 + '\nEnde ']
    rows = ['<row r="%d"><c r="A%d" t="s"><v>0</v></c></row>' % (r, r) for r in range(1, 401)]
else:
    if kind == 'farRight':
        rows.append('<row r="1"><c r="XFD1"><v>1</v></c></row>')
    rows += ['<row r="%d"><c r="A%d"><v>1</v></c></row>' % (r, r) for r in range(2, 2002)]
parts = {
    '[Content_Types].xml': '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    'xl/workbook.xml': '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Blatt1" sheetId="1" r:id="rId1"/></sheets></workbook>' % ns,
    'xl/_rels/workbook.xml.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    'xl/sharedStrings.xml': '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s">%s</sst>' % (ns, ''.join('<si><t xml:space="preserve">%s</t></si>' % t for t in strings)),
    'xl/worksheets/sheet1.xml': '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, ''.join(rows)),
}
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)");
  static std::map<QString, QString> paths;
  auto& path = paths[name];
  if (path.isEmpty()) {
    path = dir.filePath(name + QStringLiteral(".xlsx"));
    runPython(script, {name, path});
  }
  return path;
}

struct Peak
{
  long kilobytes = 0;
  bool loaded = false;
};

// The child: the workbook read as the import window's worker reads it, then its peak and whether
// it was loaded on standard output.
int readAndTellPeak(const QString& path)
{
  ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  if (result.loaded)
    result.grid = ExcelSheetLoad::GridRows(result.rows, result.lastColumn + 1);
  std::printf("%ld %d\n", ProcessStatus::peakResidentKilobytes(), result.loaded ? 1 : 0);
  return 0;
}

Peak peakOfReading(const QString& path)
{
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("RELAVO_BENCH_XLSX_PEAK"), path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  if (!child.waitForFinished(-1) || child.exitCode() != 0)
    return {};
  const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
  return {words.value(0).toLong(), words.value(1) == "1"};
}

void BM_OversizedWorkbookPeak(benchmark::State& state)
{
  const Peak plain = peakOfReading(expandingFile(QStringLiteral("plain")));
  std::vector<std::pair<const char*, Peak>> expanding;
  for (auto _ : state) {
    for (const char* name : {"farRight", "sharedText"})
      expanding.emplace_back(name, peakOfReading(expandingFile(QString::fromLatin1(name))));
  }
  if (plain.kilobytes <= 0 || !plain.loaded) {
    state.SkipWithError("the baseline workbook was not read");
    return;
  }
  std::printf(
    "\npeak resident memory of reading a workbook in a process of its own (aim: refused, within %.1fx of "
    "the baseline)\n",
    kPeakAim);
  std::printf("  %-42s %6lld bytes  %8ld kB (baseline)\n", "2 000 rows of one number",
              QFileInfo(expandingFile(QStringLiteral("plain"))).size(), plain.kilobytes);
  for (const auto& [name, peak] : expanding) {
    const double ratio = double(peak.kilobytes) / double(plain.kilobytes);
    const bool farRight = std::string_view(name) == "farRight";
    std::printf("  %-42s %6lld bytes  %8ld kB  ratio %.2f (aim: <= %.1f)  %s\n",
                farRight ? "the same with a cell in XFD1" : "one shared string of 1.44 M chars x 400",
                QFileInfo(expandingFile(QString::fromLatin1(name))).size(), peak.kilobytes, ratio, kPeakAim,
                peak.loaded ? "READ (aim: refused)" : "refused");
    state.counters[std::string(name) + "_kB"] = double(peak.kilobytes);
    state.counters[std::string(name) + "_ratio"] = ratio;
    if (peak.kilobytes <= 0)
      state.SkipWithError("a reading process failed");
    else if (peak.loaded)
      state.SkipWithError("an expanding workbook was read, not refused");
  }
}
BENCHMARK(BM_OversizedWorkbookPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(
    argc, argv, BenchMain::Forms::Platform,
    [&]() -> std::optional<int> {
      if (const QString path = qEnvironmentVariable("RELAVO_BENCH_XLSX_PEAK"); !path.isEmpty())
        return readAndTellPeak(path);
      return std::nullopt;
    },
    [&] {
      BenchMain::RunChosen();
      return 0;
    });
}
