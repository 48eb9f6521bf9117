// 10,000 mass e-mail messages to the local SMTP test server: the send thread's loop (each message
// put together for its recipient, built with GMime, one transfer of its own) against a
// plain libcurl client that sends the same messages, built beforehand, in the same run. Prints
// both accept rates and their ratio. RELAVO_BENCH_MAILS sets another count.
#include "SmtpTestServer.h"

#include "foundation/MimeMessages.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int count()
{
  const int asked = qEnvironmentVariableIntValue("RELAVO_BENCH_MAILS");
  return asked > 0 ? asked : 10000;
}

PersonalMessage::Mailing mailing()
{
  PersonalMessage::Mailing m;
  m.fromAddress = QStringLiteral("anna@example.org");
  m.fromName = QStringLiteral("Anna Muster");
  m.subject = QStringLiteral("Einladung zur Sommerfeier – Grüße aus Köln");
  m.customerId = QStringLiteral("NULL");
  m.customerName = QStringLiteral("Beispiel Kunde");
  m.attachments << MimeAttachment{QByteArray(20000, 'x'), QStringLiteral("Programm.pdf"),
                                  QStringLiteral("application/pdf"), QString()};
  return m;
}

PersonalMessage::Recipient recipient(int i)
{
  PersonalMessage::Recipient r;
  r.modelId = QStringLiteral("personen:%1").arg(i);
  r.displayName = r.name = QStringLiteral("Empfänger %1").arg(i);
  r.address = QStringLiteral("r%1@example.org").arg(i);
  r.addressValid = true;
  r.html = QStringLiteral("<p>Sehr geehrte Frau %1,</p>").arg(i) + QString(2000, QLatin1Char('t'));
  return r;
}

double gOurs = 0;
double gPlain = 0;

void BM_SendWorker(benchmark::State& state)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  server.setRules(QJsonObject{{"no_read_back", true}});
  IF_MimeMessages& mime = MimeMessages::Get();
  const PersonalMessage::Mailing m = mailing();
  std::vector<PersonalMessage::Recipient> recipients;
  for (int i = 0; i < count(); ++i)
    recipients.push_back(recipient(i));
  MassMailSender::Server smtp;
  smtp.host = QStringLiteral("127.0.0.1");
  smtp.port = server.plainPort();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    MassMailSender(mime, m, smtp)
      .SendAll(
        recipients, [] { return false; },
        [&](std::size_t, const MassMailSender::Outcome& outcome) { failed += outcome.code == 0 ? 0 : 1; });
    gOurs = count() * 1000.0 / double(std::max<qint64>(1, clock.elapsed()));
    if (failed)
      state.SkipWithError("transfers failed");
  }
  state.counters["mails_per_s"] = gOurs;
}
BENCHMARK(BM_SendWorker)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Upload
{
  const QByteArray* data;
  qsizetype sent = 0;
};

size_t readMessage(char* buffer, size_t size, size_t n, void* self)
{
  auto* u = static_cast<Upload*>(self);
  const qsizetype chunk = std::min<qsizetype>(u->data->size() - u->sent, qsizetype(size * n));
  std::memcpy(buffer, u->data->constData() + u->sent, size_t(chunk));
  u->sent += chunk;
  return size_t(chunk);
}

// Baseline: the same messages, prebuilt, each sent by a bare libcurl transfer of its own.
void BM_PlainLibcurl(benchmark::State& state)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  IF_MimeMessages& mime = MimeMessages::Get();
  const PersonalMessage::Mailing m = mailing();
  std::vector<QByteArray> messages;
  std::vector<QByteArray> rcpts;
  for (int i = 0; i < count(); ++i) {
    const PersonalMessage::Recipient r = recipient(i);
    messages.push_back(mime.Build(PersonalMessage::Parts(m, r)));
    rcpts.push_back("<" + r.address.toUtf8() + ">");
  }
  const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(server.plainPort());
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    for (int i = 0; i < count(); ++i) {
      CURL* c = curl_easy_init();
      curl_slist* to = curl_slist_append(nullptr, rcpts[size_t(i)].constData());
      Upload upload{&messages[size_t(i)]};
      curl_easy_setopt(c, CURLOPT_URL, url.constData());
      curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<anna@example.org>");
      curl_easy_setopt(c, CURLOPT_MAIL_RCPT, to);
      curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
      curl_easy_setopt(c, CURLOPT_READDATA, &upload);
      failed += curl_easy_perform(c) == CURLE_OK ? 0 : 1;
      curl_slist_free_all(to);
      curl_easy_cleanup(c);
    }
    gPlain = count() * 1000.0 / double(std::max<qint64>(1, clock.elapsed()));
    if (failed)
      state.SkipWithError("transfers failed");
  }
  state.counters["mails_per_s"] = gPlain;
}
BENCHMARK(BM_PlainLibcurl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  SmtpTestServer::instance().startTest();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gOurs > 0 && gPlain > 0)
    std::printf("%d mails: sending worker %.0f/s, plain libcurl %.0f/s, ratio %.2fx (aim >= 0.8x)\n", count(), gOurs,
                gPlain, gOurs / gPlain);
  return 0;
}
