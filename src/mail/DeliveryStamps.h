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
//
// The ends of sends whose claims on delivery records the database did not take (SendClaims) are
// kept the same way and written after the stamps, so that what a send did not mail is free again
// and what it mailed without a stamp is never taken for unsent.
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

  // The end of a send's claims: its run, the records it claimed and did not mail, and why the
  // others it claimed without a stamp are uncertain (SendClaims::kUnanswered or kUnrecorded).
  struct ClaimEnd
  {
    QString run;
    QList<qint64> unsent;
    QString reason;
  };

  static DeliveryStamps& instance();

  // Main thread. Keeps the stamp for the database the user connection is on and starts retrying.
  void Keep(const Stamp& stamp);
  bool IsPending(qint64 contactId) const;
  QList<Stamp> Pending() const;
  // Main thread. Ends the claims now through the user connection; while stamps are kept, or when
  // that fails, keeps the end (after the stamps) and retries it in the background.
  void EndClaims(const ClaimEnd& end);
  QList<ClaimEnd> PendingClaimEnds() const;
  // Main thread: writes the kept stamps, then the kept claim ends, now through the user
  // connection; true when none is left. Never raises.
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
  void takeWritten(const QList<qint64>& ids, const QStringList& endedRuns);
  // Keeps the stamps and ends for this database, forgetting those of another one.
  void keepFor(const QString& database);
  void save() const;
  QString file() const;
  static QString databaseKey();

  mutable std::mutex mMutex;
  QList<Stamp> mPending;
  QList<ClaimEnd> mEnds;
  // The database the kept stamps belong to.
  QString mDatabase;
  QTimer mRetry;
  std::thread mWorker;
  std::atomic<bool> mWorking = false;
};
