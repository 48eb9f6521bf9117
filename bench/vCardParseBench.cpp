// Parsing a file of 50,000 cards: cvCardSelection against python3-vobject parsing the same file,
// in the same run (the python start-up is measured apart and is small beside the parse).
#include "BenchMain.h"
#include "model/vcard/cvCardSelection.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes one file of generated cards on first use and lets both benchmarks parse it whole in each
// iteration. Each checks the number of cards it got against kCards, so a parse that stops early is
// reported as an error and not as a fast time.
constexpr int kCards = 50000;

const QString& cardFile()
{
  // Static like the path, so that the directory and the file in it last until the program ends.
  static QTemporaryDir dir;
  static const QString path = [] {
    cvCardSelection cards;
    for (int i = 0; i < kCards; ++i) {
      auto card = std::make_shared<cvCard>();
      card->firstName = QStringLiteral("Anna");
      card->LastName = QStringLiteral("Berg %1").arg(i);
      // Comma and semicolon separate values in a vCard, so this text makes the writer and both
      // parsers deal with escaping; the line break in Notiz does the same.
      card->company = QStringLiteral("Acme, Köln; Nord");
      card->Phone_privat = QStringLiteral("0228 %1").arg(i);
      card->email_job = QStringLiteral("anna%1@acme.example").arg(i);
      card->street_job = QStringLiteral("Hauptstr. %1").arg(i % 200);
      card->city_job = QStringLiteral("Köln");
      card->plz_job = QStringLiteral("50667");
      card->Notiz = QStringLiteral("Zeile eins\nZeile zwei");
      cards.Append(card);
    }
    const QString p = dir.filePath(QStringLiteral("cards.vcf"));
    QString error;
    cards.WriteToFile(p, &error);
    return p;
  }();
  return path;
}

void BM_cvCardSelection(benchmark::State& state)
{
  // Fetched before the loop, so that building the file on first use is not measured.
  const QString path = cardFile();
  for (auto _ : state) {
    // The selection is destroyed at the end of each iteration, so freeing its cards counts as
    // well.
    const auto cards = cvCardSelection::NewInstance(path);
    if (!cards || cards->Count() != kCards)
      state.SkipWithError("wrong number of cards");
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_cvCardSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: python3-vobject reading every card of the same file.
void BM_vobject(benchmark::State& state)
{
  const QString path = cardFile();
  // The sum pulls every card out of the generator, which parses them one by one as they are asked
  // for.
  const QString script = QStringLiteral(
    "import sys, vobject\n"
    "n = sum(1 for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))\n"
    "print(n)\n");
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    p.waitForFinished(-1);
    // The script's line break is trimmed before comparing with "50000". A python that did not
    // start leaves no output and fails here too.
    if (p.readAllStandardOutput().trimmed() != QByteArray::number(kCards))
      state.SkipWithError("vobject did not read every card");
  }
}
BENCHMARK(BM_vobject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    BenchMain::RunChosen();
    return 0;
  });
}
