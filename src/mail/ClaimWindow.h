#pragma once

#include "mail/SendClaims.h"

#include <QElapsedTimer>
#include <QHash>

#include <condition_variable>
#include <functional>
#include <mutex>

// The claims of a send (SendClaims, taken on the main thread) as the sending worker sees them: a
// delivery record is claimed only as its mail is about to go onto the connection, together with
// the records the connection sends within a short while after it at the rate measured so far.
// At a slow server that is the one mail about to go, claimed after the answer to the mail before
// it was stamped, so that a client that dies leaves only the mail it had in hand uncertain. At
// hundreds of mails a second it is a batch, the next one asked for once less than one is left, so
// that the claims keep the rate; a client that dies then leaves up to twice that short while's
// records uncertain (for that reason, SendClaims::kCutOff).
class ClaimWindow
{
public:
  // Asks the main thread, from the worker, for the claims of count more records in the order of
  // the send, at least up to the record needed when it is not 0; the answer comes through Take or
  // Fail.
  using Request = std::function<void(int count, qint64 needed)>;

  // How far ahead of the mail going out records are claimed, in time, and in records at most.
  static constexpr qint64 kHorizonNanoseconds = 50'000'000;
  static constexpr int kMostAhead = 2000;

  // The clock gives nanoseconds (by default a steady clock's; tests give their own).
  explicit ClaimWindow(Request request, qint64 horizonNanoseconds = kHorizonNanoseconds,
                       std::function<qint64()> clock = {});
  ClaimWindow(const ClaimWindow&) = delete;
  ClaimWindow& operator=(const ClaimWindow&) = delete;

  // Worker, as the send starts: asks for the first record of the send at once, so that its claim
  // comes while the first message is built and the connection opened rather than after.
  void Begin();
  // Worker, right before the record's mail goes: whether the record is claimed for this send,
  // waited for. False for a record another send holds or that has its mail, and once closed or
  // failed.
  bool Admit(qint64 record);
  // Main thread: the answer to a request, the states of the records it claimed; allClaimed once
  // the last record of the send has been asked for.
  void Take(const QHash<qint64, SendClaims::State>& states, bool allClaimed);
  // Main thread: the claims could not be taken; nothing more is admitted.
  void Fail();
  // Any thread: Admit answers false at once from now on.
  void Close();

  // How many records a request asks for at the rate measured so far.
  int Size() const;

private:
  void measure();

  const Request mRequest;
  const qint64 mHorizon;

  // Worker's.
  QElapsedTimer mElapsed;
  const std::function<qint64()> mClock;
  // When the last admission ended.
  qint64 mLastAdmit = -1;
  // Nanoseconds from one mail to the next, averaged; 0 before the second mail.
  double mPerMail = 0;

  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  QHash<qint64, SendClaims::State> mStates;
  // Records claimed for this send and not admitted yet.
  int mMineAhead = 0;
  bool mAsked = false;
  bool mAllClaimed = false;
  bool mFailed = false;
  bool mClosed = false;
};
