// How far ahead of the mail going out a send claims delivery records, on a clock of the test's and
// against a server of the test's that answers each request a while later, as the send's own order
// of claims (OrderedClaims) asks it: the server never holds more than a few records of the send
// whose fate it does not know, at a slow server only the mail in hand; the claims ahead follow a
// server that slows down, and a send that pauses for a question holds nothing it has not begun.
#include "WaitingThreads.h"

#include "mail/ClaimWindow.h"
#include "mail/OrderedClaims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using State = SendClaims::State;
using Settlement = SendClaims::Settlement;

constexpr qint64 kMillisecond = 1'000'000;
// The README's promise: the server never holds more than ten records of a send whose fate it does
// not know.
constexpr int kNeverMoreThan = 10;

// A send of records 1..count (record r at position r - 1) and the server's side of its claims.
class Simulation
{
public:
  // How long the server takes to answer a request, by the records it claims and settles.
  using Latency = std::function<qint64(int claimed, int settled)>;

  Simulation(qint64 count, Latency latency)
    : mLatency(std::move(latency)),
      mOrder(
        count, [](qint64 position) { return position + 1; },
        [this](const QList<qint64>& records, const Settlement& settled) { return serve(records, settled); }),
      mWindow([this](int n, qint64 needed, const Settlement& settled) { request(n, needed, settled); },
              [this] { return now; })
  {}

  ClaimWindow& window() { return mWindow; }
  qint64 now = 0;
  // Records another send holds.
  QSet<qint64> busy;
  // What the server holds of this send, the most it held at once, and what it knows was mailed.
  QSet<qint64> held;
  int mostHeld = 0;
  QSet<qint64> sent;
  QSet<qint64> unanswered;
  int requests = 0;
  // Times the worker waited for claims, and for how long in all.
  int waits = 0;
  qint64 waited = 0;

  // Lets time pass up to then, the answers that come meanwhile taken; while a mail waits for
  // the server, the transfer asks now and then how it goes.
  void passUntil(qint64 then, bool transferring = false)
  {
    while (now < then) {
      qint64 next = then;
      if (mPending && mPending->arrives > now)
        next = std::min(next, mPending->arrives);
      if (transferring)
        next = std::min(next, now + std::max<qint64>(kMillisecond / 2, (then - now) / 50));
      now = next;
      answerDue();
      if (transferring)
        mWindow.Waiting();
    }
    answerDue();
  }

  // The answer on its way, taken as it comes.
  void answerPending()
  {
    if (mPending)
      passUntil(mPending->arrives);
  }

  // The record about to go: whether it may, the worker waiting for its claim as it must.
  bool admit(qint64 record)
  {
    if (!mWindow.Knows(record) && mPending) {
      ++waits;
      waited += std::max<qint64>(0, mPending->arrives - now);
      now = std::max(now, mPending->arrives);
      answerDue();
    }
    return mWindow.Admit(record);
  }

  // Sends record after record, each admitted one taking mailTime(record) to go, and settles them.
  void send(qint64 from, qint64 to, const std::function<qint64(qint64)>& mailTime)
  {
    for (qint64 record = from; record <= to; ++record) {
      if (!admit(record))
        continue;
      passUntil(now + mailTime(record), true);
      mWindow.Settle(record, ClaimWindow::Outcome::Sent, QDateTime::fromMSecsSinceEpoch(now / kMillisecond));
    }
  }

  // The end of the send: what the worker settled last goes to the server.
  void end()
  {
    passUntil(now + 100 * kMillisecond);
    serve({}, mWindow.Rest());
  }

private:
  struct Pending
  {
    qint64 arrives = 0;
    int count = 0;
    qint64 needed = 0;
    Settlement settled;
  };

  void request(int n, qint64 needed, const Settlement& settled)
  {
    ++requests;
    EXPECT_FALSE(mPending) << "one request at a time";
    mPending = Pending{now + mLatency(n, int(settled.size())), n, needed, settled};
    // The worker waits for the record it needs.
    if (needed) {
      ++waits;
      waited += mPending->arrives - now;
      now = mPending->arrives;
      answerDue();
    }
  }

  void answerDue()
  {
    if (!mPending || mPending->arrives > now)
      return;
    const Pending answering = *std::exchange(mPending, std::nullopt);
    const OrderedClaims::Answer answer = mOrder.Claim(answering.count, answering.needed, answering.settled);
    mWindow.Take(answer.States(), answer.last);
  }

  // The claim call: settles, then claims, in one commit.
  QHash<qint64, State> serve(const QList<qint64>& records, const Settlement& settled)
  {
    for (const auto& [record, at] : settled.sent) {
      EXPECT_TRUE(held.remove(record)) << record;
      EXPECT_FALSE(sent.contains(record)) << "mailed twice: " << record;
      sent.insert(record);
    }
    for (qint64 record : settled.unsent + settled.returned)
      EXPECT_TRUE(held.remove(record)) << record;
    for (qint64 record : settled.unanswered) {
      EXPECT_TRUE(held.remove(record)) << record;
      unanswered.insert(record);
    }
    QHash<qint64, State> states;
    for (qint64 record : records) {
      EXPECT_FALSE(held.contains(record)) << "claimed twice: " << record;
      const State state = busy.contains(record) ? State::Busy : sent.contains(record) ? State::Sent : State::Mine;
      if (state == State::Mine)
        held.insert(record);
      states.insert(record, state);
    }
    mostHeld = std::max(mostHeld, int(held.size()));
    return states;
  }

  const Latency mLatency;
  OrderedClaims mOrder;
  ClaimWindow mWindow;
  std::optional<Pending> mPending;
};

// The whole send at one rate: never more than the bound held unsettled, only the mail in hand at
// 20 ms a mail and more, and at a fast server claims asked for while the mails go, so that the
// worker seldom waits for them; every record mailed once, nothing held at the end.
TEST(ClaimWindow, TheServerHoldsOnlyAFewUnsettledRecordsAtAFastServerAndOnlyTheMailInHandAtASlowOne)
{
  constexpr qint64 kRecords = 400;
  struct Case
  {
    const char* name;
    qint64 perMail;
    qint64 claimTime;
    // The most the server holds at once.
    int mostHeld;
    // The most time the worker waits for claims, in all.
    qint64 mostWaited;
  };
  const Case cases[] = {
    {"a server answering in 0.25 s", 250 * kMillisecond, kMillisecond, 1, 2 * kMillisecond * kRecords},
    {"a mail every 20 ms", 20 * kMillisecond, kMillisecond, 1, 2 * kMillisecond * kRecords},
    {"a mail every 2 ms, claims in 1 ms", 2 * kMillisecond, kMillisecond, kNeverMoreThan, 20 * kMillisecond},
    {"a mail every 0.2 ms, claims in 0.3 ms", kMillisecond / 5, 3 * kMillisecond / 10, kNeverMoreThan,
     20 * kMillisecond},
    // The bound holds also where it costs the send its speed.
    {"a mail every 0.05 ms, claims in 1 ms", kMillisecond / 20, kMillisecond, kNeverMoreThan, kRecords * kMillisecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Simulation send(kRecords, [&](int claimed, int settled) { return c.claimTime + (claimed + settled) * 20'000; });
    send.busy = {7};
    send.window().Begin();
    // The first message is built and the connection opened meanwhile.
    send.passUntil(2 * kMillisecond);
    send.send(1, kRecords, [&](qint64) { return c.perMail; });
    send.end();

    EXPECT_LE(send.mostHeld, c.mostHeld);
    EXPECT_LE(send.waited, c.mostWaited) << send.waits << " waits";
    EXPECT_EQ(send.sent.size(), kRecords - 1);
    EXPECT_FALSE(send.sent.contains(7));
    EXPECT_TRUE(send.held.isEmpty());
    if (c.perMail < 20 * kMillisecond) {
      EXPECT_LT(send.requests, kRecords + 10);
    }
  }
}

// Thousands of mails a second, then a provider's throttle of 2 s a mail: the claims made ahead at
// the fast rate are given back while the first slow mail waits, and from then on the server holds
// only the mail in hand. Once closed, or once the claims cannot be taken, nothing more goes.
TEST(ClaimWindow, ClaimsBeyondAShrunkWindowAreGivenBackWithinTheFirstSlowMail)
{
  constexpr qint64 kFast = 300;
  Simulation send(kFast + 5, [](int, int) { return 3 * kMillisecond / 10; });
  send.window().Begin();
  send.passUntil(2 * kMillisecond);
  send.send(1, kFast, [](qint64) { return kMillisecond / 10; });
  EXPECT_GT(send.held.size(), 2) << "claimed ahead at the fast rate";
  ASSERT_TRUE(send.window().Admit(kFast + 1));
  const qint64 start = send.now;
  // A tenth into the slow mail.
  send.passUntil(start + 200 * kMillisecond, true);
  EXPECT_EQ(send.held, QSet<qint64>{kFast + 1});
  send.passUntil(start + 2000 * kMillisecond, true);
  send.window().Settle(kFast + 1, ClaimWindow::Outcome::Sent, QDateTime::currentDateTime());
  const int mostBefore = send.mostHeld;
  send.mostHeld = 0;
  send.send(kFast + 2, kFast + 4, [](qint64) { return 2000 * kMillisecond; });
  EXPECT_EQ(send.mostHeld, 1);
  EXPECT_LE(mostBefore, kNeverMoreThan);
  send.window().Close();
  EXPECT_FALSE(send.window().Admit(kFast + 5));
  send.end();
  EXPECT_EQ(send.sent.size(), kFast + 4);
  EXPECT_TRUE(send.held.isEmpty());
}

// The last mails of a fast send are claimed already: while the last one waits for the server, what
// became of those before it is told, so that the server holds only the mail in hand.
TEST(ClaimWindow, WhileTheLastMailWaitsTheServerHoldsOnlyIt)
{
  constexpr qint64 kRecords = 20;
  Simulation send(kRecords, [](int, int) { return 3 * kMillisecond / 10; });
  send.window().Begin();
  send.passUntil(2 * kMillisecond);
  send.send(1, kRecords - 1, [](qint64) { return kMillisecond / 10; });
  ASSERT_TRUE(send.admit(kRecords));
  send.passUntil(send.now + 200 * kMillisecond, true);
  EXPECT_EQ(send.held, QSet<qint64>{kRecords});
  EXPECT_EQ(send.sent.size(), kRecords - 1);
  send.passUntil(send.now + 1800 * kMillisecond, true);
  send.window().Settle(kRecords, ClaimWindow::Outcome::Sent, QDateTime::currentDateTime());
  send.end();
  EXPECT_EQ(send.sent.size(), kRecords);
  EXPECT_TRUE(send.held.isEmpty());
}

// Near the end of a send whose server slows down, the request for its last records is on its way
// when the mail in hand has waited long enough that the records claimed ahead are given back, and
// its answer says that nothing is left to claim. The records given back are still this send's to
// claim: each is asked for again and mailed, none refused as if another send held it. The test is
// the server, answering each request when it chooses.
TEST(ClaimWindow, RecordsGivenBackWhileTheLastRequestIsOnItsWayAreClaimedAgain)
{
  constexpr qint64 kRecords = 14;
  qint64 now = 0;
  QSet<qint64> held;
  QHash<qint64, int> mailed;
  OrderedClaims order(
    kRecords, [](qint64 position) { return position + 1; },
    [&](const QList<qint64>& records, const Settlement& settled) {
      for (const auto& [record, at] : settled.sent)
        EXPECT_TRUE(held.remove(record)) << record;
      for (qint64 record : settled.returned + settled.unsent + settled.unanswered)
        EXPECT_TRUE(held.remove(record)) << record;
      QHash<qint64, State> states;
      for (qint64 record : records) {
        EXPECT_FALSE(held.contains(record)) << "claimed twice: " << record;
        held.insert(record);
        states.insert(record, State::Mine);
      }
      return states;
    });
  struct Request
  {
    int count = 0;
    qint64 needed = 0;
    Settlement settled;
  };
  std::optional<Request> onItsWay;
  ClaimWindow* claims = nullptr;
  bool last = false;
  const auto answer = [&](const Request& request) {
    const OrderedClaims::Answer claimed = order.Claim(request.count, request.needed, request.settled);
    last = claimed.last;
    claims->Take(claimed.States(), claimed.last);
  };
  ClaimWindow window(
    [&](int count, qint64 needed, const Settlement& settled) {
      EXPECT_FALSE(onItsWay) << "one request at a time";
      // The worker waits for a record it needs: answered at once.
      if (needed)
        answer({count, needed, settled});
      else
        onItsWay = Request{count, needed, settled};
    },
    [&] { return now; });
  claims = &window;
  const auto answerNow = [&] {
    ASSERT_TRUE(onItsWay);
    answer(*std::exchange(onItsWay, std::nullopt));
  };
  const auto mail = [&](qint64 record, qint64 takes) {
    if (!window.Knows(record) && onItsWay)
      answerNow();
    ASSERT_TRUE(window.Admit(record)) << record;
    ++mailed[record];
    now += takes;
    window.Settle(record, ClaimWindow::Outcome::Sent, QDateTime::currentDateTime());
  };

  window.Begin();
  now = kMillisecond;
  answerNow();
  // At 0.1 ms a mail, claims answered in a millisecond and less: the send claims ahead.
  mail(1, kMillisecond / 10);
  answerNow();
  for (qint64 record = 2; record <= 5; ++record)
    mail(record, kMillisecond / 10);
  ASSERT_FALSE(onItsWay);
  EXPECT_GT(held.size(), 5) << "records claimed ahead";
  // The sixth asks for the last records, and its mail takes two seconds: after 25 ms the records
  // claimed ahead go back, and only then is the request answered, with all claimed.
  ASSERT_TRUE(window.Admit(6));
  ++mailed[6];
  ASSERT_TRUE(onItsWay) << "the last records asked for";
  now += 25 * kMillisecond;
  window.Waiting();
  now += kMillisecond;
  answerNow();
  ASSERT_TRUE(last) << "the answer claims the last records";
  now += 2000 * kMillisecond;
  window.Settle(6, ClaimWindow::Outcome::Sent, QDateTime::currentDateTime());
  // The rest at the slow rate.
  for (qint64 record = 7; record <= kRecords; ++record)
    mail(record, 2000 * kMillisecond);
  order.Claim(0, 0, window.Rest());
  for (qint64 record = 1; record <= kRecords; ++record)
    EXPECT_EQ(mailed.value(record), 1) << record;
  EXPECT_TRUE(held.isEmpty());
}

// The server fails at the 30th mail, and the send waits for the user's answer: before the question
// every record it has not begun is given back, the one in hand too, or marked uncertain when its
// mail may have arrived. "Wiederholen" claims anew what it goes on with, in the send's order.
TEST(ClaimWindow, ASendThatPausesForAQuestionHoldsNothingItHasNotBegun)
{
  for (const bool inDoubt : {false, true}) {
    SCOPED_TRACE(inDoubt ? "the mail in hand may have arrived" : "the mail in hand failed before its data");
    constexpr qint64 kRecords = 60;
    Simulation send(kRecords, [](int, int) { return 3 * kMillisecond / 10; });
    send.window().Begin();
    send.passUntil(2 * kMillisecond);
    send.send(1, 29, [](qint64) { return kMillisecond / 10; });
    ASSERT_TRUE(send.admit(30));
    send.passUntil(send.now + kMillisecond / 10, true);
    // The worker waits for what is on its way before it gives back.
    send.answerPending();
    send.window().Pause(30, inDoubt);
    // The question stands.
    send.passUntil(send.now + 60'000 * kMillisecond);
    EXPECT_TRUE(send.held.isEmpty()) << send.held.size();
    EXPECT_EQ(send.unanswered, inDoubt ? QSet<qint64>{30} : QSet<qint64>{});
    EXPECT_EQ(send.sent.size(), 29);
    // "Wiederholen": the one in hand again, unless it may have arrived, then the rest.
    if (!inDoubt) {
      EXPECT_TRUE(send.admit(30));
    }
    send.window().Settle(30, inDoubt ? ClaimWindow::Outcome::Unanswered : ClaimWindow::Outcome::Sent,
                         QDateTime::currentDateTime());
    send.send(31, kRecords, [](qint64) { return kMillisecond / 10; });
    send.end();
    EXPECT_EQ(send.sent.size(), inDoubt ? kRecords - 1 : kRecords);
    EXPECT_TRUE(send.held.isEmpty());
  }
}

// The worker waits for a claim that has not come, or, pausing for a question, for the answer to a
// request on its way, when the send is closed (the user's "Abbrechen", the window going) or its
// claims fail: it ends then, whether the answer ever comes or not, and admits nothing.
TEST(ClaimWindow, AWorkerWaitingForAClaimEndsWhenTheSendIsClosedOrItsClaimsFail)
{
  for (const bool pausing : {false, true})
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(std::string(pausing ? "pausing" : "admitting") + (closed ? ", closed" : ", claims failed"));
      int asked = 0;
      ClaimWindow window([&](int, qint64, const Settlement&) { ++asked; });
      // The request on its way, which nobody answers.
      if (pausing)
        window.Begin();
      const QSet<qint64> before = WaitingThreads::All();
      std::promise<bool> admitted;
      std::future<bool> ended = admitted.get_future();
      std::thread worker([&] {
        if (pausing) {
          window.Pause(0, false);
          admitted.set_value(false);
        } else {
          admitted.set_value(window.Admit(1));
        }
      });
      EXPECT_TRUE(WaitingThreads::UntilNewThreadsWait(before)) << "the worker did not come to its wait";
      EXPECT_EQ(asked, 1);
      if (closed)
        window.Close();
      else
        window.Fail();
      const bool done = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      EXPECT_TRUE(done) << "the worker still waits for its claim";
      // Let go all the same, so that the test ends.
      if (!done)
        window.Take({{1, State::Mine}}, true);
      worker.join();
      if (done) {
        EXPECT_FALSE(ended.get());
      }
    }
}

}  // namespace
