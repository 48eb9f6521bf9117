// 10,000 mass e-mail messages of about 22 KB to a minimal SMTP sink on 127.0.0.1 (SmtpSink.h,
// faster than both clients): the send thread's loop (each message put together for its
// recipient, built with GMime, its delivery record claimed on the database server as the send
// thread claims it, from the main thread a few records ahead, its sent time written with the next
// claims, and sent over the transfer's kept connection) against a plain libcurl client that sends
// the same messages, built beforehand, one
// transfer per recipient over one reused handle and so one connection, in the same run and in
// alternating rounds. Prints both accept rates, their ratio with its aim, and the connections each
// opened. RELAVO_BENCH_MAILS sets another count.
// For scale, the same loop without claims that only writes the sent times (each side into a stored
// mailing of its own), each with its ratio to the same libcurl rounds: each time saved on its own
// on the main thread as the worker reports its mail, as the send wrote them before the claims; and
// the times gathered into statements beside the send, the least a send could write as it goes.
// Beside them, what the claims cost over that least: the worker's ratio to the side that writes
// the times beside the send, round by round.
#include "BenchMain.h"
#include "SmtpSink.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/ReadBeside.h"
#include "db/cPGDatabase.h"
#include "foundation/MimeMessages.h"
#include "mail/ClaimWindow.h"
#include "mail/MassMailSender.h"
#include "mail/OrderedClaims.h"
#include "mail/PersonalMessage.h"
#include "mail/SendClaims.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr double kAim = 0.8;
// Of the claims worker to the loop that only writes the sent times beside the send.
constexpr double kBesideAim = 0.9;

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
  m.attachments << MimeAttachment{QByteArray(15000, 'x'), QStringLiteral("Programm.pdf"),
                                  QStringLiteral("application/pdf"), QString()};
  // Every message names its recipient's signed unsubscribe address, as mass mail does.
  m.tracking.customer = QStringLiteral("Beispiel Kunde");
  m.tracking.unsubscribePage = QStringLiteral("https://abmelden.example.org/abmelden");
  m.tracking.key = QByteArrayLiteral("ein Schlüssel");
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

struct Figures
{
  double oursPerSecond = 0;
  double plainPerSecond = 0;
  long oursConnections = 0;
  long plainConnections = 0;
  qint64 messageBytes = 0;
  double ratio = 0;
  double eachSavedPerSecond = 0;
  double eachSavedRatio = 0;
  double besidePerSecond = 0;
  double besideRatio = 0;
  double oursToBeside = 0;
};
Figures gFigures;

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

// The stored mailing whose delivery records the worker claims, one a recipient, in order.
struct StoredMailing
{
  qint64 id = 0;
  std::vector<qint64> records;
};

StoredMailing storedMailing(int recipients)
{
  TestDatabase& db = TestDatabase::instance();
  const PgConnPtr conn = db.connect();
  const auto value = [&](const QByteArray& sql) {
    PgResultPtr r(PQexec(conn.get(), sql.constData()));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
      throw std::runtime_error(PQresultErrorMessage(r.get()));
    return r;
  };
  const QByteArray person = PQgetvalue(
    value("insert into personen (vorname, nachname) values ('Empfänger', 'Bench') returning id").get(), 0, 0);
  const QByteArray templateId =
    PQgetvalue(value("insert into emailtemplates (subject) values ('Einladung') returning id").get(), 0, 0);
  StoredMailing stored;
  stored.id =
    QByteArray(
      PQgetvalue(value("insert into emailsendings (emailtemplate_id) values (" + templateId + ") returning id").get(),
                 0, 0))
      .toLongLong();
  const PgResultPtr records =
    value("insert into contacts (contacttype_id, to_table, personen_id, emailsendings_id) select 6, 'personen', " +
          person + ", " + QByteArray::number(stored.id) + " from generate_series(1, " + QByteArray::number(recipients) +
          ") returning id");
  for (int row = 0; row < PQntuples(records.get()); ++row)
    stored.records.push_back(QByteArray(PQgetvalue(records.get(), row, 0)).toLongLong());
  std::sort(stored.records.begin(), stored.records.end());
  db.pointDBModuleAtAdministrator();
  return stored;
}

// How many delivery records of the mailing have their sent time.
int sentTimes(const StoredMailing& stored)
{
  const PgConnPtr conn = TestDatabase::instance().connect();
  const QByteArray sql = "select count(*) from contacts where datetimesentonat is not null and emailsendings_id = " +
                         QByteArray::number(stored.id);
  PgResultPtr r(PQexec(conn.get(), sql.constData()));
  return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r.get(), 0, 0)).toInt() : -1;
}

// The sink's address, as the senders take it.
MassMailSender::Server sinkAt(int port)
{
  MassMailSender::Server smtp;
  smtp.host = QStringLiteral("127.0.0.1");
  smtp.port = port;
  return smtp;
}

// Hands the recipients to the run in order, one at each call.
void feed(MassMailSender::Run& run, const std::vector<PersonalMessage::Recipient>& recipients)
{
  run.next = [&recipients, taken = std::size_t(0)]() mutable -> std::optional<PersonalMessage::Recipient> {
    if (taken >= recipients.size())
      return std::nullopt;
    return recipients[taken++];
  };
}

// Mails a second.
double perSecond(std::size_t mails, qint64 nanoseconds)
{
  return double(mails) * 1e9 / double(std::max<qint64>(1, nanoseconds));
}

// The send thread's loop over its recipients, with its transfer's own connection, on a thread of
// its own; each record is claimed as the send thread claims it: the worker asks (ClaimWindow), the
// main thread claims on the server in the send's order (OrderedClaims, SendClaims) with the sent
// times of the mails before, and answers; the query thread writes the sent times into the
// delivery records meanwhile. After the worker the run's last sent times go in and its claims end,
// within the time taken.
int sendWorker(const PersonalMessage::Mailing& m, const std::vector<PersonalMessage::Recipient>& recipients, int port,
               long& connections, qint64 sending, qint64& nanoseconds)
{
  QElapsedTimer clock;
  clock.start();
  int failed = 0;
  MassMailSender sender(MimeMessages::Get(), m, sinkAt(port));
  SendClaims claims(sending);
  OrderedClaims order(
    qint64(recipients.size()), [&](qint64 position) { return recipients[std::size_t(position)].deliveryId; },
    [&](const QList<qint64>& records, const SendClaims::Settlement& settled) {
      return claims.Claim(records, {}, settled);
    });
  for (std::size_t i = 0; i < recipients.size(); ++i)
    order.Made(qint64(i), recipients[i].deliveryId);
  ClaimWindow* window = nullptr;
  ClaimWindow claimWindow([&](int count, qint64 needed, const SendClaims::Settlement& settled) {
    QMetaObject::invokeMethod(
      qApp,
      [&, count, needed, settled] {
        try {
          const OrderedClaims::Answer answer = order.Claim(count, needed, settled);
          window->Take(answer.States(), answer.last);
        } catch (const std::exception&) {
          window->Fail();
        }
      },
      Qt::QueuedConnection);
  });
  window = &claimWindow;
  MassMailSender::Run run;
  feed(run, recipients);
  run.admit = [&](const PersonalMessage::Recipient& recipient) { return claimWindow.Admit(recipient.deliveryId); };
  run.waiting = [&] { claimWindow.Waiting(); };
  std::size_t reported = 0;
  run.report = [&](std::size_t, const PersonalMessage::Recipient& recipient, const MassMailSender::Outcome& outcome) {
    ++reported;
    failed += outcome.code == 0 ? 0 : 1;
    claimWindow.Settle(recipient.deliveryId,
                       outcome.code == 0 ? ClaimWindow::Outcome::Sent : ClaimWindow::Outcome::Unsent,
                       QDateTime::currentDateTimeUtc());
  };
  QEventLoop loop;
  std::thread worker([&] {
    claimWindow.Begin();
    sender.SendAll(run);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  // As the send thread ends: the last sent times, then the claims.
  claims.Claim({}, {}, claimWindow.Rest());
  // The end writes the sent times the query thread has not written yet: counted as the send's.
  claims.End(QList<qint64>(claims.Claimed().cbegin(), claims.Claimed().cend()));
  nanoseconds = clock.nsecsElapsed();
  connections += sender.ConnectionsOpened();
  return failed + int(recipients.size() - reported);
}

// The loop without claims, writing only the sent times, in one of two ways:
// - EachSaved: each as its mail is reported, a statement of its own on the main thread's
//   connection, queued behind the ones before (as the send wrote them before the claims);
// - Beside: gathered, kStampedTogether to a statement, on the connection's query thread, one
//   statement at a time (the least a send could write while it goes).
// The time ends once the worker has ended and every time it reported is written.
enum class Writing { EachSaved, Beside };

int sendWithoutClaims(const PersonalMessage::Mailing& m, const std::vector<PersonalMessage::Recipient>& recipients,
                      int port, long& connections, Writing writing, qint64& nanoseconds)
{
  QElapsedTimer clock;
  clock.start();
  int failed = 0;
  MassMailSender sender(MimeMessages::Get(), m, sinkAt(port));
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  MassMailSender::Run run;
  feed(run, recipients);
  // Main thread's: the times not handed over yet, and whether a statement beside runs.
  QStringList ids;
  QStringList times;
  bool running = false;
  bool workerEnded = false;
  int unsaved = 0;
  QEventLoop loop;
  std::function<void()> writeBeside = [&] {
    if (running || ids.isEmpty()) {
      if (!running && workerEnded)
        loop.quit();
      return;
    }
    // Our own numbers and times, never outside input.
    const QString statement = QStringLiteral(
                                "update contacts c set datetimesentonat = u.at from unnest('{%1}'::integer[], "
                                "'{%2}'::timestamp[]) as u(id, at) where c.id = u.id")
                                .arg(ids.join(u','), times.join(u','));
    ids.clear();
    times.clear();
    running = true;
    ReadBeside::Select({statement}, nullptr, [&](ReadBeside::Rows, std::exception_ptr failure) {
      running = false;
      unsaved += failure ? 1 : 0;
      writeBeside();
    });
  };
  const auto written = [&](qint64 record, const QString& at) {
    if (writing == Writing::EachSaved) {
      try {
        if (!connection->sqlExecute(
              QStringLiteral("update contacts set datetimesentonat = $1::timestamp where id = $2::integer"),
              {at, QString::number(record)}))
          ++unsaved;
      } catch (const std::exception&) {
        ++unsaved;
      }
      return;
    }
    ids << QString::number(record);
    times << u'"' + at + u'"';
    if (ids.size() >= SendClaims::kStampedTogether)
      writeBeside();
  };
  std::size_t reported = 0;
  run.report = [&](std::size_t, const PersonalMessage::Recipient& recipient, const MassMailSender::Outcome& outcome) {
    ++reported;
    if (outcome.code != 0) {
      ++failed;
      return;
    }
    QMetaObject::invokeMethod(
      qApp,
      [&written, record = recipient.deliveryId, at = SendClaims::TimeText(QDateTime::currentDateTime())] {
        written(record, at);
      },
      Qt::QueuedConnection);
  };
  std::thread worker([&] {
    sender.SendAll(run);
    QMetaObject::invokeMethod(
      qApp,
      [&] {
        workerEnded = true;
        if (writing == Writing::EachSaved)
          loop.quit();
        else
          writeBeside();
      },
      Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  nanoseconds = clock.nsecsElapsed();
  connections += sender.ConnectionsOpened();
  return failed + unsaved + int(recipients.size() - reported);
}

// Baseline: the same messages, prebuilt, one transfer each over one reused libcurl handle.
int sendPlain(CURL* c, const std::vector<QByteArray>& messages, const std::vector<QByteArray>& rcpts, int port,
              long& connections)
{
  const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
  int failed = 0;
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<anna@example.org>");
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    curl_slist* to = curl_slist_append(nullptr, rcpts[i].constData());
    Upload upload{&messages[i]};
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, to);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(messages[i].size()));
    failed += curl_easy_perform(c) == CURLE_OK ? 0 : 1;
    long opened = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &opened);
    connections += opened;
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(to);
  }
  return failed;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Both in alternating rounds of a tenth each, the ratio taken round by round: on a shared
// machine the load changes faster than a whole run lasts, and neither side gains from going first.
void BM_SendWorkerAgainstPersistentLibcurl(benchmark::State& state)
{
  const PersonalMessage::Mailing m = mailing();
  const StoredMailing stored = storedMailing(count());
  const StoredMailing savedEach = storedMailing(count());
  const StoredMailing writtenBeside = storedMailing(count());
  constexpr int kRounds = 10;
  for (auto _ : state) {
    SmtpSink oursSink;
    SmtpSink plainSink;
    SmtpSink savedSink;
    SmtpSink besideSink;
    std::vector<double> beside;
    std::vector<double> besideRatios;
    std::vector<double> oursToBeside;
    std::vector<double> saved;
    std::vector<double> savedRatios;
    long writtenConnections = 0;
    std::unique_ptr<CURL, void (*)(CURL*)> plain(curl_easy_init(), curl_easy_cleanup);
    int failed = 0;
    Figures figures;
    std::vector<double> ours;
    std::vector<double> baseline;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<PersonalMessage::Recipient> recipients;
      std::vector<QByteArray> messages;
      std::vector<QByteArray> rcpts;
      for (int i = round * count() / kRounds; i < (round + 1) * count() / kRounds; ++i) {
        recipients.push_back(recipient(i));
        recipients.back().deliveryId = stored.records[std::size_t(i)];
        messages.push_back(MimeMessages::Get().Build(PersonalMessage::Parts(m, recipients.back())));
        rcpts.push_back("<" + recipients.back().address.toUtf8() + ">");
      }
      figures.messageBytes = messages.front().size();
      qint64 oursNanoseconds = 0;
      failed += sendWorker(m, recipients, oursSink.port(), figures.oursConnections, stored.id, oursNanoseconds);
      const double oursRate = perSecond(recipients.size(), oursNanoseconds);
      // Each side without claims writes into a stored mailing of its own.
      const auto writeOnly = [&](const StoredMailing& into, const SmtpSink& sink, Writing writing) {
        for (std::size_t k = 0; k < recipients.size(); ++k)
          recipients[k].deliveryId = into.records[std::size_t(round * count() / kRounds) + k];
        qint64 nanoseconds = 0;
        failed += sendWithoutClaims(m, recipients, sink.port(), writtenConnections, writing, nanoseconds);
        return perSecond(recipients.size(), nanoseconds);
      };
      saved.push_back(writeOnly(savedEach, savedSink, Writing::EachSaved));
      beside.push_back(writeOnly(writtenBeside, besideSink, Writing::Beside));
      QElapsedTimer clock;
      clock.start();
      failed += sendPlain(plain.get(), messages, rcpts, plainSink.port(), figures.plainConnections);
      const double plainRate = perSecond(recipients.size(), clock.nsecsElapsed());
      ours.push_back(oursRate);
      baseline.push_back(plainRate);
      ratios.push_back(oursRate / plainRate);
      savedRatios.push_back(saved.back() / plainRate);
      besideRatios.push_back(beside.back() / plainRate);
      oursToBeside.push_back(oursRate / beside.back());
    }
    figures.oursPerSecond = median(ours);
    figures.plainPerSecond = median(baseline);
    figures.ratio = median(ratios);
    figures.eachSavedPerSecond = median(saved);
    figures.eachSavedRatio = median(savedRatios);
    figures.besidePerSecond = median(beside);
    figures.besideRatio = median(besideRatios);
    figures.oursToBeside = median(oursToBeside);
    gFigures = figures;
    if (failed || oursSink.messages() != count() || plainSink.messages() != count() ||
        savedSink.messages() != count() || besideSink.messages() != count())
      state.SkipWithError("transfers failed");
    else if (figures.oursConnections != kRounds)
      state.SkipWithError("the sending worker did not keep its connection (one a round)");
    else if (sentTimes(savedEach) != count() || sentTimes(writtenBeside) != count())
      state.SkipWithError("not every sent time was written");
  }
  state.counters["worker_mails_per_s"] = gFigures.oursPerSecond;
  state.counters["persistent_libcurl_mails_per_s"] = gFigures.plainPerSecond;
  state.counters["each_saved_mails_per_s"] = gFigures.eachSavedPerSecond;
  state.counters["written_beside_mails_per_s"] = gFigures.besidePerSecond;
  state.counters["worker_to_beside"] = gFigures.oursToBeside;
}
BENCHMARK(BM_SendWorkerAgainstPersistentLibcurl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(
    argc, argv, BenchMain::Forms::Platform,
    [&]() -> std::optional<int> {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      return std::nullopt;
    },
    [&] {
      BenchMain::RunChosen();
      const Figures& f = gFigures;
      if (f.oursPerSecond > 0 && f.plainPerSecond > 0) {
        std::printf(
          "%d mails of %lld bytes, medians of 10 alternating rounds: sending worker with its claims %.0f/s over %ld "
          "connection(s) (one a round), persistent libcurl %.0f/s over %ld connection(s), ratio %.2fx (aim >= "
          "%.1fx)\n",
          count(), static_cast<long long>(f.messageBytes), f.oursPerSecond, f.oursConnections, f.plainPerSecond,
          f.plainConnections, f.ratio, kAim);
        std::printf(
          "for scale, the loop without claims writing only the sent times: each saved on its own as its mail is "
          "reported %.0f/s, ratio %.2fx; %d to a statement beside the send %.0f/s, ratio %.2fx\n",
          f.eachSavedPerSecond, f.eachSavedRatio, SendClaims::kStampedTogether, f.besidePerSecond, f.besideRatio);
        std::printf(
          "the sending worker with its claims to the %d beside the send in the same rounds: ratio %.2fx "
          "(aim >= %.1fx)\n",
          SendClaims::kStampedTogether, f.oursToBeside, kBesideAim);
      }
      return 0;
    });
}
