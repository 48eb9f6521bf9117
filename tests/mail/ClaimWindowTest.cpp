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
  };
  for (const Case& c : {Case{"a server answering in 0.25 s", 250'000'000}, Case{"a mail every 0.3 ms", 300'000},
                        Case{"a mail every 20 ms", 20'000'000}}) {
    SCOPED_TRACE(c.name);
    qint64 now = 0;
    qint64 claimedUpTo = 0;
    int requests = 0;
    int askedAhead = 0;
    qint64 mostAhead = 0;
    ClaimWindow* window = nullptr;
    // The main thread's answer, given at once: the next count records, at least up to the one needed.
    const auto request = [&](int count, qint64 needed) {
      ++requests;
      askedAhead += needed == 0;
      const qint64 end = std::min(kRecords, std::max(claimedUpTo + count, needed));
      QHash<qint64, State> states;
      for (qint64 record = claimedUpTo + 1; record <= end; ++record)
        states.insert(record, record == kBusy ? State::Busy : State::Mine);
      claimedUpTo = end;
      window->Take(states, end >= kRecords);
    };
    ClaimWindow claims(request, ClaimWindow::kHorizonNanoseconds, [&] { return now; });
    window = &claims;
    for (qint64 record = 1; record <= kRecords; ++record) {
      EXPECT_EQ(claims.Admit(record), record != kBusy) << record;
      mostAhead = std::max(mostAhead, claimedUpTo - record);
      now += c.nanosecondsPerMail;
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

}  // namespace
