// Serial letters for 1,000 recipients on a one-page template (merge fields split over runs as
// Word leaves them), against the I/O floor: 1,000 plain copies of the template's archive through
// the same zip plugin, entry by entry, into files of the same folder kind, in the same run.
#include "BenchMain.h"
#include "MedianReporter.h"

#include "foundation/ZipArchives.h"
#include "model/contactpartners/cMailMergeTask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecipients = 1000;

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

std::vector<cMailMergeTask::Recipient> recipients()
{
  std::vector<cMailMergeTask::Recipient> list;
  for (int i = 0; i < kRecipients; ++i)
    list.push_back({QStringLiteral("Empfänger %1").arg(i),
                    QStringLiteral("Frau Erika Muster %1\nHauptstraße %1\n10115 Berlin").arg(i),
                    QStringLiteral("Sehr geehrte Frau Muster %1").arg(i)});
  return list;
}

int round()
{
  static int n = 0;
  return ++n;
}

void BM_SerialLetters(benchmark::State& state)
{
  const std::vector<cMailMergeTask::Recipient> people = recipients();
  templatePath();
  for (auto _ : state) {
    state.PauseTiming();
    const QString parent = work().filePath(QStringLiteral("merge%1").arg(round()));
    QDir().mkpath(parent);
    state.ResumeTiming();
    cMailMergeTask task(people, templatePath(), nullptr, parent);
    bool ended = false;
    QObject::connect(&task, &cMailMergeTask::ended, [&] { ended = true; });
    task.Start();
    while (!ended)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (task.DocumentsWritten() != kRecipients)
      state.SkipWithError("not every letter was written");
    state.PauseTiming();
    QDir(parent).removeRecursively();
    state.ResumeTiming();
  }
}

// Baseline: the template's entries copied as they are into 1,000 new archives.
void BM_TemplateCopies(benchmark::State& state)
{
  QFile file(templatePath());
  file.open(QIODevice::ReadOnly);
  QByteArray bytes = file.readAll();
  IF_ZipArchives& zip = ZipArchives::Get();
  for (auto _ : state) {
    state.PauseTiming();
    const QString parent = work().filePath(QStringLiteral("copy%1").arg(round()));
    QDir().mkpath(parent);
    state.ResumeTiming();
    for (int i = 0; i < kRecipients; ++i) {
      QBuffer source(&bytes);
      source.open(QIODevice::ReadOnly);
      const std::unique_ptr<IF_ZipReader> reader = zip.OpenArchive(&source);
      const std::unique_ptr<IF_ZipWriter> writer = zip.CreateArchive(parent + QStringLiteral("/%1.docx").arg(i), true);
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
    state.PauseTiming();
    QDir(parent).removeRecursively();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    templatePath();
    return RunAgainstBaseline({"BM_TemplateCopies", BM_TemplateCopies, "1,000 copies of the template"},
                              {"BM_SerialLetters", BM_SerialLetters, "1,000 serial letters"},
                              [] { return std::string("1,000 letters of a one-page Word template"); });
  });
}
