// Builds SQL string literals for one million varied texts with our helper and, as the baseline,
// with libpq's PQescapeStringConn on a live connection; both start from QString and end with the
// UTF-8 bytes that go to the server. Prints both times and their ratio.
#include "BenchMain.h"
#include "TestDatabase.h"
#include "db/PgHandles.h"
#include "foundation/StringExtensions.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kTexts = 1000000;

// Names, addresses and notes as users type them: mostly plain, some with quotes, backslashes,
// line breaks, TABs, umlauts and emoji, lengths from empty to a few hundred characters.
const QStringList& texts()
{
  static const QStringList list = [] {
    const QStringList words = {"Müller",
                               "O'Neil",
                               "GmbH & Co. KG",
                               "Straße",
                               "C:\\Daten\\Export",
                               "\"Zitat\"",
                               "Zeile\r\nZeile",
                               "a\tb",
                               "Köln",
                               "50%_Rabatt",
                               "😀",
                               "Anna",
                               "Beispiel",
                               "Hauptstraße 12",
                               "info@example.org",
                               "Redaktion",
                               "Ärzteblatt",
                               "—"};
    std::mt19937 random(42);
    std::uniform_int_distribution<int> wordCount(0, 12), pick(0, int(words.size()) - 1);
    QStringList out;
    out.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
      QString text;
      const int n = (i % 100 == 0) ? 60 : wordCount(random);
      for (int w = 0; w < n; ++w) {
        if (w > 0)
          text += QLatin1Char(' ');
        text += words[pick(random)];
      }
      out.append(text);
    }
    return out;
  }();
  return list;
}

PGconn* connection()
{
  static const PgConnPtr conn = [] {
    try {
      return TestDatabase::instance().connect();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::exit(1);
    }
  }();
  return conn.get();
}

void BM_OurLiteral(benchmark::State& state)
{
  const QStringList& list = texts();
  for (auto _ : state) {
    qsizetype bytes = 0;
    for (const QString& text : list) {
      const QByteArray literal = StringExtensions::getAsSQLFriendlyString(text).toUtf8();
      bytes += literal.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_LibpqEscapeStringConn(benchmark::State& state)
{
  const QStringList& list = texts();
  PGconn* conn = connection();
  QByteArray escaped;
  for (auto _ : state) {
    qsizetype bytes = 0;
    for (const QString& text : list) {
      const QByteArray utf8 = text.toUtf8();
      escaped.resize(utf8.size() * 2 + 3);
      int error = 0;
      const size_t n = PQescapeStringConn(conn, escaped.data() + 1, utf8.constData(), size_t(utf8.size()), &error);
      escaped[0] = '\'';
      escaped[qsizetype(n) + 1] = '\'';
      const QByteArray literal(escaped.constData(), qsizetype(n) + 2);
      bytes += literal.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * list.size());
}

BENCHMARK(BM_OurLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpqEscapeStringConn)->Unit(benchmark::kMillisecond);

// The console output plus one line with the ratio of the two mean times.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        mTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    const auto ours = mTimes.find("BM_OurLiteral"), libpq = mTimes.find("BM_LibpqEscapeStringConn");
    if (ours != mTimes.end() && libpq != mTimes.end())
      std::printf("SQL literals for %d texts: ours %.1f ms, libpq PQescapeStringConn %.1f ms, ratio ours/libpq %.2f\n",
                  kTexts, ours->second, libpq->second, ours->second / libpq->second);
  }

private:
  std::map<std::string, double> mTimes;
};

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<BenchMain::NoApplication>(argc, argv, [&] {
    texts();
    connection();
    RatioReporter reporter;
    BenchMain::RunChosen(&reporter);
    return 0;
  });
}
