// A send to 100 000 recipients as the send thread makes it: each recipient's body rendered on
// the main thread a few ahead of the worker (RecipientFeed), the worker building and sending over
// one connection to a minimal SMTP sink (SmtpSink.h). Figures, each beside its aim:
//  - the peak resident memory the send adds, against the recipient set's own memory (aim <= 3x);
//  - the longest the main thread's event loop went without a turn while the send ran, measured
//    by a 5 ms heartbeat (aim < 50 ms);
//  - as a reference line, all bodies made at once on the main thread before a send (as the send
//    thread did): the memory they take and how long that holds the main thread.
// RELAVO_BENCH_RECIPIENTS sets another count.
#include "BenchMain.h"
#include "SmtpSink.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/MimeMessages.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"
#include "mail/RecipientFeed.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr double kMemoryAim = 3.0;
constexpr qint64 kStallAimMs = 50;

int count()
{
  const int asked = qEnvironmentVariableIntValue("RELAVO_BENCH_RECIPIENTS");
  return asked > 0 ? asked : 100000;
}

// Resident memory in bytes.
qint64 resident()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// About 2 KB of body with the placeholders a mailing uses.
QString body()
{
  QString html = QStringLiteral("<p><Briefanrede> <Vorname> <Nachname>,</p>");
  for (int i = 0; i < 12; ++i)
    html += QStringLiteral(
      "<p>wir laden Sie herzlich zu unserer Sommerfeier ein – mit Grüßen aus Köln und Düsseldorf, "
      "<Vorname>.</p>");
  return html + QStringLiteral("<p>Ihre Adresse bei uns: <E-Mailadresse></p>");
}

PersonalMessage::Mailing mailing()
{
  PersonalMessage::Mailing m;
  m.fromAddress = QStringLiteral("anna@example.org");
  m.fromName = QStringLiteral("Anna Muster");
  m.subject = QStringLiteral("Einladung zur Sommerfeier");
  m.customerId = QStringLiteral("NULL");
  m.attachments << MimeAttachment{QByteArray(15000, 'x'), QStringLiteral("Programm.pdf"),
                                  QStringLiteral("application/pdf"), QString()};
  return m;
}

struct Figures
{
  qint64 setBytes = 0;
  qint64 sendPeakBytes = 0;
  qint64 longestStallMs = 0;
  qint64 sendMs = 0;
  long mails = 0;
  long connections = 0;
  qint64 allAtOnceBytes = 0;
  qint64 allAtOnceMs = 0;
};
Figures gFigures;
std::shared_ptr<cContactPartnerSelection> gRecipients;

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  db.exec(QStringLiteral("insert into personen (vorname, nachname, emailadresse) select 'Vorname' || g, "
                         "'Nachname ' || g, 'empfaenger' || g || '@example.org' from generate_series(1, %1) g; "
                         "analyze personen;")
            .arg(count()));
  db.pointDBModuleAtAdministrator();
  const std::shared_ptr<cRecordSet> ids = DB::DB_Select(
    QStringLiteral("select id from personen where vorname like 'Vorname%' order by id limit %1").arg(count()));
  cModelIDSelection selection;
  for (; !ids->isEOF(); ids->moveNext())
    selection.AddModelId(cModelID(QStringLiteral("personen:") + ids->text(1)));
  const qint64 before = resident();
  gRecipients = cContactPartnerSelection::NewInstanceForModelIDSelection(selection);
  gFigures.setBytes = resident() - before;
}

void BM_SendOneHundredThousand(benchmark::State& state)
{
  const QString html = body();
  const PersonalMessage::Mailing m = mailing();
  for (auto _ : state) {
    SmtpSink sink;
    const qint64 before = resident();
    qint64 peak = before;
    RecipientFeed feed(gRecipients->Count(), [&](qint64 index) -> std::optional<PersonalMessage::Recipient> {
      const std::shared_ptr<cContactPartner> partner = gRecipients->getContactPartnerForIndex(index);
      if (!partner)
        return std::nullopt;
      return RecipientFeed::ForPartner(*partner, html);
    });
    std::atomic<long> failed = 0;
    std::atomic<bool> done = false;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
      MassMailSender::Server smtp;
      smtp.host = QStringLiteral("127.0.0.1");
      smtp.port = sink.port();
      MassMailSender sender(MimeMessages::Get(), m, smtp);
      MassMailSender::Run run;
      run.next = [&] { return feed.Next(); };
      run.report = [&](std::size_t, const PersonalMessage::Recipient&, const MassMailSender::Outcome& outcome) {
        failed += outcome.code == 0 ? 0 : 1;
      };
      sender.SendAll(run);
      done = true;
      QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer heartbeat;
    QElapsedTimer sinceBeat;
    sinceBeat.start();
    qint64 longest = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      longest = std::max(longest, sinceBeat.restart());
      peak = std::max(peak, resident());
    });
    heartbeat.start(5);
    feed.Start();
    if (!done)
      loop.exec();
    worker.join();
    gFigures.sendMs = clock.elapsed();
    gFigures.sendPeakBytes = std::max(peak, resident()) - before;
    gFigures.longestStallMs = longest;
    gFigures.mails = sink.messages();
    gFigures.connections = sink.connections();
    if (failed || sink.messages() != gRecipients->Count())
      state.SkipWithError("transfers failed");
  }
  state.counters["peak_to_set"] = double(gFigures.sendPeakBytes) / double(std::max<qint64>(1, gFigures.setBytes));
  state.counters["longest_stall_ms"] = double(gFigures.longestStallMs);
}
BENCHMARK(BM_SendOneHundredThousand)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: every body made at once, as the send thread did before it started.
void BM_AllBodiesAtOnce(benchmark::State& state)
{
  const QString html = body();
  for (auto _ : state) {
    const qint64 before = resident();
    QElapsedTimer clock;
    clock.start();
    std::vector<PersonalMessage::Recipient> all;
    all.reserve(std::size_t(gRecipients->Count()));
    for (qint64 i = 0; i < gRecipients->Count(); ++i)
      if (const std::shared_ptr<cContactPartner> partner = gRecipients->getContactPartnerForIndex(i))
        all.push_back(RecipientFeed::ForPartner(*partner, html));
    gFigures.allAtOnceMs = clock.elapsed();
    gFigures.allAtOnceBytes = resident() - before;
    benchmark::DoNotOptimize(all.data());
  }
}
BENCHMARK(BM_AllBodiesAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    BenchMain::RunChosen();
    const Figures& f = gFigures;
    const double mb = 1024.0 * 1024.0;
    std::printf("%d recipients: the recipient set %.1f MB\n", count(), double(f.setBytes) / mb);
    if (f.mails > 0)
      std::printf(
        "  send: peak +%.1f MB = %.2fx the set (aim <= %.0fx); longest main-thread stall %lld ms (aim < %lld ms); "
        "%ld mails in %.1f s over %ld connection(s)\n",
        double(f.sendPeakBytes) / mb, double(f.sendPeakBytes) / double(std::max<qint64>(1, f.setBytes)), kMemoryAim,
        static_cast<long long>(f.longestStallMs), static_cast<long long>(kStallAimMs), f.mails,
        double(f.sendMs) / 1000.0, f.connections);
    if (f.allAtOnceMs > 0)
      std::printf("  reference, all bodies made at once on the main thread: +%.1f MB = %.2fx the set, %.1f s\n",
                  double(f.allAtOnceBytes) / mb, double(f.allAtOnceBytes) / double(std::max<qint64>(1, f.setBytes)),
                  double(f.allAtOnceMs) / 1000.0);
    gRecipients.reset();
    return 0;
  });
}
