// Serial letters on a one-page template (merge fields split over runs as Word leaves them) to
// 2 000 imported press contacts, each job in a unit of its own, through the program's road from
// the user's request (cMailMergeRequest, as the main window makes it from the list's record ids):
// the recipients read and checked, the template chosen, then the letters written while the
// recipients are read a batch at a time. In alternating rounds of the same run, against:
//  - the same letters from recipients in hand (the baseline): what reading and checking them
//    costs the road (aim <= 1.2x);
//  - the I/O floor: as many plain copies of the template's archive through the same zip plugin,
//    entry by entry, into files of the same folder kind.
// And the longest the main thread's event loop went without a turn from the request to the last
// letter, by a 5 ms heartbeat (aim < 50 ms), with the longest before the template question (the
// check) apart; the request's check alone, answered with no template, with its own longest stall
// (the path to run at a count too large for letters: RELAVO_BENCH_RECIPIENTS=20000
// --benchmark_filter=Check); as a reference line, the set's address check in one walk
// (NumOfAnschriftLess), which would hold the main thread that long. RELAVO_BENCH_RECIPIENTS sets
// another count.
#include "AllRightsUser.h"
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
#include "model/contactpartners/cMailMergeRequest.h"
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
  cModelIDSelection ids;
  std::shared_ptr<cContactPartnerSelection> recipients;
  std::vector<cMailMergeTask::Recipient> inHand;
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  std::shared_ptr<RecordingDesktopLauncher> desktop = std::make_shared<RecordingDesktopLauncher>();
  qint64 longestStallFromRequestMs = 0;
  qint64 longestStallOfCheckMs = 0;
  qint64 longestStallOfCheckAloneMs = 0;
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
  // The login may make contacts, so that the letters end with the question about them.
  auto user = std::make_shared<AllRightsUser>();
  user->administrator = false;
  IF_CurrentUser::install(user);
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
  for (const GridImport::RowResult& row : imported)
    gSetting.ids.AddModelId(cModelID(QStringLiteral("jobs"), cID(row.jobId, false)));
  gSetting.recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(gSetting.ids);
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

// A 5 ms heartbeat on the main thread: the longest gap between two of its beats.
class Heartbeat
{
public:
  Heartbeat()
  {
    mSinceBeat.start();
    QObject::connect(&mTimer, &QTimer::timeout, [this] { mLongest = std::max(mLongest, mSinceBeat.restart()); });
    mTimer.start(5);
  }
  qint64 longest() const { return std::max(mLongest, mSinceBeat.elapsed()); }
  // Runs the event loop until done holds; the longest gap then.
  template <class Done>
  qint64 until(Done done)
  {
    while (!done())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return longest();
  }

private:
  QTimer mTimer;
  QElapsedTimer mSinceBeat;
  qint64 mLongest = 0;
};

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

void BM_LettersFromTheRequest(benchmark::State& state)
{
  const ScopedUserInterfaceService ui(gSetting.ui);
  const ScopedDesktopLauncher desktop(gSetting.desktop);
  for (auto _ : state) {
    const RoundFolder folder(state, "request");
    // No question before the letters (every address is complete), the template, then no
    // contact-history entries after the letters.
    gSetting.ui->answerFile(templatePath());
    gSetting.ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    // Made from the event loop, so that the heartbeat counts the request too.
    bool asked = false;
    bool started = false;
    Heartbeat heartbeat;
    QTimer::singleShot(0, [&] {
      cMailMergeRequest::Host host;
      host.chooseTemplate = [&] {
        gSetting.longestStallOfCheckMs = std::max(gSetting.longestStallOfCheckMs, heartbeat.longest());
        return cMailMergeTask::AskForTemplate();
      };
      host.start = [&](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& path) {
        started = recipients->createSerienBrief(path, folder.path());
      };
      cMailMergeRequest::Run(gSetting.ids, host);
      asked = true;
    });
    const qint64 stall = heartbeat.until([&] { return asked && !cMailMergeTask::Running(); });
    gSetting.longestStallFromRequestMs = std::max(gSetting.longestStallFromRequestMs, stall);
    if (!started)
      state.SkipWithError("the serial letters did not start");
    gSetting.letters = folder.letters();
    if (gSetting.letters != count())
      state.SkipWithError("not every letter was written");
  }
}

// The request up to the template question, answered with none: the recipients read and checked
// alone, for a count too large to write letters to in a run.
void BM_CheckFromTheRequest(benchmark::State& state)
{
  const ScopedUserInterfaceService ui(gSetting.ui);
  for (auto _ : state) {
    const std::size_t asked = gSetting.ui->confirmations().size();
    gSetting.ui->answerFile(QString());
    bool ended = false;
    Heartbeat heartbeat;
    QTimer::singleShot(0, [&] {
      cMailMergeRequest::Run(gSetting.ids, {});
      ended = true;
    });
    gSetting.longestStallOfCheckAloneMs =
      std::max(gSetting.longestStallOfCheckAloneMs, heartbeat.until([&] { return ended; }));
    if (gSetting.ui->confirmations().size() != asked)
      state.SkipWithError("the check asked about a recipient");
  }
}

void BM_LettersFromRecipientsInHand(benchmark::State& state)
{
  for (auto _ : state) {
    const RoundFolder folder(state, "hand");
    cMailMergeTask task(gSetting.inHand, templatePath(), nullptr, folder.path());
    bool ended = false;
    QObject::connect(&task, &cMailMergeTask::ended, [&] { ended = true; });
    Heartbeat heartbeat;
    task.Start();
    gSetting.longestStallInHandMs = std::max(gSetting.longestStallInHandMs, heartbeat.until([&] { return ended; }));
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
    const MeasuredPath fromSet{"BM_LettersFromTheRequest", BM_LettersFromTheRequest, "letters from the user's request"};
    // Each round long enough at one run.
    const MeasuredPath check{"BM_CheckFromTheRequest", BM_CheckFromTheRequest,
                             "the request's check alone (no template chosen)"};
    RegisterAlternatingRounds({&copies, &inHand, &fromSet, &check});
    // What ran is printed, also when the command line chose some of the three.
    MedianReporter reporter(MedianReporter::Clock::Real, [&](MedianReporter& medians) {
      const double floor = medians.median(copies.name);
      const double hand = medians.median(inHand.name);
      const double set = medians.median(fromSet.name);
      const double checked = medians.median(check.name);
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
      if (set > 0) {
        std::printf("longest main-thread stall from the request to the last letter: %lld ms (aim < %lld ms)\n",
                    static_cast<long long>(gSetting.longestStallFromRequestMs), static_cast<long long>(kStallAimMs));
        std::printf("  of it before the template question (the recipients read and checked): %lld ms\n",
                    static_cast<long long>(gSetting.longestStallOfCheckMs));
      }
      if (checked > 0)
        std::printf("  %-44s %10.2f ms, longest main-thread stall %lld ms (aim < %lld ms)\n", check.label, checked,
                    static_cast<long long>(gSetting.longestStallOfCheckAloneMs), static_cast<long long>(kStallAimMs));
      if (hand > 0)
        std::printf("longest main-thread stall while the letters are made from recipients in hand: %lld ms\n",
                    static_cast<long long>(gSetting.longestStallInHandMs));
      std::printf("reference, the set's address check in one walk (NumOfAnschriftLess), a stall that long: %lld ms\n",
                  static_cast<long long>(gSetting.addressCheckMs));
    });
    BenchMain::RunChosen(&reporter);
    gSetting.recipients.reset();
    return 0;
  });
}
