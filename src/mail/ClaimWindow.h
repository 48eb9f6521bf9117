#pragma once

#include "mail/SendClaims.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The claims of a send (SendClaims, taken on the main thread) as the sending worker sees them. A
// delivery record is claimed as its mail is about to go onto the connection; at a fast server a
// few after it as well, as many as the connection sends while a claim is on its way, the next
// ones asked for while the current mails go. What became of each mail (sent, not sent, sent
// without an answer) goes to the server with the next claims, which end its claim there.
//
// So the server never holds more than kMostUnsettled records of a send whose fate it does not
// know, whatever the rates: a client that dies leaves no more uncertain. At a server that takes
// kAloneNanoseconds or more a mail, a record is claimed only once the one before it is settled:
// a death leaves only the mail in hand. Claims ahead that the rate no longer asks for (the server
// slowed down), and everything a paused send has not begun, are given back at once.
class ClaimWindow
{
public:
  // Asks the main thread, from the worker, for the claims of count more records in the order of
  // the send (those given back first), at least up to the record needed when it is not 0, telling
  // what the send settled since it last asked; the answer comes through Take or Fail.
  using Request = std::function<void(int count, qint64 needed, const SendClaims::Settlement& settled)>;

  // Records claimed and not settled on the server, at most, at any moment.
  static constexpr int kMostUnsettled = 10;
  // From this time a mail on, its record is claimed alone.
  static constexpr qint64 kAloneNanoseconds = 20'000'000;

  enum class Outcome { Sent, Unsent, Unanswered };

  // The clock gives nanoseconds (by default a steady clock's; tests give their own).
  explicit ClaimWindow(Request request, std::function<qint64()> clock = {});
  ClaimWindow(const ClaimWindow&) = delete;
  ClaimWindow& operator=(const ClaimWindow&) = delete;

  // Worker, as the send starts: asks for the first record of the send at once, so that its claim
  // comes while the first message is built and the connection opened rather than after.
  void Begin();
  // Worker, right before the record's mail goes: whether the record is claimed for this send,
  // waited for. False for a record another send holds or that has its mail, and once closed or
  // failed.
  bool Admit(qint64 record);
  // Worker, once an admitted record's mail has its outcome (the time the server took it, for a
  // sent one): told with the next request. A record given back already is not settled again.
  void Settle(qint64 record, Outcome outcome, const QDateTime& when = {});
  // Worker, while a transfer waits for the server: once the mail takes far longer than the rate
  // so far, the records claimed ahead are given back, and what became of the mails before it is
  // told.
  void Waiting();
  // Worker, before the send pauses for a question: gives back every record it has not begun, and
  // the one in hand (0: none) unless its mail may have arrived, which becomes uncertain; tells
  // what became of the mails before it.
  void Pause(qint64 inHand, bool inDoubt);
  // Main thread: the answer to a request, the states of the records it claimed in the order of the
  // send; allClaimed once nothing is left to ask for.
  void Take(const QList<std::pair<qint64, SendClaims::State>>& states, bool allClaimed);
  // Main thread: the claims could not be taken; nothing more is admitted.
  void Fail();
  // Any thread: Admit answers false at once from now on.
  void Close();
  // Main thread, once the worker has ended: what it settled and did not tell yet.
  SendClaims::Settlement Rest();
  // Whether Admit knows the record's claim already, and so answers without a wait.
  bool Knows(qint64 record) const;

private:
  struct Ask
  {
    int count = 0;
    qint64 needed = 0;
    SendClaims::Settlement settled;
  };

  void measure();
  // How many records after the one in hand the rate asks to hold claimed, at perMail nanoseconds
  // a mail (by default the rate measured).
  int aheadLocked(double perMail = 0) const;
  // The request to send now, if any: count records (fewer where the bound says so; at least the
  // needed one), with what is settled. Also one of no records when something is given back, or
  // with tell when anything is settled.
  std::optional<Ask> askLocked(int count, qint64 needed, bool tell = false);
  // The request for the records the rate asks to hold ahead, when enough of them are missing.
  std::optional<Ask> askAheadLocked(int ahead);
  void ask(std::optional<Ask> request);
  // Gives back the records claimed ahead beyond the first keep.
  void giveBackLocked(int keep);

  const Request mRequest;
  QElapsedTimer mElapsed;
  const std::function<qint64()> mClock;

  // Worker's. When the last admission ended (-1: no sample to take at the next).
  qint64 mLastAdmit = -1;
  // Nanoseconds from one mail to the next, averaged; 0 before the second mail.
  double mPerMail = 0;

  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  // Nanoseconds from a request to its answer, averaged; 0 before the first answer.
  double mLatency = 0;
  qint64 mAskedAt = 0;
  // Records claimed and not admitted yet, and of them this send's, in the order of the send.
  QHash<qint64, SendClaims::State> mStates;
  std::deque<qint64> mAhead;
  // This send's records not settled yet: ahead, in hand, or done and not told.
  QSet<qint64> mHeld;
  // Settled and not told yet.
  SendClaims::Settlement mPending;
  // What the server holds by the answers so far, and how many of those the request on its way
  // settles.
  int mHeldOnServer = 0;
  int mSettling = 0;
  bool mAsked = false;
  bool mAllClaimed = false;
  bool mFailed = false;
  bool mClosed = false;
};
