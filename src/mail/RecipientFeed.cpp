#include "mail/RecipientFeed.h"

#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"

#include <QElapsedTimer>
#include <QMetaObject>

RecipientFeed::RecipientFeed(qint64 count, Maker make, int ahead, int sliceMilliseconds)
  : mCount(count), mMake(std::move(make)), mAhead(std::size_t(std::max(1, ahead))),
    mSliceMilliseconds(sliceMilliseconds)
{
  mAllMade = mCount <= 0;
}

RecipientFeed::~RecipientFeed() { Close(); }

PersonalMessage::Recipient RecipientFeed::ForPartner(cContactPartner& partner, const QString& html)
{
  PersonalMessage::Recipient recipient;
  recipient.modelId = partner.ModelId(true).stringValue();
  try {
    recipient.displayName = partner.Bezeichnung(false);
    recipient.name = partner.Name();
    const std::shared_ptr<cEMailAddress> address = partner.EMailAddress();
    recipient.address = address ? address->stringValue(false) : QString();
    recipient.addressValid = address && !recipient.address.isEmpty() && address->looksValid();
    // A wrong address is no usable one; the refusal names what is stored.
    if (!recipient.addressValid && partner.HeldEMailAddress())
      recipient.address = partner.HeldEMailAddress()->stringValue(false);
    recipient.html = partner.RenderTemplateHTML(html);
  } catch (const std::exception& e) {
    // The recipient's row says why; the others are still sent to.
    recipient.preparationError = QString::fromUtf8(e.what());
  }
  return recipient;
}

void RecipientFeed::Start() { make(); }

void RecipientFeed::Close()
{
  {
    std::lock_guard lock(mMutex);
    mClosed = true;
    mQueue.clear();
  }
  mReady.notify_all();
}

void RecipientFeed::askForMoreLocked()
{
  if (mTurnAsked || mAllMade || mClosed)
    return;
  mTurnAsked = true;
  QMetaObject::invokeMethod(
    this, [this] { make(); }, Qt::QueuedConnection);
}

std::optional<PersonalMessage::Recipient> RecipientFeed::Next()
{
  std::unique_lock lock(mMutex);
  if (mQueue.empty())
    askForMoreLocked();
  mReady.wait(lock, [this] { return mClosed || !mQueue.empty() || mAllMade; });
  if (mClosed || mQueue.empty())
    return std::nullopt;
  PersonalMessage::Recipient recipient = std::move(mQueue.front());
  mQueue.pop_front();
  if (mQueue.size() <= mAhead / 2)
    askForMoreLocked();
  return recipient;
}

void RecipientFeed::make()
{
  QElapsedTimer turn;
  turn.start();
  std::unique_lock lock(mMutex);
  mTurnAsked = false;
  while (!mClosed && !mAllMade && mQueue.size() < mAhead) {
    if (turn.elapsed() >= mSliceMilliseconds) {
      // The rest in the next turn, after whatever else waits on the main thread.
      askForMoreLocked();
      return;
    }
    const qint64 index = mNext++;
    lock.unlock();
    std::optional<PersonalMessage::Recipient> recipient;
    try {
      recipient = mMake(index);
    } catch (const std::exception& e) {
      // The recipient is reported with the reason; the others are still made.
      recipient.emplace();
      recipient->preparationError = QString::fromUtf8(e.what());
    }
    lock.lock();
    if (recipient && !mClosed)
      mQueue.push_back(std::move(*recipient));
    if (mNext >= mCount)
      mAllMade = true;
    mReady.notify_all();
  }
}
