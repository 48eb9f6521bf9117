#pragma once

#include "mail/PersonalMessage.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class cContactPartner;

// The recipients of a send, each made on the main thread (where the records live) a few ahead of
// the worker that sends them: never all bodies at once, and the main thread makes them in short
// turns of its event loop, so that it never stalls for a long mailing.
class RecipientFeed : public QObject
{
  Q_OBJECT

public:
  // Makes the recipient at a position; none skips it. Runs on the main thread.
  using Maker = std::function<std::optional<PersonalMessage::Recipient>(qint64 index)>;

  // Made on the main thread; ahead recipients are kept ready, each turn lasts about slice ms.
  RecipientFeed(qint64 count, Maker make, int ahead = 16, int sliceMilliseconds = 8);
  ~RecipientFeed() override;

  // The recipient's part of a message: its names, its address and the body rendered for it. A
  // failure to read its data is kept in the recipient (preparationError), not raised.
  static PersonalMessage::Recipient ForPartner(cContactPartner& partner, const QString& html);

  // Main thread: makes the first ones now.
  void Start();
  // Any thread but the main one: the next recipient, waited for; none after the last or once
  // closed.
  std::optional<PersonalMessage::Recipient> Next();
  // Any thread: Next answers none from now on.
  void Close();
  qint64 Count() const { return mCount; }

private:
  // Main thread: one turn.
  void make();
  void askForMoreLocked();

  const qint64 mCount;
  const Maker mMake;
  const std::size_t mAhead;
  const int mSliceMilliseconds;

  std::mutex mMutex;
  std::condition_variable mReady;
  std::deque<PersonalMessage::Recipient> mQueue;
  qint64 mNext = 0;  // the main thread's
  bool mAllMade = false;
  bool mClosed = false;
  bool mTurnAsked = false;
};
