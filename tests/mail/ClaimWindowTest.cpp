// How far ahead of the mail going out a send claims delivery records, on a clock of the test's:
// at a slow server each record alone, as its mail is about to go; at thousands of mails a second
// in batches, the next asked for before the worker needs it, never more than a short while ahead.
#include "mail/ClaimWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using State = SendClaims::State;

TEST(ClaimWindow, ASlowServersMailIsClaimedAloneAndAFastOnesInBatchesAskedForAhead)
{
  constexpr qint64 kRecords = 400;
  // Another send holds this one.
  constexpr qint64 kBusy = 7;
  struct Case
  {
    const char* name;
    qint64 nanosecondsPerMail;
    // The first mail's, with the connection's setup.
    qint64 firstMail = nanosecondsPerMail;
  };
  for (const Case& c : {Case{"a server answering in 0.25 s", 250'000'000}, Case{"a mail every 0.3 ms", 300'000},
                        Case{"a mail every 20 ms", 20'000'000},
                        Case{"a mail every 0.1 ms after a first of 1 ms", 100'000, 1'000'000}}) {
    SCOPED_TRACE(c.name);
    qint64 now = 0;
    qint64 claimedUpTo = 0;
    int requests = 0;
    int askedAhead = 0;
    qint64 mostAhead = 0;
    bool begun = false;
    ClaimWindow* window = nullptr;
    // The main thread's answer, given at once: the next count records, at least up to the one needed.
    const auto request = [&](int count, qint64 needed) {
      ++requests;
      // The first record's, asked for as the send starts.
      askedAhead += needed == 0 && begun;
      const qint64 end = std::min(kRecords, std::max(claimedUpTo + count, needed));
      QHash<qint64, State> states;
      for (qint64 record = claimedUpTo + 1; record <= end; ++record)
        states.insert(record, record == kBusy ? State::Busy : State::Mine);
      claimedUpTo = end;
      window->Take(states, end >= kRecords);
    };
    ClaimWindow claims(request, ClaimWindow::kHorizonNanoseconds, [&] { return now; });
    window = &claims;
    claims.Begin();
    EXPECT_EQ(claimedUpTo, 1) << "the first record is claimed as the send starts";
    begun = true;
    for (qint64 record = 1; record <= kRecords; ++record) {
      EXPECT_EQ(claims.Admit(record), record != kBusy) << record;
      mostAhead = std::max(mostAhead, claimedUpTo - record);
      now += record == 1 ? c.firstMail : c.nanosecondsPerMail;
    }
    const qint64 window50ms = ClaimWindow::kHorizonNanoseconds / c.nanosecondsPerMail;
    if (window50ms <= 1) {
      EXPECT_EQ(mostAhead, 0) << "nothing is claimed before its mail is about to go";
      EXPECT_EQ(askedAhead, 0);
    } else {
      // A request every while, not one a mail, and never a wait once the rate is known.
      EXPECT_LT(requests, kRecords * 2 / window50ms + 10);
      EXPECT_GE(askedAhead, requests - 3) << requests;
      EXPECT_LE(mostAhead, window50ms * 2 + 1);
    }
    // Once the claims cannot be taken, nothing more goes.
    claims.Fail();
    EXPECT_FALSE(claims.Admit(kRecords + 1));
  }
}

// The claims take a while on the server, the more the more records: a batch asked for ahead
// comes back later, while the worker goes on. Once the rate is known the worker waits no more,
// also while the window still grows from a slow first mail (the connection's setup) to thousands
// of mails a second. The first record's claim, asked for as the send starts, comes while the first
// message is built.
TEST(ClaimWindow, ABatchAskedForAheadComesBackBeforeTheWorkerNeedsIt)
{
  constexpr qint64 kRecords = 3000;
  constexpr qint64 kPerMail = 100'000;
  // What a claim costs on the server: some fixed part and a part a record.
  const auto latency = [](int count) { return qint64(1'500'000) + qint64(count) * 16'000; };
  struct Case
  {
    const char* name;
    qint64 firstBuilt;
    // The worker's waits for the first record's claim, in nanoseconds, and for claims at all.
    qint64 firstWait;
    int waits;
  };
  for (const Case& c : {Case{"the first message built in 2 ms", 2'000'000, 0, 1},
                        Case{"the first message built in 0.5 ms", 500'000, latency(1) - 500'000, 2}}) {
    SCOPED_TRACE(c.name);
    qint64 now = 0;
    qint64 claimedUpTo = 0;
    int waits = 0;
    qint64 firstWait = 0;
    struct Pending
    {
      qint64 arrives = -1;
      QHash<qint64, State> states;
      bool last = false;
    } pending;
    ClaimWindow* window = nullptr;
    const auto claim = [&](int count, qint64 needed) {
      const qint64 end = std::min(kRecords, std::max(claimedUpTo + count, needed));
      QHash<qint64, State> states;
      for (qint64 record = claimedUpTo + 1; record <= end; ++record)
        states.insert(record, State::Mine);
      claimedUpTo = end;
      return std::pair{states, end >= kRecords};
    };
    const auto request = [&](int count, qint64 needed) {
      auto [states, last] = claim(count, needed);
      if (needed != 0) {
        // The worker waits for it.
        ++waits;
        now += latency(count);
        window->Take(states, last);
      } else {
        pending = {now + latency(count), std::move(states), last};
      }
    };
    ClaimWindow claims(request, ClaimWindow::kHorizonNanoseconds, [&] { return now; });
    window = &claims;
    claims.Begin();
    now += c.firstBuilt;
    for (qint64 record = 1; record <= kRecords; ++record) {
      // An answer that has come, or the one the worker now waits for.
      if (pending.arrives >= 0 && (pending.arrives <= now || record > claimedUpTo - qint64(pending.states.size()))) {
        if (pending.arrives > now) {
          ++waits;
          if (record == 1)
            firstWait = pending.arrives - now;
          now = pending.arrives;
        }
        pending.arrives = -1;
        claims.Take(pending.states, pending.last);
      }
      EXPECT_TRUE(claims.Admit(record)) << record;
      now += record == 1 ? 1'000'000 : kPerMail;
    }
    // At most the first record's claim, for what is left of it, and the first batch, before the
    // rate is known.
    EXPECT_EQ(firstWait, c.firstWait);
    EXPECT_EQ(waits, c.waits);
  }
}

}  // namespace
