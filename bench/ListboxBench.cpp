// The list box over 100 000 persons x 8 columns fetched once from the server, against a plain
// QAbstractTableModel over the same PGresult in a QTreeView of the same settings (the ceiling),
// each figure measured in the same run as its baseline and printed as a ratio:
//   1. result in hand to the first painted frame (QStandardItemModel as a reference line);
//   2. the longest main-thread stall during a reload, from a 5 ms heartbeat (the baseline runs
//      its query and fills its model on the main thread; the list's rows are built by a worker);
//   3. sorting by a text and by a date column (the baseline: keys made once per row, then
//      std::stable_sort of row numbers);
//   4. restoring 1 000 scattered selected ids after a refill (the baseline: a QHash of ids and
//      one QItemSelection of ranges);
//   5. expanding and collapsing a folder of 10 000 children (the baseline: one
//      beginInsertRows/beginRemoveRows);
//   6. memory after display against the result's own size (PQresultMemorySize).
#include "BenchMain.h"
#include "BenchTimes.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "foundation/LocaleReading.h"
#include "platform/ListboxModel.h"
#include "platform/gui/Listbox.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QItemSelection>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = BenchTimes::Clock;

constexpr int kRows = 100000;
// Must equal the number of columns kPersons selects. The column numbers below count from 0 in that
// select: name is 1, "angelegt am" is 6.
constexpr int kColumns = 8;
constexpr int kChildren = 10000;
// At most kRows, since BM_RestoreSelection needs this many different ids.
constexpr int kSelected = 1000;
constexpr int kNameColumn = 1;
constexpr int kDateColumn = 6;

// 7919 shares no factor with 100000, so over 100 000 rows each name number comes up once,
// scattered: g = 1 gives 7919, g = 2 gives 15838, g = 13 gives 2947. The dates are texts, day
// first, so their text order is not the order of the days: g = 1 gives 07.02.2000. %1 is the
// number of rows.
const QString kPersons = QStringLiteral(
  "select g as id, 'Nachname ' || (g * 7919 % 100000) as name, 'Vorname ' || (g % 997) as vorname, "
  "'Firma ' || (g % 5003) as firma, (array['Köln','München','Düsseldorf','Berlin'])[g % 4 + 1] as ort, "
  "lpad((g % 90000 + 10000)::text, 5, '0') as plz, "
  "to_char(date '2000-01-01' + (g * 37 % 9000), 'DD.MM.YYYY') as \"angelegt am\", "
  "'person' || g || '@example.org' as email from generate_series(1, %1) g");

using BenchTimes::median;
using BenchTimes::ms;

// Samples under names of the form section.variant. The newest one (back()) also serves as the
// iteration's time, and line() reads the medians after the run.
std::map<std::string, std::vector<double>> gTimes;
void record(const std::string& name, double value) { gTimes[name].push_back(value); }

// The result is shared by the list's rows, the models and the benchmarks, and freed with its last
// holder. PQclear takes a non-const pointer, hence the cast in the deleter.
std::shared_ptr<const PGresult> fetch(PGconn* conn, const QString& sql)
{
  PGresult* result = PQexec(conn, sql.toUtf8().constData());
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    // Copied before PQclear, because the message lies in the result's own memory.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw std::runtime_error("query failed: " + message);
  }
  return {result, [](const PGresult* r) { PQclear(const_cast<PGresult*>(r)); }};
}

// Two connections, because a PGconn must not be used by two threads at the same time: main belongs
// to the main thread, worker to the thread BM_ReloadStall starts.
struct Server
{
  Server() : main(TestDatabase::instance().connect()), worker(TestDatabase::instance().connect())
  {
    persons = fetch(main.get(), kPersons.arg(kRows));
    children = fetch(main.get(), kPersons.arg(kChildren));
  }
  PgConnPtr main;
  PgConnPtr worker;
  std::shared_ptr<const PGresult> persons;
  std::shared_ptr<const PGresult> children;
};

// Connects and queries on the first call. The benchmarks therefore call it before they start a
// clock, so that no figure contains the set-up.
Server& server()
{
  static Server s;
  return s;
}

// The ceiling: cells straight from the result, rows as (result, row) pairs so that children
// can be inserted.
class PlainResultModel : public QAbstractTableModel
{
public:
  // Keeps bare pointers into the result. The caller has to hold the result for as long as the
  // model shows it.
  void show(const PGresult* result)
  {
    beginResetModel();
    mRows.clear();
    mRows.reserve(std::size_t(PQntuples(result)));
    for (int row = 0; row < PQntuples(result); ++row)
      mRows.emplace_back(result, row);
    mColumns = PQnfields(result);
    endResetModel();
  }
  // The result needs at least one row, as beginInsertRows wants last >= first. At 50001 with 10
  // 000 children the new rows are 50001 to 60000. They are collected first and inserted in one go,
  // so the rows behind them move only once.
  void insertChildren(int at, const PGresult* result)
  {
    const int count = PQntuples(result);
    beginInsertRows({}, at, at + count - 1);
    std::vector<std::pair<const PGresult*, int>> rows;
    for (int row = 0; row < count; ++row)
      rows.emplace_back(result, row);
    mRows.insert(mRows.begin() + at, rows.begin(), rows.end());
    endInsertRows();
  }
  // The counterpart of insertChildren. The caller gives the same position and the number of rows
  // inserted there.
  void removeChildren(int at, int count)
  {
    beginRemoveRows({}, at, at + count - 1);
    mRows.erase(mRows.begin() + at, mRows.begin() + at + count);
    endRemoveRows();
  }
  // A valid parent has no rows: the model stays flat even in a tree view, and inserted children
  // are ordinary rows.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(mRows.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : mColumns; }
  // Decodes the cell at each call and keeps nothing, so the cost of a cell arises only when a view
  // asks for it. A NULL from the database reads as an empty text.
  QVariant data(const QModelIndex& index, int role) const override
  {
    if (role != Qt::DisplayRole || !index.isValid())
      return {};
    const auto& [result, row] = mRows[std::size_t(index.row())];
    return QString::fromUtf8(PQgetvalue(result, row, index.column()), PQgetlength(result, row, index.column()));
  }

private:
  std::vector<std::pair<const PGresult*, int>> mRows;
  int mColumns = 0;
};

void configure(QTreeView& view)
{
  // Lets the view take one row's height for all instead of measuring 100 000 rows.
  view.setUniformRowHeights(true);
  view.setRootIsDecorated(false);
  view.setItemsExpandable(false);
  view.setIndentation(0);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The size BM_FirstFrame also gives the list and the table view, so that the frames compared
  // cover the same area.
  view.resize(1000, 700);
}

// The list's rows over the result, as the worker builds them.
ListRows rowsOver(const std::shared_ptr<const PGresult>& result, bool withRecordIds)
{
  ListRows rows;
  rows.setColumnCount(kColumns);
  // Column i of the list shows column i of the result.
  std::vector<int> columns(kColumns);
  std::iota(columns.begin(), columns.end(), 0);
  const int block = rows.addResult(result, columns);
  const int count = PQntuples(result.get());
  rows.insertResultRows(0, block, 0, count, 0);
  // Only for callers that need or want to measure the ids: it costs a parse and a call per row.
  // The id is column 0, and the table name must be the one BM_RestoreSelection passes to
  // rowsOfRecord.
  if (withRecordIds) {
    for (int row = 0; row < count; ++row)
      rows.setRecord(row, QStringLiteral("personen"), std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10));
  }
  return rows;
}

// A list whose date column sorts by its days, parsed once per row, and whose folders are
// filled with the children's result.
class PersonList : public Listbox
{
public:
  // The number addResult gave the children's result, valid only for the ListRows it was added to.
  // BM_ExpandCollapse sets it before it expands a folder; the other benchmarks have no folders and
  // leave it at -1.
  int childBlock = -1;

protected:
  // One key per row, at the row's index. The Julian day makes the order chronological: as texts
  // 01.01.2001 would come before 07.02.2000, as days 2451911 comes after 2451582. A cell that is
  // no date keeps the key's default.
  std::vector<ListRows::SortKey> Event_SortKeys(int column) const override
  {
    if (column != kDateColumn)
      return Listbox::Event_SortKeys(column);
    std::vector<ListRows::SortKey> keys(static_cast<std::size_t>(ListCount()));
    for (int row = 0; row < ListCount(); ++row) {
      QDate date;
      if (LocaleReading::ParseDate(rows().cellText(row, column), date))
        keys[std::size_t(row)].number = double(date.toJulianDay());
    }
    return keys;
  }
  // Puts the children directly below their folder: folder 50000 gets rows 50001 to 60000. The last
  // argument is 1 here and 0 for the rows rowsOver makes.
  void Event_ExpandRow(int row) override { InsertResultRows(row + 1, childBlock, 0, kChildren, 1); }
};

// What a literal port does: one item per cell.
void fillItems(QStandardItemModel& model, const PGresult* result)
{
  // The size is set first, so that setItem finds its place and the model need not grow row by row.
  // The model owns the items.
  model.setRowCount(PQntuples(result));
  model.setColumnCount(kColumns);
  for (int row = 0; row < PQntuples(result); ++row) {
    for (int column = 0; column < kColumns; ++column)
      model.setItem(row, column, new QStandardItem(QString::fromUtf8(PQgetvalue(result, row, column))));
  }
}

// grab() renders synchronously, so the frame is complete on return and a clock read afterwards
// includes layout and painting, without a turn of the event loop.
QImage paint(QWidget& view)
{
  view.show();
  return view.grab().toImage();
}

// ---- 1. result in hand to the first painted frame ----

// A model filled and shown in a tree view of the baseline's settings, kept together.
template <class Model>
struct Shown
{
  // Declared before the view and so destroyed after it: the view never outlives the model it
  // shows.
  Model model;
  QTreeView view;
};

// Fills the model before the view gets it, so the view meets a full model and no change signals.
// It returns only after the first frame, which lets callers read the clock right away.
template <class Model, class Fill>
std::shared_ptr<Shown<Model>> shownIn(Fill fill)
{
  auto shown = std::make_shared<Shown<Model>>();
  configure(shown->view);
  fill(shown->model);
  shown->view.setModel(&shown->model);
  paint(shown->view);
  return shown;
}

// Each variant has a block of its own and records its times inside it. Its destruction then falls
// between that reading and the next start, and counts for neither variant.
void BM_FirstFrame(benchmark::State& state)
{
  const auto& result = server().persons;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    timespec cpu = BenchTimes::cpuNow();
    {
      PersonList list;
      list.resize(1000, 700);
      list.setColumnCount(kColumns);
      // Building the rows is part of the measured time, as filling the model is for the baselines.
      list.ReplaceRows(rowsOver(result, false));
      benchmark::DoNotOptimize(paint(list));
      record("frame.list", ms(start));
      record("frame.list.cpu", BenchTimes::cpuMs(cpu));
    }
    start = Clock::now();
    cpu = BenchTimes::cpuNow();
    {
      const auto shown = shownIn<PlainResultModel>([&result](PlainResultModel& m) { m.show(result.get()); });
      record("frame.plain", ms(start));
      record("frame.plain.cpu", BenchTimes::cpuMs(cpu));
    }
    start = Clock::now();
    {
      const auto shown = shownIn<QStandardItemModel>([&result](QStandardItemModel& m) { fillItems(m, result.get()); });
      record("frame.standard", ms(start));
    }
    // A plain table view over the same model: no tree layout of every row.
    start = Clock::now();
    cpu = BenchTimes::cpuNow();
    {
      PlainResultModel model;
      model.show(result.get());
      QTableView view;
      view.resize(1000, 700);
      view.setModel(&model);
      benchmark::DoNotOptimize(paint(view));
      record("frame.table", ms(start));
      record("frame.table.cpu", BenchTimes::cpuMs(cpu));
    }
    // SetIterationTime takes seconds, the samples are milliseconds.
    state.SetIterationTime(gTimes["frame.list"].back() / 1000);
  }
}
// Manual time, because an iteration also runs the baselines; the benchmark's own figure is to be
// the list's alone. Five iterations give the medians five samples.
BENCHMARK(BM_FirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 2. longest stall of the main thread during a reload ----

// Runs the reload, which calls done() when its rows are painted, while a 5 ms heartbeat
// records the longest gap between two of its beats (the last one until the end included).
double longestStall(const std::function<void(std::function<void()>)>& reload)
{
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  beat.start();
  // Lives in this call's frame, so done() must not be called after the function has returned.
  bool finished = false;
  reload([&finished] { finished = true; });
  EventWait::until([&finished] { return finished; });
  // A reload that blocks the main thread, like the baseline's, may let no beat fire at all. Then
  // last is still 0 and this line alone finds the stall. With a free main thread the gaps are
  // about the 5 ms of the interval.
  longest = std::max(longest, clock.nsecsElapsed() - last);
  return double(longest) / 1e6;
}

void BM_ReloadStall(benchmark::State& state)
{
  Server& s = server();
  const QString sql = kPersons.arg(kRows);
  // The list and the baseline show their rows before the first round, so every round replaces rows
  // on display.
  PersonList list;
  list.setColumnCount(kColumns);
  list.ReplaceRows(rowsOver(s.persons, false));
  paint(list);
  const auto plain = shownIn<PlainResultModel>([&s](PlainResultModel& m) { m.show(s.persons.get()); });
  PlainResultModel& model = plain->model;
  QTreeView& view = plain->view;
  // Holds the result the plain model points into, from one round to the next.
  std::shared_ptr<const PGresult> baselineResult = s.persons;

  for (auto _ : state) {
    std::thread worker;
    const double listStall = longestStall([&](std::function<void()> done) {
      // sql and done are captured by value: the enclosing lambda returns at once, while the thread
      // goes on.
      worker = std::thread([&list, &s, sql, done] {
        std::shared_ptr<const PGresult> result = fetch(s.worker.get(), sql);
        auto rows = std::make_shared<ListRows>(rowsOver(result, true));
        // Widgets may be touched only on the main thread, so the finished rows go there as a
        // queued call. The shared pointer keeps the closure copyable without copying the rows,
        // which are moved into the list at the end.
        QMetaObject::invokeMethod(
          &list,
          [&list, rows, done] {
            list.ReplaceRows(std::move(*rows));
            // repaint() paints at once, where update() would only ask for it; done() may be called
            // only after the painting.
            list.viewport()->repaint();
            done();
          },
          Qt::QueuedConnection);
      });
    });
    // Needed in every round: destroying a std::thread that was not joined ends the program.
    worker.join();
    record("stall.list", listStall);

    const double plainStall = longestStall([&](std::function<void()> done) {
      // Frees the previous round's result while the model's rows still point into it (the first
      // one stays with s.persons). show() has to follow before anything paints.
      baselineResult = fetch(s.main.get(), sql);
      model.show(baselineResult.get());
      view.viewport()->repaint();
      done();
    });
    record("stall.plain", plainStall);
    state.SetIterationTime(listStall / 1000);
  }
}
BENCHMARK(BM_ReloadStall)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 3. sorting ----

void BM_Sort(benchmark::State& state)
{
  const auto& result = server().persons;
  PersonList list;
  list.setColumnCount(kColumns);
  list.ReplaceRows(rowsOver(result, false));
  paint(list);
  for (auto _ : state) {
    // Two columns in turn, so that each sort starts from the other's order.
    const std::pair<int, const char*> columns[] = {{kNameColumn, "text"}, {kDateColumn, "date"}};
    for (const auto& [column, name] : columns) {
      // The rows are in the other column's order each time, never already sorted by this one.
      Clock::time_point start = Clock::now();
      list.setSortedColumn(column);
      list.Sort();
      record(std::string("sort.list.") + name, ms(start));

      start = Clock::now();
      const int count = PQntuples(result.get());
      std::vector<int> order(static_cast<std::size_t>(count));
      std::iota(order.begin(), order.end(), 0);
      if (column == kDateColumn) {
        // A text that is no date keeps 0 and sorts first.
        std::vector<qint64> days(std::size_t(count), 0);
        for (int row = 0; row < count; ++row) {
          QDate date;
          if (LocaleReading::ParseDate(QString::fromUtf8(PQgetvalue(result.get(), row, column)), date))
            days[std::size_t(row)] = date.toJulianDay();
        }
        std::stable_sort(order.begin(), order.end(),
                         [&days](int a, int b) { return days[std::size_t(a)] < days[std::size_t(b)]; });
      } else {
        // Keys are folded for case once per row and then compared by code unit, without a locale's
        // collation. Making them belongs to the measured time, as do the days above.
        std::vector<QString> keys(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
          keys[std::size_t(row)] = QString::fromUtf8(PQgetvalue(result.get(), row, column)).toCaseFolded();
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
      }
      benchmark::DoNotOptimize(order.data());
      record(std::string("sort.plain.") + name, ms(start));
    }
    state.SetIterationTime(gTimes["sort.list.text"].back() / 1000);
  }
}
BENCHMARK(BM_Sort)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 4. restoring a selection of record ids ----

void BM_RestoreSelection(benchmark::State& state)
{
  const auto& result = server().persons;
  std::vector<qint64> wanted;
  // Scattered ids without duplicates, again by 7919: i = 0 gives 1, i = 1 gives 7920, i = 13 gives
  // 2948. All lie in 1 to kRows, so each is found in the result.
  for (int i = 0; i < kSelected; ++i)
    wanted.push_back(qint64(i) * 7919 % kRows + 1);
  // Parsed before the loop, so that the baseline's time holds only the hash and the selection.
  std::vector<qint64> ids(static_cast<std::size_t>(kRows));
  for (int row = 0; row < kRows; ++row)
    ids[std::size_t(row)] = std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10);

  PersonList list;
  list.setSelectionType(Listbox::kSelectionMultiple);
  list.setColumnCount(kColumns);
  paint(list);
  QTreeView view;
  configure(view);
  PlainResultModel model;
  view.setModel(&model);
  paint(view);

  for (auto _ : state) {
    // The refill is not timed, here or for the baseline below; the clock starts once the new rows
    // are in place.
    list.ReplaceRows(rowsOver(result, true));
    Clock::time_point start = Clock::now();
    std::vector<int> rows;
    for (const qint64 id : wanted) {
      const QList<int> found = list.rows().rowsOfRecord(QStringLiteral("personen"), id);
      rows.insert(rows.end(), found.begin(), found.end());
    }
    list.SelectRows(rows, true);
    record("select.list", ms(start));
    // Stops the run if an id was lost or selected twice, as the time would then mean nothing.
    if (list.SelCount() != kSelected)
      throw std::runtime_error("the list restored a wrong selection");

    model.show(result.get());
    start = Clock::now();
    // Built anew in each round within the measured time, since row numbers hold only until the
    // next refill.
    QHash<qint64, int> rowOf;
    rowOf.reserve(kRows);
    for (int row = 0; row < kRows; ++row)
      rowOf.insert(ids[std::size_t(row)], row);
    std::vector<int> plainRows;
    for (const qint64 id : wanted)
      plainRows.push_back(rowOf.value(id, -1));
    // The merging below looks only at neighbours in the vector, so the rows must ascend.
    std::sort(plainRows.begin(), plainRows.end());
    QItemSelection selection;
    // Joins consecutive rows into one range: rows 4, 5, 6, 9 become 4 to 6 and 9 to 9. Fewer
    // ranges make the selection cheaper.
    for (std::size_t i = 0; i < plainRows.size();) {
      std::size_t j = i;
      while (j + 1 < plainRows.size() && plainRows[j + 1] == plainRows[j] + 1)
        ++j;
      selection.append(QItemSelectionRange(model.index(plainRows[i], 0), model.index(plainRows[j], kColumns - 1)));
      i = j + 1;
    }
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    record("select.plain", ms(start));
    state.SetIterationTime(gTimes["select.list"].back() / 1000);
  }
}
BENCHMARK(BM_RestoreSelection)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 5. a folder of 10 000 children ----

void BM_ExpandCollapse(benchmark::State& state)
{
  Server& s = server();
  // The middle of the list, row 50000, so that half of the rows have to make way for the children.
  constexpr int kFolder = kRows / 2;
  PersonList list;
  list.setColumnCount(kColumns);
  ListRows rows = rowsOver(s.persons, false);
  std::vector<int> columns(kColumns);
  std::iota(columns.begin(), columns.end(), 0);
  // The children's result has to join the same ListRows before these are moved into the list;
  // otherwise the block number would mean nothing there.
  list.childBlock = rows.addResult(s.children, columns);
  rows.setFolder(kFolder, true);
  list.ReplaceRows(std::move(rows));
  list.setHierarchical(true);
  paint(list);
  // Brings the folder into view with ten rows above it, so that the repaints below really draw
  // children. The plain view is scrolled to the same place.
  list.setScrollPosition(kFolder - 10);

  const auto plain = shownIn<PlainResultModel>([&s](PlainResultModel& m) { m.show(s.persons.get()); });
  PlainResultModel& model = plain->model;
  QTreeView& view = plain->view;
  view.scrollTo(model.index(kFolder - 10, 0), QAbstractItemView::PositionAtTop);

  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    list.setExpanded(kFolder, true);
    if (list.ListCount() != kRows + kChildren)
      throw std::runtime_error("the folder was not filled");
    // Painted at once between the two steps. With a mere update() the collapse would come before
    // any painting, and the open folder would never be drawn.
    list.viewport()->repaint();
    list.setExpanded(kFolder, false);
    list.viewport()->repaint();
    record("fold.list", ms(start));
    // The next round needs the original row count again; children left behind would also shift the
    // rows.
    if (list.ListCount() != kRows)
      throw std::runtime_error("the folder's children stayed");

    start = Clock::now();
    model.insertChildren(kFolder + 1, s.children.get());
    view.viewport()->repaint();
    model.removeChildren(kFolder + 1, kChildren);
    view.viewport()->repaint();
    record("fold.plain", ms(start));
    state.SetIterationTime(gTimes["fold.list"].back() / 1000);
  }
}
BENCHMARK(BM_ExpandCollapse)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 6. memory ----

double residentMegabytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  // The second field is the number of resident pages: 25 000 pages of 4096 bytes are 102.4 MB. A
  // file that can't be read gives 0.
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

double heapMegabytes()
{
  // Hands free heap memory back to the system, so that a resident size read afterwards contains
  // less of what earlier benchmarks released.
  malloc_trim(0);
  return double(mallinfo2().uordblks) / 1e6;
}

struct Footprint
{
  double heap = 0;
  double resident = 0;
};

Footprint footprintOf(const std::function<std::shared_ptr<void>()>& build)
{
  const double heap = heapMegabytes();
  const double resident = residentMegabytes();
  // Keeps what was built alive until both figures are read. A shared_ptr<void> still destroys the
  // object by its real type.
  const std::shared_ptr<void> kept = build();
  // Braces evaluate from left to right, so the heap reading with its trim comes before the
  // resident one, in the same order as above.
  return {heapMegabytes() - heap, residentMegabytes() - resident};
}

std::map<std::string, Footprint> gMemory;

void BM_Memory(benchmark::State& state)
{
  // Fetched before the first reading, so the result itself is not part of any footprint.
  const auto& result = server().persons;
  for (auto _ : state) {
    gMemory["list"] = footprintOf([&result] {
      auto list = std::make_shared<PersonList>();
      list->setColumnCount(kColumns);
      list->ReplaceRows(rowsOver(result, true));
      paint(*list);
      return std::static_pointer_cast<void>(list);
    });
    gMemory["plain"] = footprintOf(
      [&result] { return shownIn<PlainResultModel>([&result](PlainResultModel& m) { m.show(result.get()); }); });
    gMemory["standard"] = footprintOf([&result] {
      return shownIn<QStandardItemModel>([&result](QStandardItemModel& m) { fillItems(m, result.get()); });
    });
    // A nominal value, as manual time wants one; the outcome of this benchmark is in gMemory.
    state.SetIterationTime(0.001);
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void line(const char* what, const std::string& list, const std::string& plain, const char* aim)
{
  const double a = median(gTimes[list]);
  const double b = median(gTimes[plain]);
  // Without a positive baseline there is no ratio, and the line is left out.
  if (b <= 0)
    return;
  std::printf("  %-34s %9.1f ms  %9.1f ms  %6.2fx  %s\n", what, a, b, a / b, aim);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, BenchMain::Forms::German, [&] {
    // Has to come first: the table below is made from what the benchmarks left in gTimes and
    // gMemory.
    BenchMain::RunChosen();

    std::printf("\n%d persons x %d columns, medians; baseline: plain table model over the same result\n", kRows,
                kColumns);
    std::printf("  %-34s %12s  %12s  %7s\n", "", "list", "baseline", "ratio");
    line("1. result to first painted frame", "frame.list", "frame.plain", "(aim <= 1.5x)");
    line("   the same by CPU", "frame.list.cpu", "frame.plain.cpu", "");
    line("   against a plain QTableView", "frame.list", "frame.table", "(aim <= 1.5x)");
    line("   the same by CPU", "frame.list.cpu", "frame.table.cpu", "");
    if (const double standard = median(gTimes["frame.standard"]); standard > 0)
      std::printf("  %-34s %9.1f ms  (QStandardItemModel, reference only)\n", "", standard);
    // This aim is for the list's own time, in milliseconds, not for the ratio.
    line("2. longest main-thread stall", "stall.list", "stall.plain", "(aim < 50 ms)");
    line("3. sort by a text column", "sort.list.text", "sort.plain.text", "(aim <= 1.2x)");
    line("3. sort by a date column", "sort.list.date", "sort.plain.date", "");
    line("4. restore 1 000 selected ids", "select.list", "select.plain", "");
    line("5. expand + collapse 10 000 rows", "fold.list", "fold.plain", "(aim <= 1.5x)");
    const double resultSize = double(PQresultMemorySize(server().persons.get())) / 1e6;
    std::printf("  6. memory after display; the result itself holds %.1f MB\n", resultSize);
    for (const char* name : {"list", "plain", "standard"}) {
      // If BM_Memory was not among the chosen benchmarks, this creates an empty footprint and the
      // line shows zeros.
      const Footprint& f = gMemory[name];
      std::printf("     %-10s heap +%7.1f MB (%.2fx the result)   resident +%7.1f MB\n", name, f.heap,
                  f.heap / resultSize, f.resident);
    }
    return 0;
  });
}
