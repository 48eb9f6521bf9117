// Reading a 100,000-row sheet into the import grid's texts (ExcelSheetLoad::Read: the workbook
// unzipped and parsed, every cell made text) against openpyxl in read-only mode reading every
// cell's value of the same file, in the same run. The file is written by openpyxl: shared
// strings, numbers and dates, as a spreadsheet program writes them.
//
// Order: the same 100,000 rows written last to first with each row's cells right to left, and six
// rows of 16,384 cells written right to left, each read into the grid's rows against the same
// sheet written in order. Aim: at most 1.5x.
//
// Memory, each workbook read into the grid's rows (ExcelSheetLoad's worker steps) in a process of
// its own, whose peak resident memory is set against that of a baseline process:
// - small workbooks built to expand (written here by Python's zipfile): one cell in the last column
//   XFD above 2 000 rows of one number, one long shared string (with a line break) named by 2 200
//   cells, a shared string of 100,000 references to an entity of 4,000 characters (1.7 KB), 200
//   relationships of a 1 M-character type (203 KB), and a workbook part of 1 GB of empty elements
//   (1 MB). Baseline: the same 2 000 rows without the far cell. Aim: each refused, each peak
//   within 1.5x of the baseline's.
// - 1,000,000 rows of one text each, its own: the peak after Read and after GridRows against a
//   process that holds the same texts and row numbers bare, in a vector. Aim: at most 3x.
#include "BenchMain.h"
#include "BenchTimes.h"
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
#include <utility>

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
    if (!result.loaded || result.rows.rowCount() != kRows + 1)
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
constexpr double kOrderAim = 1.5;
constexpr double kMillionAim = 3;
constexpr int kMillion = 1000000;

// The workbooks built here, by name: "plain", "farRight", "sharedText", "entity", "relationships",
// "workbookBomb", "wide", "wideBackwards", "million"; "rowsBackwards" is the openpyxl sheet
// rewritten last to first.
const QString& builtFile(const QString& name)
{
  static QTemporaryDir dir;
  static const QString script = QStringLiteral(R"(
import re, sys, zipfile
kind, path = sys.argv[1], sys.argv[2]
ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
relns = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
if kind == 'rowsBackwards':
    cell = re.compile(r'<c\b(?:[^>]*?/>|[^>]*>.*?</c>)', re.S)
    row = re.compile(r'<row\b(?:[^>]*?/>|[^>]*>.*?</row>)', re.S)
    def backwards(r):
        start = r[:r.index('>') + 1]
        if start.endswith('/>'):
            return r
        return start + ''.join(reversed(cell.findall(r))) + '</row>'
    with zipfile.ZipFile(sys.argv[3]) as source, zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info in source.infolist():
            data = source.read(info.filename)
            if info.filename.startswith('xl/worksheets/sheet'):
                text = data.decode()
                begin, end = text.index('<sheetData>') + 11, text.index('</sheetData>')
                rows = [backwards(r) for r in row.findall(text[begin:end])]
                data = (text[:begin] + ''.join(reversed(rows)) + text[end:]).encode()
            z.writestr(info.filename, data)
    sys.exit(0)
def letters(n):
    s = ''
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s
rows, strings, sst, relationships, workbook = [], [], '', '', ''
if kind == 'sharedText':
    strings = ['x' * 32000 + '\nEnde ']
    rows = ['<row r="%d"><c r="A%d" t="s"><v>0</v></c></row>' % (r, r) for r in range(1, 2201)]
elif kind == 'entity':
    sst = '<!DOCTYPE sst [<!ENTITY a "%s">]>' % ('x' * 4000)
    strings = ['&a;' * 100000]
    rows = ['<row r="1"><c r="A1" t="s"><v>0</v></c></row>']
elif kind == 'relationships':
    relationships = ''.join('<Relationship Id="rX%d" Type="%s" Target="x.xml"/>' % (i, 'y' * 1000000) for i in range(200))
    rows = ['<row r="1"><c r="A1"><v>1</v></c></row>']
elif kind == 'workbookBomb':
    workbook = 'BOMB'
    rows = ['<row r="1"><c r="A1"><v>1</v></c></row>']
elif kind in ('wide', 'wideBackwards'):
    for r in range(1, 7):
        cells = ['<c r="%s%d"><v>%d</v></c>' % (letters(c), r, c) for c in range(16384)]
        if kind == 'wideBackwards':
            cells.reverse()
        rows.append('<row r="%d">%s</row>' % (r, ''.join(cells)))
elif kind == 'million':
    strings = ['Name %d' % r for r in range(1, 1000001)]
    rows = ['<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (r, r, r - 1) for r in range(1, 1000001)]
else:
    if kind == 'farRight':
        rows.append('<row r="1"><c r="XFD1"><v>1</v></c></row>')
    rows += ['<row r="%d"><c r="A%d"><v>1</v></c></row>' % (r, r) for r in range(2, 2002)]
decl = '<?xml version="1.0" encoding="UTF-8"?>'
parts = {
    '[Content_Types].xml': decl + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    'xl/workbook.xml': decl + '<workbook xmlns="%s" xmlns:r="%s">%s<sheets><sheet name="Blatt1" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, relns, workbook),
    'xl/_rels/workbook.xml.rels': decl + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>%s</Relationships>' % (relns, relns, relationships),
    'xl/sharedStrings.xml': decl + sst + '<sst xmlns="%s">%s</sst>' % (ns, ''.join('<si><t xml:space="preserve">%s</t></si>' % t for t in strings)),
    'xl/worksheets/sheet1.xml': decl + '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, ''.join(rows)),
}
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name, text in parts.items():
        if 'BOMB' not in text:
            z.writestr(name, text)
            continue
        head, tail = text.split('BOMB')
        chunk = b'<x/>' * (1 << 18)
        with z.open(name, 'w') as part:
            part.write(head.encode())
            for _ in range(1024):
                part.write(chunk)
            part.write(tail.encode())
)");
  static std::map<QString, QString> paths;
  auto& path = paths[name];
  if (path.isEmpty()) {
    path = dir.filePath(name + QStringLiteral(".xlsx"));
    QStringList arguments{name, path};
    if (name == u"rowsBackwards")
      arguments << sheetFile();
    runPython(script, arguments);
  }
  return path;
}

// What the worker makes of a workbook: false when it was not loaded.
bool readIntoGrid(const QString& path, ListRows& grid)
{
  ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  if (!result.loaded)
    return false;
  grid = ExcelSheetLoad::GridRows(std::move(result.rows), result.lastColumn + 1);
  return true;
}

// The grid's texts of some rows, to tell two readings of the same sheet apart.
QStringList sampleOf(const ListRows& grid)
{
  QStringList texts;
  for (int row : {0, 1, grid.rowCount() / 2, grid.rowCount() - 1}) {
    if (!grid.isValidRow(row))
      continue;
    texts << grid.rowTag(row).toString();
    for (int column = 0; column < grid.columnCount(); column += std::max(1, grid.columnCount() / 7))
      texts << grid.cellText(row, column);
  }
  return texts;
}

void BM_BackwardsSheet(benchmark::State& state)
{
  const struct
  {
    const char* inOrder;
    const char* backwards;
    QString inOrderPath;
    QString backwardsPath;
  } pairs[] = {
    {"100 000 rows x 7 cells (openpyxl)", "  the same, last row first, cells right to left", sheetFile(),
     builtFile(QStringLiteral("rowsBackwards"))},
    {"6 rows x 16 384 cells", "  the same, cells right to left", builtFile(QStringLiteral("wide")),
     builtFile(QStringLiteral("wideBackwards"))},
  };
  std::map<QString, std::vector<double>> times;
  for (auto _ : state) {
    for (const auto& pair : pairs) {
      QStringList samples;
      for (const QString& path : {pair.inOrderPath, pair.backwardsPath}) {
        const auto start = BenchTimes::Clock::now();
        ListRows grid;
        if (!readIntoGrid(path, grid))
          state.SkipWithError("a sheet was not read");
        times[path].push_back(BenchTimes::ms(start));
        samples << sampleOf(grid).join(u'|');
      }
      if (samples[0] != samples[1] || samples[0].isEmpty())
        state.SkipWithError("a sheet written backwards was read other than in order");
    }
  }
  std::printf("\nreading a sheet into the grid's rows, median of %zu (aim: backwards at most %.1fx in order)\n",
              times.begin()->second.size(), kOrderAim);
  for (const auto& pair : pairs) {
    const double inOrder = BenchTimes::median(times[pair.inOrderPath]);
    const double backwards = BenchTimes::median(times[pair.backwardsPath]);
    std::printf("  %-48s %8.0f ms (baseline)\n", pair.inOrder, inOrder);
    std::printf("  %-48s %8.0f ms  ratio %.2f (aim: <= %.1f)\n", pair.backwards, backwards, backwards / inOrder,
                kOrderAim);
    state.counters[std::string(pair.inOrder).substr(0, 3) + "_ratio"] = backwards / inOrder;
  }
}
BENCHMARK(BM_BackwardsSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct Peak
{
  long afterRead = 0;
  long afterGrid = 0;
  bool loaded = false;
};

// The child: the workbook read as the import window's worker reads it, then its peaks after
// reading and after making the grid's rows, and whether it was loaded, on standard output.
int readAndTellPeak(const QString& path)
{
  ExcelSheetLoad::Result result = ExcelSheetLoad::Read(path);
  const long afterRead = ProcessStatus::peakResidentKilobytes();
  if (result.loaded)
    result.grid = ExcelSheetLoad::GridRows(std::exchange(result.rows, {}), result.lastColumn + 1);
  std::printf("%ld %ld %d\n", afterRead, ProcessStatus::peakResidentKilobytes(), result.loaded ? 1 : 0);
  return 0;
}

// The baseline child of the million rows: their texts and row numbers held bare.
int holdTextsAndTellPeak(int rows)
{
  std::vector<QString> texts;
  std::vector<int> numbers;
  texts.reserve(std::size_t(rows));
  numbers.reserve(std::size_t(rows));
  for (int row = 1; row <= rows; ++row) {
    texts.push_back(QStringLiteral("Name %1").arg(row));
    numbers.push_back(row);
  }
  benchmark::DoNotOptimize(texts);
  const long peak = ProcessStatus::peakResidentKilobytes();
  std::printf("%ld %ld 1\n", peak, peak);
  return 0;
}

Peak peakOfChild(const QString& variable, const QString& value)
{
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(variable, value);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  if (!child.waitForFinished(-1) || child.exitCode() != 0)
    return {};
  const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
  return {words.value(0).toLong(), words.value(1).toLong(), words.value(2) == "1"};
}

Peak peakOfReading(const QString& path) { return peakOfChild(QStringLiteral("RELAVO_BENCH_XLSX_PEAK"), path); }

void BM_OversizedWorkbookPeak(benchmark::State& state)
{
  const Peak plain = peakOfReading(builtFile(QStringLiteral("plain")));
  const std::pair<const char*, const char*> workbooks[] = {
    {"farRight", "the same with a cell in XFD1"},           {"sharedText", "one shared string of 32 000 chars x 2 200"},
    {"entity", "100 000 references to an entity of 4 000"}, {"relationships", "200 relationships of a 1 M-char type"},
    {"workbookBomb", "a workbook part of 1 GB of <x/>"},
  };
  std::vector<Peak> peaks;
  for (auto _ : state) {
    for (const auto& [name, what] : workbooks)
      peaks.push_back(peakOfReading(builtFile(QString::fromLatin1(name))));
  }
  if (plain.afterGrid <= 0 || !plain.loaded) {
    state.SkipWithError("the baseline workbook was not read");
    return;
  }
  std::printf(
    "\npeak resident memory of reading a workbook in a process of its own (aim: refused, within %.1fx of "
    "the baseline)\n",
    kPeakAim);
  std::printf("  %-44s %8lld bytes  %8ld kB (baseline)\n", "2 000 rows of one number",
              QFileInfo(builtFile(QStringLiteral("plain"))).size(), plain.afterGrid);
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const auto& [name, what] = workbooks[i % std::size(workbooks)];
    const Peak& peak = peaks[i];
    const double ratio = double(peak.afterGrid) / double(plain.afterGrid);
    std::printf("  %-44s %8lld bytes  %8ld kB  ratio %.2f (aim: <= %.1f)  %s\n", what,
                QFileInfo(builtFile(QString::fromLatin1(name))).size(), peak.afterGrid, ratio, kPeakAim,
                peak.loaded ? "READ (aim: refused)" : "refused");
    state.counters[std::string(name) + "_kB"] = double(peak.afterGrid);
    state.counters[std::string(name) + "_ratio"] = ratio;
    if (peak.afterGrid <= 0)
      state.SkipWithError("a reading process failed");
    else if (peak.loaded)
      state.SkipWithError("an expanding workbook was read, not refused");
  }
}
BENCHMARK(BM_OversizedWorkbookPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MillionRowsPeak(benchmark::State& state)
{
  const QString path = builtFile(QStringLiteral("million"));
  const Peak bare = peakOfChild(QStringLiteral("RELAVO_BENCH_XLSX_BARE"), QString::number(kMillion));
  Peak peak;
  for (auto _ : state)
    peak = peakOfReading(path);
  if (bare.afterGrid <= 0 || peak.afterGrid <= 0 || !peak.loaded) {
    state.SkipWithError("the million rows were not read");
    return;
  }
  std::printf("\npeak resident memory of 1 000 000 rows of one text each (%lld bytes), in a process of its own\n",
              QFileInfo(path).size());
  std::printf("  %-44s %8ld kB (baseline)\n", "the texts and row numbers held bare", bare.afterGrid);
  const std::pair<const char*, long> steps[] = {{"after Read", peak.afterRead}, {"after GridRows", peak.afterGrid}};
  for (const auto& [step, kilobytes] : steps) {
    const double ratio = double(kilobytes) / double(bare.afterGrid);
    std::printf("  %-44s %8ld kB  ratio %.2f (aim: <= %.1f)  %.0f bytes a row\n", step, kilobytes, ratio, kMillionAim,
                double(kilobytes) * 1024 / kMillion);
    state.counters[std::string(step) + "_kB"] = double(kilobytes);
  }
}
BENCHMARK(BM_MillionRowsPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(
    argc, argv, BenchMain::Forms::Platform,
    [&]() -> std::optional<int> {
      if (const QString path = qEnvironmentVariable("RELAVO_BENCH_XLSX_PEAK"); !path.isEmpty())
        return readAndTellPeak(path);
      if (const int rows = qEnvironmentVariableIntValue("RELAVO_BENCH_XLSX_BARE"); rows > 0)
        return holdTextsAndTellPeak(rows);
      return std::nullopt;
    },
    [&] {
      BenchMain::RunChosen();
      return 0;
    });
}
