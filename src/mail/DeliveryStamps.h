#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

// Sent times of delivery records that could not be stored when their mail went out (the database
// was gone, or its answer was lost): the mail has gone, so its record must say so, or the next send
// "only to the others" mails that recipient again. They are kept, in memory and in a file of the
// user's, and written as soon as the database takes them: in the background every few seconds on a
// connection of their own, at the next send, and after the next login of a later run. A record that
// has a sent time meanwhile keeps it.
class DeliveryStamps : public QObject
{
  Q_OBJECT

public:
  struct Stamp
  {
    qint64 contactId = 0;
    QDateTime sentAt;
    // For the user's messages; not kept between runs.
    QString recipientName;
  };

  static DeliveryStamps& instance();

  // Main thread. Keeps the stamp for the database the user connection is on and starts retrying.
  void Keep(const Stamp& stamp);
  bool IsPending(qint64 contactId) const;
  QList<Stamp> Pending() const;
  // Main thread: writes the kept stamps now through the user connection; true when none is left.
  // Never raises.
  bool WriteNow();
  // After a login: takes up what an earlier run kept for this database.
  void Resume();
  // How often the background retries (5 s by default; tests shorten it).
  void setRetryMilliseconds(int milliseconds);
  // Forgets everything, the file too unless keepFile (tests: a later run).
  void Clear(bool keepFile = false);

  ~DeliveryStamps() override;

signals:
  // Stamps that were written, by their delivery records' ids.
  void written(const QList<qint64>& contactIds);

private:
  DeliveryStamps();
  void retry();
  void takeWritten(const QList<qint64>& ids);
  void save() const;
  QString file() const;
  static QString databaseKey();

  mutable std::mutex mMutex;
  QList<Stamp> mPending;
  // The database the kept stamps belong to.
  QString mDatabase;
  QTimer mRetry;
  std::thread mWorker;
  std::atomic<bool> mWorking = false;
};
