#include "mail/ClaimWindow.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

ClaimWindow::ClaimWindow(Request request, std::function<qint64()> clock)
  : mRequest(std::move(request)),
    mClock(clock ? std::move(clock) : std::function<qint64()>([this] { return mElapsed.nsecsElapsed(); }))
{
  mElapsed.start();
}

void ClaimWindow::measure()
{
  // From the end of the last admission: a wait for claims is not the connection's time, and
  // counting it would make the send claim further ahead than its mails go.
  if (mLastAdmit >= 0) {
    const double sample = double(mClock() - mLastAdmit);
    // A few mails decide.
    mPerMail = mPerMail == 0 ? sample : mPerMail + (sample - mPerMail) / 4;
  }
}

int ClaimWindow::aheadLocked(double perMail) const
{
  perMail = std::max(perMail, mPerMail);
  if (perMail <= 0 || mLatency <= 0 || perMail >= double(kAloneNanoseconds))
    return 0;
  // Where a claim takes a small part of a mail's time, each record waits for its own claim.
  if (mLatency * 8 <= perMail)
    return 0;
  // Enough to go on while the next claims are on their way and while those after them are asked
  // for, with room for a slower answer.
  return int(std::clamp(std::ceil(3 * mLatency / perMail), 1.0, double(kMostUnsettled - 1)));
}

std::optional<ClaimWindow::Ask> ClaimWindow::askLocked(int count, qint64 needed, bool tell)
{
  if (mAsked || mFailed || mClosed)
    return std::nullopt;
  const int settling = int(mPending.size());
  // Whatever this request claims, the server holds no more than the bound, whether it is
  // committed or not.
  int asked = std::min(count, kMostUnsettled - mHeldOnServer + settling);
  if (mAllClaimed)
    asked = 0;
  if (needed)
    asked = std::max(asked, 1);
  if (asked <= 0 && (tell ? mPending.isEmpty() : mPending.returned.isEmpty() && mPending.unanswered.isEmpty()))
    return std::nullopt;
  asked = std::max(asked, 0);
  mAsked = true;
  mSettling = settling;
  mAskedAt = mClock();
  Ask request{asked, needed, std::move(mPending)};
  mPending = {};
  return request;
}

std::optional<ClaimWindow::Ask> ClaimWindow::askAheadLocked(int ahead)
{
  // Once half of them are used: fewer, larger claims cost the server less than one a mail.
  const int missing = ahead - int(mAhead.size());
  if (missing <= 0 || 2 * missing < ahead)
    return std::nullopt;
  return askLocked(missing, 0);
}

void ClaimWindow::ask(std::optional<Ask> request)
{
  if (request)
    mRequest(request->count, request->needed, request->settled);
}

void ClaimWindow::giveBackLocked(int keep)
{
  while (int(mAhead.size()) > keep) {
    const qint64 record = mAhead.back();
    mAhead.pop_back();
    mStates.remove(record);
    mHeld.remove(record);
    mPending.returned << record;
    // They are to be asked for again.
    mAllClaimed = false;
  }
}

void ClaimWindow::Begin()
{
  std::optional<Ask> request;
  {
    std::lock_guard lock(mMutex);
    if (!mStates.isEmpty() || !mHeld.isEmpty())
      return;
    request = askLocked(1, 0);
  }
  ask(std::move(request));
}

bool ClaimWindow::Admit(qint64 record)
{
  measure();
  const auto admitted = qScopeGuard([this] { mLastAdmit = mClock(); });
  std::unique_lock lock(mMutex);
  const int ahead = aheadLocked();
  for (;;) {
    if (mClosed)
      return false;
    const auto found = mStates.constFind(record);
    if (found != mStates.cend()) {
      const bool mine = *found == SendClaims::State::Mine;
      mStates.erase(found);
      if (mine)
        mAhead.erase(std::find(mAhead.begin(), mAhead.end(), record));
      // Beyond what the rate now asks for: given back at once, with this request.
      const bool shrunk = int(mAhead.size()) > ahead;
      if (shrunk)
        giveBackLocked(ahead);
      std::optional<Ask> request = shrunk ? askLocked(0, 0) : askAheadLocked(ahead);
      lock.unlock();
      ask(std::move(request));
      return mine;
    }
    // Asked for up to the last record and not among them: not this send's record any more.
    if (mFailed || (mAllClaimed && !mAsked))
      return false;
    if (!mAsked) {
      std::optional<Ask> request = askLocked(1 + ahead, record);
      lock.unlock();
      ask(std::move(request));
      lock.lock();
      continue;
    }
    mChanged.wait(lock);
  }
}

void ClaimWindow::Settle(qint64 record, Outcome outcome, const QDateTime& when)
{
  std::unique_lock lock(mMutex);
  if (!mHeld.remove(record))
    return;
  switch (outcome) {
  case Outcome::Sent:
    mPending.sent << std::pair{record, when};
    break;
  case Outcome::Unsent:
    mPending.unsent << record;
    break;
  case Outcome::Unanswered:
    mPending.unanswered << record;
    break;
  }
  // Room again for claims the bound held back; a mail that took long counts as the rate.
  const int ahead = aheadLocked(mLastAdmit < 0 ? 0 : double(mClock() - mLastAdmit));
  std::optional<Ask> request = askAheadLocked(ahead);
  lock.unlock();
  ask(std::move(request));
}

void ClaimWindow::Waiting()
{
  if (mLastAdmit < 0 || double(mClock() - mLastAdmit) < std::max(double(kAloneNanoseconds), 4 * mPerMail))
    return;
  std::unique_lock lock(mMutex);
  if (mAhead.empty() && mPending.isEmpty())
    return;
  giveBackLocked(0);
  // What came of the mails before it is told now, rather than once this one is through.
  std::optional<Ask> request = askLocked(0, 0, true);
  lock.unlock();
  ask(std::move(request));
}

void ClaimWindow::Pause(qint64 inHand, bool inDoubt)
{
  std::unique_lock lock(mMutex);
  // What a request on its way claims is given back too.
  mChanged.wait(lock, [this] { return !mAsked || mFailed || mClosed; });
  giveBackLocked(0);
  if (inHand && mHeld.remove(inHand)) {
    (inDoubt ? mPending.unanswered : mPending.returned) << inHand;
    mAllClaimed = mAllClaimed && inDoubt;
  }
  // What became of the mails before it is told too: a paused send leaves the server nothing
  // unsettled, however long the question stands.
  std::optional<Ask> request = askLocked(0, 0, true);
  lock.unlock();
  // The question's time is not the connection's.
  mLastAdmit = -1;
  ask(std::move(request));
}

void ClaimWindow::Take(const QList<std::pair<qint64, SendClaims::State>>& states, bool allClaimed)
{
  {
    std::lock_guard lock(mMutex);
    int mine = 0;
    for (const auto& [record, state] : states) {
      mStates.insert(record, state);
      if (state == SendClaims::State::Mine && !mHeld.contains(record)) {
        mAhead.push_back(record);
        mHeld.insert(record);
        ++mine;
      }
    }
    mHeldOnServer += mine - mSettling;
    mSettling = 0;
    const double sample = double(mClock() - mAskedAt);
    mLatency = mLatency == 0 ? sample : mLatency + (sample - mLatency) / 4;
    mAsked = false;
    mAllClaimed = allClaimed && mPending.returned.isEmpty();
  }
  mChanged.notify_all();
}

void ClaimWindow::Fail()
{
  {
    std::lock_guard lock(mMutex);
    mFailed = true;
    mAsked = false;
  }
  mChanged.notify_all();
}

void ClaimWindow::Close()
{
  {
    std::lock_guard lock(mMutex);
    mClosed = true;
  }
  mChanged.notify_all();
}

SendClaims::Settlement ClaimWindow::Rest()
{
  std::lock_guard lock(mMutex);
  return std::exchange(mPending, {});
}

bool ClaimWindow::Knows(qint64 record) const
{
  std::lock_guard lock(mMutex);
  return mStates.contains(record) || mClosed || mFailed;
}
