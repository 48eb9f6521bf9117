// 10,000 mass e-mail messages to the local SMTP test server: the send thread's loop (each message
// put together for its recipient, built with GMime, one transfer of its own) against a
// plain libcurl client that sends the same messages, built beforehand, in the same run and in
// alternating rounds. Prints both accept rates and their ratio. RELAVO_BENCH_MAILS sets another
// count.
#include "BenchMain.h"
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

// The send thread's loop over the recipients from..to.
int sendWorker(const PersonalMessage::Mailing& m, const std::vector<PersonalMessage::Recipient>& recipients)
{
  MassMailSender::Server smtp;
  smtp.host = QStringLiteral("127.0.0.1");
  smtp.port = SmtpTestServer::instance().plainPort();
  int failed = 0;
  MassMailSender(MimeMessages::Get(), m, smtp)
    .SendAll(
      recipients, [] { return false; },
      [&](std::size_t, const MassMailSender::Outcome& outcome) { failed += outcome.code == 0 ? 0 : 1; });
  return failed;
}

// Baseline: the same messages, prebuilt, each sent by a bare libcurl transfer of its own.
int sendPlain(const std::vector<QByteArray>& messages, const std::vector<QByteArray>& rcpts)
{
  const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(SmtpTestServer::instance().plainPort());
  int failed = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    CURL* c = curl_easy_init();
    curl_slist* to = curl_slist_append(nullptr, rcpts[i].constData());
    Upload upload{&messages[i]};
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
  return failed;
}

// Both in alternating rounds of a fifth each, so that neither gains from going first or last
// on a server whose mail folder grows.
void BM_SendWorkerAgainstPlainLibcurl(benchmark::State& state)
{
  SmtpTestServer::instance().setRules(QJsonObject{{"no_read_back", true}});
  const PersonalMessage::Mailing m = mailing();
  constexpr int kRounds = 5;
  for (auto _ : state) {
    qint64 oursMs = 0;
    qint64 plainMs = 0;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<PersonalMessage::Recipient> recipients;
      std::vector<QByteArray> messages;
      std::vector<QByteArray> rcpts;
      for (int i = round * count() / kRounds; i < (round + 1) * count() / kRounds; ++i) {
        recipients.push_back(recipient(i));
        messages.push_back(MimeMessages::Get().Build(PersonalMessage::Parts(m, recipients.back())));
        rcpts.push_back("<" + recipients.back().address.toUtf8() + ">");
      }
      QElapsedTimer clock;
      clock.start();
      failed += sendWorker(m, recipients);
      oursMs += clock.restart();
      failed += sendPlain(messages, rcpts);
      plainMs += clock.elapsed();
    }
    gOurs = count() * 1000.0 / double(std::max<qint64>(1, oursMs));
    gPlain = count() * 1000.0 / double(std::max<qint64>(1, plainMs));
    if (failed)
      state.SkipWithError("transfers failed");
  }
  state.counters["worker_mails_per_s"] = gOurs;
  state.counters["libcurl_mails_per_s"] = gPlain;
}
BENCHMARK(BM_SendWorkerAgainstPlainLibcurl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(
    argc, argv, BenchMain::Forms::Platform,
    [&]() -> std::optional<int> {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      SmtpTestServer::instance().startTest();
      return std::nullopt;
    },
    [&] {
      BenchMain::RunChosen();
      if (gOurs > 0 && gPlain > 0)
        std::printf("%d mails: sending worker %.0f/s, plain libcurl %.0f/s, ratio %.2fx (aim >= 0.8x)\n", count(),
                    gOurs, gPlain, gOurs / gPlain);
      return 0;
    });
}
