// A mass e-mail's HTML body with ten placeholders rendered for 100 000 recipients, beside reading
// the same recipients' rows from vw_contactpartner with plain libpq, in one run:
//  - plain libpq: the recipient set's statement, every value of every row touched (the baseline);
//  - recipient set: the same statement through the record layer (the set keeps the rows and makes
//    a member's record when it is asked for);
//  - rendering: the members walked as the set's own walks take them (ForEachPartner: their records
//    made from the rows a batch at a time and let go after it), the body made ready once, then
//    rendered for every member (the work per recipient, without the mail itself), on fresh
//    members, so each builds its address block once.
// Wall time and the client's CPU time stand side by side: most of the baseline's wall time is the
// server's, while rendering is the client's alone. Aims: rendering <= 1.3x the baseline, loading
// and rendering together <= 2x. Memory: the growth of resident memory while the set is loaded,
// beside the bytes of the values its rows hold; aim: within 3x. For comparison, the growth while
// every member's record is held at once (what a walk over getAsArray costs).
#include "BenchMain.h"
#include "MedianReporter.h"
#include "ProcessStatus.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cModelIDSelection.h"
#include "model/contactpartners/TemplatePlaceholders.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/persons/cPerson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecipients = 100000;

const QString kBody = QStringLiteral(
  "<html><body><p>&lt;Briefanrede&gt;,</p>\r\n"
  "<p>wir laden Sie herzlich zu unserer Pressekonferenz ein. Die Einladung gilt für &lt;Vorname&gt; "
  "&lt;Nachname&gt; und eine Begleitung. Bitte bestätigen Sie bis zum 15. des Monats, ob Sie kommen.</p>\r\n"
  "<p>Wir schicken die Unterlagen an:<br>&lt;Anschrift&gt;</p>\r\n"
  "<p>Ihre Angaben: &lt;Name&gt;, &lt;E-Mailadresse&gt;, Telefon &lt;Telefon&gt;, "
  "&lt;Stra&szlig;e&gt; in &lt;Ort&gt;.</p>\r\n"
  "<p>Mit freundlichen Grüßen<br>Ihre Pressestelle</p>\r\n"
  "<p><a href=\"https://track.example/c/42/&lt;modelidb64&gt;\">Zur Anmeldung</a></p>\r\n"
  "<p style=\"font-size:small\">Sie erhalten diese Nachricht, weil Sie im Presseverteiler stehen. "
  "Wenn Sie keine Einladungen mehr wünschen, schreiben Sie uns bitte kurz.</p></body></html>");

cModelIDSelection gIds;
QByteArray gStatement;
std::shared_ptr<cContactPartnerSelection> gSet;
qint64 gValueBytes = 0;
std::map<std::string, std::vector<double>> gCpuMilliseconds;

PGconn* plainConnection()
{
  // The program's login, with the row rules its session pays.
  static const PgConnPtr conn = TestDatabase::instance().connectAsAdministrator();
  return conn.get();
}

double cpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  db.exec(QStringLiteral(
            "insert into hausadressen (street, plz, city, country) select 'Straße ' || g, lpad((g % 99999)::text, 5, "
            "'0'), 'Ort ' || (g % 500), 'Deutschland' from generate_series(1, %1) g;"
            "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, "
            "hausadressen_id, adressenprefmodes_id) select 'Vorname' || g, 'Nachname & ' || g, 'Herrn', 'Sehr "
            "geehrter Herr <Nachname>', 'person' || g || '@example.de', '030 ' || g, h.id, 2 from "
            "generate_series(1, %1) g join (select id, row_number() over (order by id) n from hausadressen where id "
            "<> 1) h on h.n = g;"
            "analyze personen; analyze hausadressen;")
            .arg(kRecipients));
  db.pointDBModuleAtAdministrator();
  const auto rows = DB::DB_Select(QStringLiteral("select 'personen:' || id from personen order by id"));
  gIds = cModelIDSelection(*rows, 1);
  gStatement =
    (QStringLiteral("Select * from vw_contactpartner where model_Id =any ") + gIds.getasSQLfriendlyArrayString())
      .toUtf8();
  if (gIds.Count() != kRecipients) {
    std::fprintf(stderr, "TemplateRenderingBench: %lld persons instead of %d\n", gIds.Count(), kRecipients);
    std::exit(1);
  }
}

template <class F>
void timed(benchmark::State& state, const char* name, F work)
{
  const double cpu = cpuSeconds();
  const Clock::time_point start = Clock::now();
  work();
  state.SetIterationTime(seconds(start));
  gCpuMilliseconds[name].push_back((cpuSeconds() - cpu) * 1000);
}

void BM_PlainLibpqRows(benchmark::State& state)
{
  for (auto _ : state) {
    PgResultPtr r;
    timed(state, "BM_PlainLibpqRows", [&] {
      r.reset(PQexec(plainConnection(), gStatement.constData()));
      if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kRecipients)
        return;
      const int rows = PQntuples(r.get()), columns = PQnfields(r.get());
      qint64 bytes = 0;
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
          bytes += qint64(std::strlen(PQgetvalue(r.get(), row, column)));
      gValueBytes = bytes;
    });
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kRecipients) {
      state.SkipWithError(PQresultErrorMessage(r.get()));
      return;
    }
  }
}

void BM_LoadRecipientSet(benchmark::State& state)
{
  for (auto _ : state) {
    gSet.reset();
    timed(state, "BM_LoadRecipientSet", [] { gSet = cContactPartnerSelection::NewInstanceForModelIDSelection(gIds); });
    if (gSet->Count() != kRecipients) {
      state.SkipWithError("wrong number of recipients");
      return;
    }
  }
}

void BM_RenderHTML(benchmark::State& state)
{
  if (!gSet)
    gSet = cContactPartnerSelection::NewInstanceForModelIDSelection(gIds);
  // The person records of the program, not a stand-in.
  if (!std::dynamic_pointer_cast<cPerson>(gSet->getContactPartnerForIndex(0))) {
    state.SkipWithError("recipients are not person records");
    return;
  }
  size_t rendered = 0;
  for (auto _ : state) {
    size_t length = 0;
    timed(state, "BM_RenderHTML", [&] {
      const TemplatePlaceholders::Template body(kBody, TemplatePlaceholders::Template::Kind::HTML);
      rendered = 0;
      gSet->ForEachPartner([&](const cContactPartnerSelection::PartnerPtr& member) {
        length += size_t(body.Render(*member).size());
        ++rendered;
      });
    });
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * qint64(rendered));
}

void registerRound(const char* name, void (*f)(benchmark::State&))
{
  benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    // Memory first, in a process that has held no set yet.
    PgResultPtr(PQexec(plainConnection(), "select 1"));
    DB::getUserConnection(true, true);
    const long before = ProcessStatus::residentKilobytes();
    gSet = cContactPartnerSelection::NewInstanceForModelIDSelection(gIds);
    const long loaded = ProcessStatus::residentKilobytes();
    long allMade = loaded;
    {
      const auto members = gSet->getAsArray();
      allMade = ProcessStatus::residentKilobytes();
    }
    gSet.reset();
    for (int round = 0; round < 5; ++round) {
      registerRound("BM_PlainLibpqRows", BM_PlainLibpqRows);
      registerRound("BM_LoadRecipientSet", BM_LoadRecipientSet);
      registerRound("BM_RenderHTML", BM_RenderHTML);
    }
    MedianReporter reporter(MedianReporter::Clock::Real, [&](MedianReporter& medians) {
      const double plain = medians.median("BM_PlainLibpqRows"), load = medians.median("BM_LoadRecipientSet"),
                   render = medians.median("BM_RenderHTML");
      if (plain <= 0 || render <= 0)
        return;
      const auto cpu = [](const char* name) { return median(gCpuMilliseconds[name]); };
      const double plainCpu = cpu("BM_PlainLibpqRows");
      std::printf("\nmedians for %d recipients, ten placeholders: wall time, client CPU time\n", kRecipients);
      std::printf("  %-26s %9.1f ms wall %9.1f ms CPU  (baseline)\n", "plain libpq rows", plain, plainCpu);
      std::printf("  %-26s %9.1f ms wall %9.1f ms CPU  ratio wall %5.2f\n", "recipient set loaded", load,
                  cpu("BM_LoadRecipientSet"), load / plain);
      std::printf("  %-26s %9.1f ms wall %9.1f ms CPU  ratio wall %5.2f (aim: <= 1.30), %.0f recipients/s\n",
                  "rendered HTML", render, cpu("BM_RenderHTML"), render / plain, kRecipients / (render / 1000.0));
      std::printf("  %-26s %9.1f ms wall                  ratio wall %5.2f (aim: <= 2.00)\n", "loaded and rendered",
                  load + render, (load + render) / plain);
      std::printf(
        "  resident memory of the loaded set: %.1f MB for %.1f MB of values in its rows, ratio %.2f (aim: "
        "<= 3.00)\n",
        (loaded - before) / 1024.0, gValueBytes / 1048576.0,
        gValueBytes > 0 ? (loaded - before) * 1024.0 / double(gValueBytes) : 0.0);
      std::printf("  resident memory with every member's record held at once: %.1f MB, ratio %.2f\n",
                  (allMade - before) / 1024.0,
                  gValueBytes > 0 ? (allMade - before) * 1024.0 / double(gValueBytes) : 0.0);
    });
    BenchMain::RunChosen(&reporter);
    return 0;
  });
}
