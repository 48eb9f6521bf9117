/*
 * Holds sent times and claim ends in two lists under mMutex, mirrors them into a tab-separated
 * file, and writes them to the database either at once on the calling thread (WriteNow) or from a
 * worker thread (retry). Both roads copy the lists under the lock, run writeAll on the copies
 * without it, and pass what got through to takeWritten, which removes those entries, saves again
 * and emits written. Resume refills the lists from the file. The mutex is not recursive, so it is
 * released before save, Pending or WriteNow, which lock it themselves.
 */
#include "mail/DeliveryStamps.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "mail/SendClaims.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A record that got its time meanwhile (a retry whose first answer was lost) keeps it.
const QString kStamp = QStringLiteral(
  "update contacts set datetimesentonat = $2::timestamp where id = $1::integer and datetimesentonat is null");

QStringList parametersOf(const DeliveryStamps::Stamp& stamp)
{
  return {QString::number(stamp.contactId), SendClaims::TimeText(stamp.sentAt)};
}

// A kept claim end in the file: after the database, this word, the run, the unsent ids and the
// reason (missing in a file of an earlier version: a send by the mail server).
const QByteArray kClaimEnd = "claim-end";

// What writeAll got through before a failure, so that the caller drops these entries and keeps the
// rest.
struct Written
{
  QList<qint64> stamps;
  QStringList ends;
};

// Writes as many as the connection takes, in order, the stamps first (a send's end makes what it
// claimed and did not stamp uncertain); stops at the first failure.
Written writeAll(cPGDatabase& connection, const QList<DeliveryStamps::Stamp>& stamps,
                 const QList<DeliveryStamps::ClaimEnd>& ends)
{
  Written written;
  try {
    for (const DeliveryStamps::Stamp& stamp : stamps) {
      connection.sqlExecute(kStamp, parametersOf(stamp));
      // Noted only after the statement returned. If the second of the stamps 7, 8 and 9 raises,
      // the result is 7 alone and no end is tried.
      written.stamps << stamp.contactId;
    }
    for (const DeliveryStamps::ClaimEnd& end : ends) {
      connection.sqlSelect(SendClaims::EndStatement(), {end.run, SendClaims::IdArray(end.unsent),
                                                        end.reason.isEmpty() ? SendClaims::kUnanswered : end.reason});
      written.ends << end.run;
    }
  } catch (const std::exception&) {
    // Kept for the next try.
  }
  return written;
}

}  // namespace

DeliveryStamps& DeliveryStamps::instance()
{
  static DeliveryStamps stamps;
  return stamps;
}

DeliveryStamps::DeliveryStamps()
{
  // In milliseconds, so a try every five seconds while the timer runs.
  mRetry.setInterval(5000);
  connect(&mRetry, &QTimer::timeout, this, &DeliveryStamps::retry);
  // What is still kept stays in the file for the next run.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      mRetry.stop();
      if (mWorker.joinable())
        mWorker.join();
    });
}

DeliveryStamps::~DeliveryStamps()
{
  // The worker's lambda uses this object, and destroying a std::thread that is still joinable
  // would end the program.
  if (mWorker.joinable())
    mWorker.join();
}

// The first field of each line in the file, such as localhost:5432/app/user1. The same database
// under another user counts as a different one.
QString DeliveryStamps::databaseKey()
{
  return DB::Host() + u':' + QString::number(DB::Port()) + u'/' + DB::DatabaseName() + u'/' + DB::UserName();
}

QString DeliveryStamps::file() const
{
  const QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  data.mkpath(QStringLiteral("relavo"));
  return data.filePath(QStringLiteral("relavo/delivery-stamps"));
}

void DeliveryStamps::setRetryMilliseconds(int milliseconds) { mRetry.setInterval(milliseconds); }

// The caller holds mMutex. Only memory is emptied here: save copies the lines of other databases
// over, so they are found again by a later Resume.
void DeliveryStamps::keepFor(const QString& database)
{
  if (mDatabase == database)
    return;
  mDatabase = database;
  mPending.clear();
  mEnds.clear();
}

void DeliveryStamps::Keep(const Stamp& stamp)
{
  {
    std::lock_guard lock(mMutex);
    keepFor(databaseKey());
    // A record already kept keeps its first time, and neither the file nor the timer is touched.
    for (const Stamp& kept : std::as_const(mPending))
      if (kept.contactId == stamp.contactId)
        return;
    mPending << stamp;
  }
  save();
  mRetry.start();
}

void DeliveryStamps::EndClaims(const ClaimEnd& end)
{
  bool stampsKept = false;
  {
    std::lock_guard lock(mMutex);
    keepFor(databaseKey());
    mEnds << end;
    stampsKept = !mPending.isEmpty();
  }
  // On file before the try, so that the end outlasts a process that stops during it; takeWritten
  // saves again without it once it is written.
  save();
  // Stamps kept means the database failed just now: the background tries, no window waits.
  if (stampsKept || !WriteNow())
    mRetry.start();
}

QList<DeliveryStamps::ClaimEnd> DeliveryStamps::PendingClaimEnds() const
{
  std::lock_guard lock(mMutex);
  return mEnds;
}

bool DeliveryStamps::IsPending(qint64 contactId) const
{
  std::lock_guard lock(mMutex);
  for (const Stamp& stamp : mPending)
    if (stamp.contactId == contactId)
      return true;
  return false;
}

QList<DeliveryStamps::Stamp> DeliveryStamps::Pending() const
{
  std::lock_guard lock(mMutex);
  return mPending;
}

bool DeliveryStamps::WriteNow()
{
  const QList<Stamp> stamps = Pending();
  const QList<ClaimEnd> ends = PendingClaimEnds();
  // Nothing kept counts as success, without asking for a connection.
  if (stamps.isEmpty() && ends.isEmpty())
    return true;
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  if (!connection)
    return false;
  const Written written = writeAll(*connection, stamps, ends);
  takeWritten(written.stamps, written.ends);
  // Asked anew, since takeWritten has removed what got through: with one of two stamps written the
  // answer is false.
  return Pending().isEmpty() && PendingClaimEnds().isEmpty();
}

void DeliveryStamps::retry()
{
  const QList<Stamp> stamps = Pending();
  const QList<ClaimEnd> ends = PendingClaimEnds();
  if (stamps.isEmpty() && ends.isEmpty()) {
    mRetry.stop();
    return;
  }
  // One worker at a time, so that two do not write the same entries. The flag falls in the queued
  // call below, when the worker's writing is over, which keeps the join short.
  if (mWorking)
    return;
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(false, false);
  if (!user)
    return;
  // A thread that has finished stays joinable, and assigning a new one over it would end the
  // program.
  if (mWorker.joinable())
    mWorker.join();
  // A connection of its own: a server that does not answer holds up no window.
  std::shared_ptr<cPGDatabase> session = user->SessionOfItsOwn();
  mWorking = true;
  // Session and lists are captured by value, so the worker writes without touching the members
  // that mMutex guards.
  mWorker = std::thread([this, session, stamps, ends] {
    Written written;
    try {
      session->connect();
      // Assigned before Close, so that an exception there does not lose what was written.
      written = writeAll(*session, stamps, ends);
      session->Close();
    } catch (const std::exception&) {
    }
    // Runs on this object's thread, where the timer has to be stopped. It is queued after a
    // failure too, as otherwise mWorking would stay set and no further try would start.
    QMetaObject::invokeMethod(
      this,
      [this, written] {
        mWorking = false;
        takeWritten(written.stamps, written.ends);
      },
      Qt::QueuedConnection);
  });
}

void DeliveryStamps::takeWritten(const QList<qint64>& ids, const QStringList& endedRuns)
{
  if (ids.isEmpty() && endedRuns.isEmpty())
    return;
  {
    std::lock_guard lock(mMutex);
    // Removed by id and not by clearing the list: a stamp kept while the writing ran stays.
    mPending.removeIf([&ids](const Stamp& stamp) { return ids.contains(stamp.contactId); });
    mEnds.removeIf([&endedRuns](const ClaimEnd& end) { return endedRuns.contains(end.run); });
    if (mPending.isEmpty() && mEnds.isEmpty())
      mRetry.stop();
  }
  save();
  // Emitted after the lock is released, so a slot may call Pending or IsPending.
  if (!ids.isEmpty())
    emit written(ids);
}

void DeliveryStamps::Resume()
{
  QFile in(file());
  if (!in.open(QIODevice::ReadOnly))
    return;
  const QString database = databaseKey();
  bool any = false;
  {
    std::lock_guard lock(mMutex);
    keepFor(database);
    for (const QByteArray& line : in.readAll().split('\n')) {
      const QList<QByteArray> fields = line.split('\t');
      // A claim end has four or five fields, a stamp three (database, id, time), so the two cannot
      // be mixed up.
      if ((fields.size() == 4 || fields.size() == 5) && fields[1] == kClaimEnd &&
          QString::fromUtf8(fields[0]) == database) {
        ClaimEnd end{QString::fromUtf8(fields[2]),
                     {},
                     fields.size() == 5 ? QString::fromUtf8(fields[4]) : SendClaims::kUnanswered};
        // An empty field splits into one empty piece, which reads as 0 and is left out.
        for (const QByteArray& id : fields[3].split(','))
          if (id.toLongLong() > 0)
            end.unsent << id.toLongLong();
        const bool known =
          std::any_of(mEnds.cbegin(), mEnds.cend(), [&end](const ClaimEnd& kept) { return kept.run == end.run; });
        if (!known && !end.run.isEmpty()) {
          mEnds << end;
          any = true;
        }
        continue;
      }
      if (fields.size() != 3 || QString::fromUtf8(fields[0]) != database)
        continue;
      Stamp stamp;
      stamp.contactId = fields[1].toLongLong();
      stamp.sentAt = QDateTime::fromString(QString::fromUtf8(fields[2]), SendClaims::kTimeFormat);
      // An id that is no number reads as 0, so damaged lines are skipped here.
      if (stamp.contactId <= 0 || !stamp.sentAt.isValid())
        continue;
      const bool known = std::any_of(mPending.cbegin(), mPending.cend(),
                                     [&stamp](const Stamp& kept) { return kept.contactId == stamp.contactId; });
      if (!known) {
        mPending << stamp;
        any = true;
      }
    }
  }
  if (any)
    WriteNow();
  if (!Pending().isEmpty() || !PendingClaimEnds().isEmpty())
    mRetry.start();
}

void DeliveryStamps::save() const
{
  // The stamps of other databases stay in the file.
  QByteArray kept;
  const QString path = file();
  QString database;
  QList<Stamp> pending;
  QList<ClaimEnd> ends;
  {
    std::lock_guard lock(mMutex);
    database = mDatabase;
    pending = mPending;
    ends = mEnds;
  }
  {
    QFile in(path);
    // This database's lines are dropped and written anew from memory. The tab in the comparison
    // keeps user1 from matching the lines of user10.
    if (in.open(QIODevice::ReadOnly))
      for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith(database.toUtf8() + '\t'))
          kept += line + '\n';
  }
  for (const Stamp& stamp : pending)
    kept += database.toUtf8() + '\t' + QByteArray::number(stamp.contactId) + '\t' +
            SendClaims::TimeText(stamp.sentAt).toUtf8() + '\n';
  for (const ClaimEnd& end : ends) {
    QByteArrayList ids;
    for (qint64 id : end.unsent)
      ids << QByteArray::number(id);
    kept += database.toUtf8() + '\t' + kClaimEnd + '\t' + end.run.toUtf8() + '\t' + ids.join(',') + '\t' +
            end.reason.toUtf8() + '\n';
  }
  // The content goes to a temporary file that replaces the old one at commit, so an interrupted
  // save leaves the old file whole.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return;
  // Restricted to the owner before any content goes in, and once more under the final name.
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(kept);
  if (out.commit())
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void DeliveryStamps::Clear(bool keepFile)
{
  {
    std::lock_guard lock(mMutex);
    mPending.clear();
    mEnds.clear();
    // Without a database name the next keepFor starts afresh.
    mDatabase.clear();
  }
  mRetry.stop();
  if (!keepFile)
    QFile::remove(file());
}
