#pragma once

#include "mail/SendClaims.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

// The main thread's side of a send's claims: answers the worker's requests (ClaimWindow) with the
// records of the next positions of the send, in its order, those the worker gave back first again,
// claimed on the server together with what the send settled since (SendClaims).
class OrderedClaims
{
public:
  // The delivery record at a position of the send; 0 for none.
  using RecordAt = std::function<qint64(qint64 position)>;
  // Settles and claims on the server (SendClaims::Claim with the send's records to mail again).
  using Server = std::function<QHash<qint64, SendClaims::State>(const QList<qint64>& records,
                                                                const SendClaims::Settlement& settled)>;

  struct Claimed
  {
    qint64 position = 0;
    qint64 record = 0;
    SendClaims::State state = SendClaims::State::Gone;
  };
  struct Answer
  {
    // In the order of the send.
    QList<Claimed> records;
    // Nothing is left to claim.
    bool last = false;
    // The states in the order of the send, as ClaimWindow::Take takes them.
    QList<std::pair<qint64, SendClaims::State>> States() const;
  };

  OrderedClaims(qint64 count, RecordAt recordAt, Server server);

  // A record made for the worker before it was claimed: when the worker asks for it, the claims
  // reach at least up to its position.
  void Made(qint64 position, qint64 record);

  // The answer to a request for count more records, at least up to the one needed (0: none).
  // Raises what the server raises.
  Answer Claim(int count, qint64 needed, const SendClaims::Settlement& settled);

private:
  const qint64 mCount;
  const RecordAt mRecordAt;
  const Server mServer;
  qint64 mClaimedUpTo = 0;
  // Records made and not asked for yet, and the positions of this send's claimed records.
  QHash<qint64, qint64> mMadeAt;
  QHash<qint64, qint64> mMineAt;
  // Records given back, by position: asked for again before any later position.
  QMap<qint64, qint64> mReturned;
};
