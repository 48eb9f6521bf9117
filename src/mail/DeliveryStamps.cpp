#include "mail/DeliveryStamps.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A record that got its time meanwhile (a retry whose first answer was lost) keeps it.
const QString kStamp = QStringLiteral(
  "update contacts set datetimesentonat = $2::timestamp where id = $1::integer and datetimesentonat is null");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

QStringList parametersOf(const DeliveryStamps::Stamp& stamp)
{
  return {QString::number(stamp.contactId), stamp.sentAt.toString(kTimeFormat)};
}

// Writes as many as the connection takes, in order; stops at the first failure.
QList<qint64> writeAll(cPGDatabase& connection, const QList<DeliveryStamps::Stamp>& stamps)
{
  QList<qint64> written;
  try {
    for (const DeliveryStamps::Stamp& stamp : stamps) {
      connection.sqlExecute(kStamp, parametersOf(stamp));
      written << stamp.contactId;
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
  if (mWorker.joinable())
    mWorker.join();
}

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

void DeliveryStamps::Keep(const Stamp& stamp)
{
  {
    std::lock_guard lock(mMutex);
    const QString database = databaseKey();
    if (mDatabase != database) {
      mDatabase = database;
      mPending.clear();
    }
    for (const Stamp& kept : std::as_const(mPending))
      if (kept.contactId == stamp.contactId)
        return;
    mPending << stamp;
  }
  save();
  mRetry.start();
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
  if (stamps.isEmpty())
    return true;
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  if (!connection)
    return false;
  takeWritten(writeAll(*connection, stamps));
  return Pending().isEmpty();
}

void DeliveryStamps::retry()
{
  const QList<Stamp> stamps = Pending();
  if (stamps.isEmpty()) {
    mRetry.stop();
    return;
  }
  if (mWorking)
    return;
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(false, false);
  if (!user)
    return;
  if (mWorker.joinable())
    mWorker.join();
  // A connection of its own: a server that does not answer holds up no window.
  std::shared_ptr<cPGDatabase> session = user->SessionOfItsOwn();
  mWorking = true;
  mWorker = std::thread([this, session, stamps] {
    QList<qint64> written;
    try {
      session->connect();
      written = writeAll(*session, stamps);
      session->Close();
    } catch (const std::exception&) {
    }
    QMetaObject::invokeMethod(
      this,
      [this, written] {
        mWorking = false;
        takeWritten(written);
      },
      Qt::QueuedConnection);
  });
}

void DeliveryStamps::takeWritten(const QList<qint64>& ids)
{
  if (ids.isEmpty())
    return;
  {
    std::lock_guard lock(mMutex);
    mPending.removeIf([&ids](const Stamp& stamp) { return ids.contains(stamp.contactId); });
    if (mPending.isEmpty())
      mRetry.stop();
  }
  save();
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
    if (mDatabase != database) {
      mDatabase = database;
      mPending.clear();
    }
    for (const QByteArray& line : in.readAll().split('\n')) {
      const QList<QByteArray> fields = line.split('\t');
      if (fields.size() != 3 || QString::fromUtf8(fields[0]) != database)
        continue;
      Stamp stamp;
      stamp.contactId = fields[1].toLongLong();
      stamp.sentAt = QDateTime::fromString(QString::fromUtf8(fields[2]), kTimeFormat);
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
  if (!Pending().isEmpty())
    mRetry.start();
}

void DeliveryStamps::save() const
{
  // The stamps of other databases stay in the file.
  QByteArray kept;
  const QString path = file();
  QString database;
  QList<Stamp> pending;
  {
    std::lock_guard lock(mMutex);
    database = mDatabase;
    pending = mPending;
  }
  {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
      for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith(database.toUtf8() + '\t'))
          kept += line + '\n';
  }
  for (const Stamp& stamp : pending)
    kept += database.toUtf8() + '\t' + QByteArray::number(stamp.contactId) + '\t' +
            stamp.sentAt.toString(kTimeFormat).toUtf8() + '\n';
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return;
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
    mDatabase.clear();
  }
  mRetry.stop();
  if (!keepFile)
    QFile::remove(file());
}
