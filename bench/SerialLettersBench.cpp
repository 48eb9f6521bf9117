// Serial letters on a one-page template (merge fields split over runs as Word leaves them) to
// 2 000 imported press contacts, each job in a unit of its own, through the program's road: the
// recipient set's serial letters (createSerienBrief), the recipients read while the letters are
// written. In alternating rounds of the same run, against:
//  - the same letters from recipients in hand (the baseline): what reading them costs the merge
//    (aim <= 1.2x);
//  - the I/O floor: as many plain copies of the template's archive through the same zip plugin,
//    entry by entry, into files of the same folder kind.
// And the longest the main thread's event loop went without a turn while the letters were made
// from the set, by a 5 ms heartbeat (aim < 50 ms); as a reference line, the set's address check
// before the letters (NumOfAnschriftLess, on the main thread). RELAVO_BENCH_RECIPIENTS sets
// another count.
#include "BenchMain.h"
#include "ImportedRows.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/cModelIDSelection.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ZipArchives.h"
#include "model/addresses/cAnschrift.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kRatioAim = 1.2;
constexpr qint64 kStallAimMs = 50;
const QString kPassword = QStringLiteral("Bench-Briefe-1");

int count()
{
  const int asked = qEnvironmentVariableIntValue("RELAVO_BENCH_RECIPIENTS");
  return asked > 0 ? asked : 2000;
}

QTemporaryDir& work()
{
  static QTemporaryDir dir;
  return dir;
}

const QString& templatePath()
{
  static const QString path = [] {
    const QString file = work().filePath(QStringLiteral("Einladung.docx"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, docx\n"
                                 "d = docx.Document()\n"
                                 "p = d.add_paragraph()\n"
                                 "p.add_run('\\u00abAnsch'); p.add_run('rift\\u00bb')\n"
                                 "d.add_paragraph('Betreff: Einladung zur Messe')\n"
                                 "p = d.add_paragraph()\n"
                                 "p.add_run('\\u00abBrief'); p.add_run('anrede\\u00bb,')\n"
                                 "for i in range(20):\n"
                                 "    d.add_paragraph('Wir laden Sie herzlich ein. ' * 8)\n"
                                 "d.save(sys.argv[1])\n"),
                  file});
    python.waitForFinished(-1);
    return file;
  }();
  return path;
}

struct Setting
{
  std::shared_ptr<cContactPartnerSelection> recipients;
  std::vector<cMailMergeTask::Recipient> inHand;
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  std::shared_ptr<RecordingDesktopLauncher> desktop = std::make_shared<RecordingDesktopLauncher>();
  qint64 longestStallFromSetMs = 0;
  qint64 longestStallInHandMs = 0;
  qint64 addressCheckMs = 0;
  int letters = 0;
};
Setting gSetting;

// The press list: a medium each with a department of its own, its address and the person's
// salutations, names and places with umlauts, imported as a user with every right, who then
// writes the letters.
void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  const QString login = db.createLoginRole(QStringLiteral("briefe"), kPassword, {"relavo_users"});
  db.grantEveryRight(login);
  db.pointDBModule(login, kPassword);
  std::vector<QStringList> rows;
  for (int k = 0; k < count(); ++k)
    rows.push_back({QStringLiteral("Jörg"), QStringLiteral("Müller %1").arg(k), QStringLiteral("Herr"),
                    QStringLiteral("Sehr geehrter Herr Müller"), QStringLiteral("Rundschau Süd %1").arg(k),
                    QStringLiteral("Feuilleton %1").arg(k), QStringLiteral("Hauptstraße %1").arg(k),
                    QStringLiteral("80331"), QStringLiteral("München")});
  const auto imported =
    ImportedRows::Import({"Vorname", "Nachname", "Anrede_adresse", "Anrede_brief (privat)", "Name (Firma)",
                          "Name d. Abteilung/Standorts", "Strasse (Firma)", "PLZ (Firma)", "Ort (Firma)"},
                         rows);
  cModelIDSelection ids;
  for (const GridImport::RowResult& row : imported)
    ids.AddModelId(cModelID(QStringLiteral("jobs"), cID(row.jobId, false)));
  gSetting.recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  QElapsedTimer check;
  check.start();
  if (gSetting.recipients->NumOfAnschriftLess() != 0)
    throw std::runtime_error("an imported job without a complete address");
  gSetting.addressCheckMs = check.elapsed();
  for (const auto& partner : gSetting.recipients->PartnersWithAnschriftAt(0, gSetting.recipients->Count()))
    gSetting.inHand.push_back(
      {partner->Name(), partner->getAnschriftPreferred()->stringValue(), partner->getAnredeBrief()});
}

int round()
{
  static int n = 0;
  return ++n;
}

// Runs the event loop until done holds, the longest gap between two 5 ms heartbeats kept.
template <class Done>
qint64 longestStallUntil(Done done)
{
  QTimer heartbeat;
  QElapsedTimer sinceBeat;
  sinceBeat.start();
  qint64 longest = 0;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, sinceBeat.restart()); });
  heartbeat.start(5);
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return std::max(longest, sinceBeat.elapsed());
}

// A folder for one round's letters, and its files counted and removed after the round.
class RoundFolder
{
public:
  RoundFolder(benchmark::State& state, const char* kind) : mState(state)
  {
    mState.PauseTiming();
    mPath = work().filePath(QStringLiteral("%1%2").arg(QString::fromLatin1(kind)).arg(round()));
    QDir().mkpath(mPath);
    mState.ResumeTiming();
  }
  ~RoundFolder()
  {
    mState.PauseTiming();
    QDir(mPath).removeRecursively();
    mState.ResumeTiming();
  }
  const QString& path() const { return mPath; }
  // The letters written, counted outside the time.
  int letters() const
  {
    mState.PauseTiming();
    const int n = int(QDir(mPath + QStringLiteral("/Einladung")).entryList({QStringLiteral("*.docx")}).size());
    mState.ResumeTiming();
    return n;
  }

private:
  benchmark::State& mState;
  QString mPath;
};

void BM_LettersFromTheSet(benchmark::State& state)
{
  const ScopedUserInterfaceService ui(gSetting.ui);
  const ScopedDesktopLauncher desktop(gSetting.desktop);
  for (auto _ : state) {
    const RoundFolder folder(state, "set");
    // No contact-history entries after the letters.
    gSetting.ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    // Started from the event loop, so that the heartbeat counts the start too.
    bool asked = false;
    bool started = false;
    QTimer::singleShot(0, [&] {
      started = gSetting.recipients->createSerienBrief(templatePath(), folder.path());
      asked = true;
    });
    const qint64 stall = longestStallUntil([&] { return asked && !cMailMergeTask::Running(); });
    gSetting.longestStallFromSetMs = std::max(gSetting.longestStallFromSetMs, stall);
    if (!started)
      state.SkipWithError("the serial letters did not start");
    gSetting.letters = folder.letters();
    if (gSetting.letters != count())
      state.SkipWithError("not every letter was written");
  }
}

void BM_LettersFromRecipientsInHand(benchmark::State& state)
{
  for (auto _ : state) {
    const RoundFolder folder(state, "hand");
    cMailMergeTask task(gSetting.inHand, templatePath(), nullptr, folder.path());
    bool ended = false;
    QObject::connect(&task, &cMailMergeTask::ended, [&] { ended = true; });
    task.Start();
    gSetting.longestStallInHandMs = std::max(gSetting.longestStallInHandMs, longestStallUntil([&] { return ended; }));
    if (folder.letters() != count())
      state.SkipWithError("not every letter was written");
  }
}

// The I/O floor: the template's entries copied as they are into as many new archives.
void BM_TemplateCopies(benchmark::State& state)
{
  QFile file(templatePath());
  file.open(QIODevice::ReadOnly);
  QByteArray bytes = file.readAll();
  IF_ZipArchives& zip = ZipArchives::Get();
  for (auto _ : state) {
    const RoundFolder folder(state, "copy");
    for (int i = 0; i < count(); ++i) {
      QBuffer source(&bytes);
      source.open(QIODevice::ReadOnly);
      const std::unique_ptr<IF_ZipReader> reader = zip.OpenArchive(&source);
      const std::unique_ptr<IF_ZipWriter> writer =
        zip.CreateArchive(folder.path() + QStringLiteral("/%1.docx").arg(i), true);
      for (bool more = reader->GoToFirstEntry(); more; more = reader->GoToNextEntry()) {
        ZipEntryInfo info;
        reader->CurrentEntry(info);
        const QByteArray data = reader->OpenCurrentEntry()->readAll();
        reader->FinishEntry();
        info.modified = QDateTime::currentDateTime();
        writer->BeginEntry(info)->write(data);
        writer->FinishEntry();
      }
      writer->Close();
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    templatePath();
    prepare();
    const MeasuredPath copies{"BM_TemplateCopies", BM_TemplateCopies, "copies of the template (the I/O floor)"};
    const MeasuredPath inHand{"BM_LettersFromRecipientsInHand", BM_LettersFromRecipientsInHand,
                              "letters from recipients in hand (baseline)"};
    const MeasuredPath fromSet{"BM_LettersFromTheSet", BM_LettersFromTheSet, "letters from the recipient set"};
    // Each round long enough at one run.
    RegisterAlternatingRounds({&copies, &inHand, &fromSet});
    // What ran is printed, also when the command line chose some of the three.
    MedianReporter reporter(MedianReporter::Clock::Real, [&](MedianReporter& medians) {
      const double floor = medians.median(copies.name);
      const double hand = medians.median(inHand.name);
      const double set = medians.median(fromSet.name);
      std::printf(
        "\nmedian wall time for %d letters of a one-page Word template to imported jobs, each in a unit of "
        "its own\n",
        count());
      if (floor > 0)
        std::printf("  %-44s %10.2f ms\n", copies.label, floor);
      if (hand > 0)
        std::printf("  %-44s %10.2f ms\n", inHand.label, hand);
      if (set > 0 && hand > 0)
        std::printf("  %-44s %10.2f ms  ratio %.2f (aim <= %.1fx)\n", fromSet.label, set, set / hand, kRatioAim);
      else if (set > 0)
        std::printf("  %-44s %10.2f ms\n", fromSet.label, set);
      if (set > 0)
        std::printf("longest main-thread stall while the letters are made from the set: %lld ms (aim < %lld ms)\n",
                    static_cast<long long>(gSetting.longestStallFromSetMs), static_cast<long long>(kStallAimMs));
      if (hand > 0)
        std::printf("longest main-thread stall while they are made from recipients in hand: %lld ms\n",
                    static_cast<long long>(gSetting.longestStallInHandMs));
      std::printf("reference, the set's address check before the letters (NumOfAnschriftLess, main thread): %lld ms\n",
                  static_cast<long long>(gSetting.addressCheckMs));
    });
    BenchMain::RunChosen(&reporter);
    gSetting.recipients.reset();
    return 0;
  });
}
