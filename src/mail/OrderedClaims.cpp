#include "mail/OrderedClaims.h"

QList<std::pair<qint64, SendClaims::State>> OrderedClaims::Answer::States() const
{
  QList<std::pair<qint64, SendClaims::State>> states;
  states.reserve(records.size());
  for (const Claimed& claimed : records)
    states << std::pair{claimed.record, claimed.state};
  return states;
}

OrderedClaims::OrderedClaims(qint64 count, RecordAt recordAt, Server server)
  : mCount(count), mRecordAt(std::move(recordAt)), mServer(std::move(server))
{}

void OrderedClaims::Made(qint64 position, qint64 record)
{
  if (record && position >= mClaimedUpTo)
    mMadeAt.insert(record, position);
}

OrderedClaims::Answer OrderedClaims::Claim(int count, qint64 needed, const SendClaims::Settlement& settled)
{
  for (qint64 record : settled.returned)
    if (const auto position = mMineAt.constFind(record); position != mMineAt.cend()) {
      mReturned.insert(*position, record);
      mMineAt.erase(position);
    }
  for (qint64 record : settled.unsent + settled.unanswered)
    mMineAt.remove(record);
  for (const auto& [record, at] : settled.sent)
    mMineAt.remove(record);
  qint64 neededAt = -1;
  if (needed) {
    for (auto it = mReturned.cbegin(); it != mReturned.cend() && neededAt < 0; ++it)
      if (*it == needed)
        neededAt = it.key();
    if (neededAt < 0)
      neededAt = mMadeAt.value(needed, -1);
  }
  Answer answer;
  QList<qint64> records;
  for (;;) {
    const bool again = !mReturned.isEmpty();
    const qint64 position = again ? mReturned.firstKey() : mClaimedUpTo;
    if (position >= mCount || (records.size() >= count && position > neededAt))
      break;
    qint64 record = 0;
    if (again) {
      record = mReturned.take(position);
    } else {
      record = mRecordAt(mClaimedUpTo++);
      mMadeAt.remove(record);
    }
    if (!record)
      continue;
    answer.records << Claimed{position, record};
    records << record;
  }
  answer.last = mClaimedUpTo >= mCount && mReturned.isEmpty();
  if (records.isEmpty() && settled.isEmpty())
    return answer;
  const QHash<qint64, SendClaims::State> states = mServer(records, settled);
  for (Claimed& claimed : answer.records) {
    claimed.state = states.value(claimed.record, SendClaims::State::Gone);
    if (claimed.state == SendClaims::State::Mine)
      mMineAt.insert(claimed.record, claimed.position);
  }
  return answer;
}
