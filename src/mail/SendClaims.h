#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <memory>

// One send's claims on the delivery records of its mailing, held on the server (table
// contacts_sendclaims): a recipient is mailed, or its draft handed to the mail program, only once
// its record is claimed for this send, and a record another send holds, or that was sent, handed
// over or may have been sent meanwhile, is skipped. So two clients, or two windows of one, sending
// the same mailing at once mail each recipient once, whichever road each takes.
// Main thread; the statements go over the user connection, whose session the claims are bound to.
class SendClaims
{
public:
  enum class State {
    Mine,        // claimed for this send: to be mailed
    Busy,        // another send is mailing it now
    Sent,        // it has its sent time
    Uncertain,   // its mail may have arrived (also when the send that had claimed it ended unseen)
    HandedOver,  // its draft went to a mail program
    Gone,        // no such record of the mailing any more
  };

  // What a send learnt of records it held since it last claimed, told with its next claims, whose
  // claims then end: so the server holds no more of a send than it has in hand and is about to
  // send, and a mail the server took is on the server before many more go out.
  struct Settlement
  {
    // Their mail was taken by the mail server, then.
    QList<std::pair<qint64, QDateTime>> sent;
    // Not mailed: refused or not made.
    QList<qint64> unsent;
    // Given back before their mail began, to be claimed again in their turn.
    QList<qint64> returned;
    // Their mail went out without the server's answer: uncertain.
    QList<qint64> unanswered;

    qsizetype size() const { return sent.size() + unsent.size() + returned.size() + unanswered.size(); }
    bool isEmpty() const { return size() == 0; }
  };

  explicit SendClaims(qint64 sendingId);
  // A run that was never ended ends here, every record it claimed counting as mailed.
  ~SendClaims();
  SendClaims(const SendClaims&) = delete;
  SendClaims& operator=(const SendClaims&) = delete;

  // Settles what the run held (settled), then claims the records; again names those the user chose
  // to mail again although they were sent or uncertain when asked. Raises DatabaseException (or
  // another) when the server cannot be asked; nothing is then to be mailed, and nothing of the
  // settlement is written. The sent times told stay on the claims, a small write, and reach the
  // delivery records beside the send on the connection's query thread (one statement at a time,
  // carrying all that came meanwhile), so that a send at many mails a second waits for no more
  // than its claims; the run's end writes what is left.
  QHash<qint64, State> Claim(const QList<qint64>& contacts, const QSet<qint64>& again, const Settlement& settled = {});
  // Ends the run: unsent names the claimed records the send knows it did not mail (or whose
  // hand-over is recorded); every other one it claimed and that has no sent time becomes
  // uncertain, for the reason given (kUnanswered or kUnrecorded). Never raises: what the server
  // cannot take now is kept and written when it can (DeliveryStamps). Once only.
  void End(const QList<qint64>& unsent, const QString& reason = kUnanswered);

  // Why a record is uncertain, as the server keeps it (contacts.deliveryuncertainreason): its mail
  // went out without the server's answer; its draft went to the mail program without the
  // hand-over being recorded; the send that held it ended without telling what it did.
  static inline const QString kUnanswered = QStringLiteral("unanswered");
  static inline const QString kUnrecorded = QStringLiteral("unrecorded");
  static inline const QString kCutOff = QStringLiteral("cutoff");
  // The reason in a sentence for the user; one for an unknown or missing reason.
  static QString ReasonText(const QString& reason);

  // The run's id, as the server keeps it.
  QString Run() const { return mRun; }
  // Records claimed for this run so far.
  const QSet<qint64>& Claimed() const { return mClaimed; }

  // A sent time as the server takes it: local time, to the millisecond.
  static inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
  static QString TimeText(const QDateTime& at) { return at.toLocalTime().toString(kTimeFormat); }

  // Sent times told with several mails a claim that the query thread writes together.
  static constexpr int kStampedTogether = 32;

  // The statement that ends a run (for DeliveryStamps, which writes kept ends).
  static QString EndStatement();
  static QString IdArray(const QList<qint64>& ids);

private:
  struct Beside;
  // Hands the sent times on the run's claims to the query thread, unless a statement of it runs.
  static void stampBeside(const std::shared_ptr<Beside>& beside);

  qint64 mSending = 0;
  QString mRun;
  QSet<qint64> mClaimed;
  bool mEnded = false;
  std::shared_ptr<Beside> mBeside;
};

Q_DECLARE_METATYPE(SendClaims::Settlement)
