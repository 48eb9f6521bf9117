#include "mail/SendClaims.h"

#include "db/DB.h"
#include "db/ReadBeside.h"
#include "db/cPGDatabase.h"
#include "mail/DeliveryStamps.h"

#include <libpq-fe.h>

#include <QUuid>

namespace {

const QString kClaim = QStringLiteral(
  "select contact, claim from f_emailsendings_claim($1::integer, $2::uuid, $3::integer[], $4::integer[], "
  "$5::integer[], $6::timestamp[], $7::integer[], $8::integer[])");

QString timeArray(const QList<std::pair<qint64, QDateTime>>& stamps)
{
  QStringList texts;
  texts.reserve(stamps.size());
  for (const auto& [id, at] : stamps)
    texts << u'"' + SendClaims::TimeText(at) + u'"';
  return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

SendClaims::State stateOf(const QByteArray& claim)
{
  if (claim == "mine")
    return SendClaims::State::Mine;
  if (claim == "busy")
    return SendClaims::State::Busy;
  if (claim == "sent")
    return SendClaims::State::Sent;
  if (claim == "handed")
    return SendClaims::State::HandedOver;
  return SendClaims::State::Uncertain;
}

}  // namespace

// Shared with the statement on its way, which may come back after the claims are gone.
struct SendClaims::Beside
{
  QString statement;
  // Sent times told since the last statement was handed over.
  int unstamped = 0;
  bool running = false;
  bool again = false;
};

SendClaims::SendClaims(qint64 sendingId)
  : mSending(sendingId), mRun(QUuid::createUuid().toString(QUuid::WithoutBraces)), mBeside(std::make_shared<Beside>())
{
  // The run is our own id, never outside input.
  mBeside->statement = QStringLiteral("select f_emailsendings_claims_stamp('%1'::uuid)").arg(mRun);
}

void SendClaims::stampBeside(const std::shared_ptr<Beside>& beside)
{
  if (beside->running) {
    beside->again = true;
    return;
  }
  // One statement, its own transaction: nothing to ask after a lost answer, since writing the
  // same times again changes nothing. A failure loses nothing either: the times stay on the claims
  // for the next statement or the run's end.
  beside->running = true;
  try {
    ReadBeside::Select({beside->statement}, nullptr, [beside](ReadBeside::Rows, std::exception_ptr) {
      beside->running = false;
      if (std::exchange(beside->again, false))
        stampBeside(beside);
    });
  } catch (const std::exception&) {
    beside->running = false;
  }
}

SendClaims::~SendClaims()
{
  // Whatever it claimed may have gone out: nothing is named unsent.
  if (!mEnded && !mClaimed.isEmpty())
    End({});
}

QString SendClaims::EndStatement()
{
  return QStringLiteral("select f_emailsendings_claim_end($1::uuid, $2::integer[], $3::text)");
}

QString SendClaims::ReasonText(const QString& reason)
{
  if (reason == kUnanswered)
    return QStringLiteral("Der Mailserver hat ihre Annahme nicht bestätigt.");
  if (reason == kUnrecorded)
    return QStringLiteral("Sie ging als Entwurf an das Mailprogramm, doch die Übergabe konnte nicht vermerkt werden.");
  if (reason == kCutOff)
    return QStringLiteral(
      "Ein Versand hatte sie zum Senden vorgemerkt und endete, ohne zu vermerken, ob sie hinausging (ein Programm "
      "wurde beendet oder verlor die Verbindung zur Datenbank).");
  return QStringLiteral("Es ist nicht vermerkt, ob sie hinausging.");
}

QString SendClaims::IdArray(const QList<qint64>& ids)
{
  QStringList texts;
  texts.reserve(ids.size());
  for (qint64 id : ids)
    texts << QString::number(id);
  return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QHash<qint64, SendClaims::State> SendClaims::Claim(const QList<qint64>& contacts, const QSet<qint64>& again,
                                                   const Settlement& settled)
{
  QHash<qint64, State> states;
  QList<qint64> plain;
  QList<qint64> repeated;
  for (qint64 id : contacts) {
    (again.contains(id) ? repeated : plain) << id;
    states.insert(id, State::Gone);
  }
  if (contacts.isEmpty() && settled.isEmpty())
    return states;
  QList<qint64> sent;
  sent.reserve(settled.sent.size());
  for (const auto& [id, at] : settled.sent)
    sent << id;
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  const PgResultPtr rows = connection->sqlSelect(
    kClaim, {QString::number(mSending), mRun, IdArray(plain), IdArray(repeated), IdArray(sent), timeArray(settled.sent),
             IdArray(settled.unsent + settled.returned), IdArray(settled.unanswered)});
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    const qint64 id = QByteArray(PQgetvalue(rows.get(), row, 0)).toLongLong();
    const State state = stateOf(QByteArray(PQgetvalue(rows.get(), row, 1)));
    states.insert(id, state);
    if (state == State::Mine)
      mClaimed.insert(id);
  }
  // A send that claims a record at a time (a slow server, a mail that waits long, claims given
  // back) hands its times on at once; a fast one gathers a few claims' worth first, which costs
  // the server less than a statement each.
  mBeside->unstamped += int(settled.sent.size());
  if (!mEnded && mBeside->unstamped > 0 && (contacts.size() <= 1 || mBeside->unstamped >= kStampedTogether)) {
    mBeside->unstamped = 0;
    stampBeside(mBeside);
  }
  return states;
}

void SendClaims::End(const QList<qint64>& unsent, const QString& reason)
{
  if (mEnded)
    return;
  mEnded = true;
  if (mClaimed.isEmpty())
    return;
  QList<qint64> claimedUnsent;
  for (qint64 id : unsent)
    if (mClaimed.contains(id))
      claimedUnsent << id;
  DeliveryStamps::instance().EndClaims({mRun, claimedUnsent, reason});
}
