// A mass e-mail's HTML body with ten placeholders rendered for 100 000 recipients, beside reading
// the same recipients' rows from vw_contactpartner with plain libpq, in one run:
//  - plain libpq: the recipient set's statement, every value of every row touched (the baseline);
//  - recipient set: the same statement through the record layer, one partner made per row;
//  - rendering: the body rendered for every member of the loaded set (the send worker's work per
//    recipient, without the mail itself), on fresh members, so each builds its address block once.
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cModelIDSelection.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/persons/cPerson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

PGconn* plainConnection()
{
  static const PgConnPtr conn = TestDatabase::instance().connect();
  return conn.get();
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

void BM_PlainLibpqRows(benchmark::State& state)
{
  for (auto _ : state) {
    PgResultPtr r(PQexec(plainConnection(), gStatement.constData()));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kRecipients) {
      state.SkipWithError(PQresultErrorMessage(r.get()));
      return;
    }
    const int rows = PQntuples(r.get()), columns = PQnfields(r.get());
    size_t bytes = 0;
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        bytes += std::strlen(PQgetvalue(r.get(), row, column));
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_LoadRecipientSet(benchmark::State& state)
{
  for (auto _ : state) {
    gSet = cContactPartnerSelection::NewInstanceForModelIDSelection(gIds);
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
  const auto members = gSet->getAsArray();
  // The person records of the program, not a stand-in.
  if (!std::dynamic_pointer_cast<cPerson>(members.front())) {
    state.SkipWithError("recipients are not person records");
    return;
  }
  for (auto _ : state) {
    size_t length = 0;
    for (const auto& member : members)
      length += size_t(member->RenderTemplateHTML(kBody).size());
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * qint64(members.size()));
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  prepare();
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("BM_PlainLibpqRows", BM_PlainLibpqRows)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
    benchmark::RegisterBenchmark("BM_LoadRecipientSet", BM_LoadRecipientSet)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
    benchmark::RegisterBenchmark("BM_RenderHTML", BM_RenderHTML)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  }
  MedianReporter reporter(MedianReporter::Clock::Real, [](MedianReporter& medians) {
    const double plain = medians.median("BM_PlainLibpqRows");
    const double load = medians.median("BM_LoadRecipientSet");
    const double render = medians.median("BM_RenderHTML");
    if (plain <= 0 || render <= 0)
      return;
    std::printf("\nmedian wall time for %d recipients, ten placeholders\n", kRecipients);
    std::printf("  %-26s %10.1f ms  (baseline)\n", "plain libpq rows", plain);
    std::printf("  %-26s %10.1f ms  ratio %6.2f\n", "recipient set loaded", load, load / plain);
    std::printf("  %-26s %10.1f ms  ratio %6.2f  %.0f recipients/s\n", "rendered HTML", render, render / plain,
                kRecipients / (render / 1000.0));
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
