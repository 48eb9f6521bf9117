#include "mail/ClaimWindow.h"

#include <QScopeGuard>

#include <algorithm>

ClaimWindow::ClaimWindow(Request request, qint64 horizonNanoseconds, std::function<qint64()> clock)
  : mRequest(std::move(request)), mHorizon(horizonNanoseconds),
    mClock(clock ? std::move(clock) : std::function<qint64()>([this] { return mElapsed.nsecsElapsed(); }))
{
  mElapsed.start();
}

void ClaimWindow::measure()
{
  // From the end of the last admission: a wait for claims is not the connection's time, and
  // counting it would shrink the window and so make for more waits.
  if (mLastAdmit >= 0) {
    const double sample = double(mClock() - mLastAdmit);
    // A few mails decide: a pause (a question after a failure) shrinks the window for a moment.
    mPerMail = mPerMail == 0 ? sample : mPerMail + (sample - mPerMail) / 4;
  }
}

int ClaimWindow::Size() const
{
  if (mPerMail <= 0)
    return 1;
  return int(std::clamp(double(mHorizon) / mPerMail, 1.0, double(kMostAhead)));
}

void ClaimWindow::Begin()
{
  {
    std::lock_guard lock(mMutex);
    if (mAsked || mClosed || mFailed || mAllClaimed || !mStates.isEmpty())
      return;
    mAsked = true;
  }
  mRequest(1, 0);
}

bool ClaimWindow::Admit(qint64 record)
{
  measure();
  const auto admitted = qScopeGuard([this] { mLastAdmit = mClock(); });
  const int size = Size();
  std::unique_lock lock(mMutex);
  for (;;) {
    if (mClosed)
      return false;
    const auto found = mStates.constFind(record);
    if (found != mStates.cend()) {
      const bool mine = *found == SendClaims::State::Mine;
      mStates.erase(found);
      if (mine)
        --mMineAhead;
      // The next batch once less than a window is left, so the worker does not wait for it while
      // the claims take less than that while; one at a time (a slow server) is claimed only when
      // its mail is about to go. While the rate is still being learned the window grows fast, and
      // a batch at most about twice what is left comes back before that is used up.
      const bool askAhead = size > 1 && mMineAhead < size && !mAsked && !mAllClaimed && !mFailed;
      if (askAhead)
        mAsked = true;
      const int ask = std::min(size, 2 * mMineAhead + 1);
      lock.unlock();
      if (askAhead)
        mRequest(ask, 0);
      return mine;
    }
    // Asked for up to the last record and not among them: not this send's record any more.
    if (mFailed || (mAllClaimed && !mAsked))
      return false;
    if (!mAsked) {
      mAsked = true;
      lock.unlock();
      mRequest(size, record);
      lock.lock();
      continue;
    }
    mChanged.wait(lock);
  }
}

void ClaimWindow::Take(const QHash<qint64, SendClaims::State>& states, bool allClaimed)
{
  {
    std::lock_guard lock(mMutex);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
      if (!mStates.contains(it.key()) && *it == SendClaims::State::Mine)
        ++mMineAhead;
      mStates.insert(it.key(), *it);
    }
    mAsked = false;
    mAllClaimed = mAllClaimed || allClaimed;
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
