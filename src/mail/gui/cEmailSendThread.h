#pragma once

#include "foundation/IF_Abortable.h"
#include "foundation/Task.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"
#include "mail/SendClaims.h"
#include "mail/SkippedRecipients.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class ClaimWindow;
class IF_MimeMessages;
class OrderedClaims;
class cContact;
class cContactPartner;
class RecipientFeed;
class cContactPartnerSelection;
class cSMTPServer;
class winEmailTemplate;

// Sends a mass e-mail, or a test mail, to one recipient after the other over SMTP, in the
// background.
//
// What every message shares is taken on the main thread when the thread is made: the template
// window's values, the attachments' and pictures' contents, the server and its account. Each
// recipient's body is made on the main thread a few recipients ahead of the worker (RecipientFeed),
// so a long mailing neither holds all bodies nor stalls the windows. The worker builds and sends;
// after each recipient it queues an event, and the main thread marks the recipient's row, stamps
// its delivery record as sent and moves the progress sheet on. When the run ends, however it ends,
// the sheet closes and the outcome is shown attached to the window.
//
// When the server itself fails (it cannot be reached, breaks the connection, stops answering),
// the worker waits and the user is asked whether to try again or to stop: a mailing never fails
// its remaining recipients one by one for an outage. A delivery record that cannot be stamped
// stops the send; its stamp is kept and written once the database is back (DeliveryStamps).
//
// A mass e-mail mails a recipient only once the server has given it the recipient's delivery
// record (SendClaims), claimed as its mail is about to go onto the connection (ClaimWindow: the
// worker asks, the main thread claims): a recipient whom another send is mailing, who got the mail
// meanwhile or whose mail may have arrived is skipped, its row says why and so does the outcome.
// A delivered recipient's row reads "versendet" at once; its record gets its sent time on the
// server with the next claims (or the run's end), in one statement with them. When the run ends,
// it names what it did not mail; what went out without an answer stays uncertain on the server,
// so that no later send mails it again unasked.
//
// Abort is cooperative: the transfer under way is cancelled, its recipient reported as failed,
// and no further recipient is started. While the user is asked whether to abort, the worker holds
// before its next recipient, as it does for the server's question, and goes on once the question
// ends without an abort.
class cEmailSendThread : public Task, public IF_Abortable
{
  Q_OBJECT

public:
  // Event codes besides libcurl's: no message was built; the transfer could not be set up.
  static constexpr int kNoMessage = MassMailSender::kNoMessage;
  static constexpr int kSetupFailed = MassMailSender::kSetupFailed;

  // Raises RuntimeException (the user has not been told) when the attachments or pictures cannot
  // be read or the mail library is missing; no thread exists then.
  cEmailSendThread(winEmailTemplate* window, std::shared_ptr<cSMTPServer> server,
                   const std::shared_ptr<cContactPartnerSelection>& recipients, bool isTestMail);
  ~cEmailSendThread() override;

  void Abort() override;
  void AbortQuestionStands(bool standing) override;

  QString getSummaryString() const;
  int SuccessCount() const { return mSuccessCount; }
  int FailureCount() const { return mFailureCount; }
  int RecipientCount() const;
  bool IsTestMail() const { return mIsTestMail; }
  // The run has ended and its outcome was shown.
  bool IsDone() const { return mDone; }
  // Connections the run opened to the server (once it has ended).
  int ConnectionsOpened() const { return mConnectionsOpened; }
  // Seconds a silent server is waited for (connect, an answer, no data moving); 30 by default.
  static void setStalledSeconds(int seconds);
  // What the runs build their messages with; none (the default) is the mime plugin. For a run
  // whose messages fail in ways the plugin's never do.
  static void setMessageBuilder(IF_MimeMessages* builder);

  const PersonalMessage::Mailing& Mailing() const { return mMailing; }

  // "host:port" of the server, as the user's messages name it.
  QString ServerName() const;
  // What the server's failure was, in a line for the user.
  QString ServerFailureText(const MassMailSender::Outcome& outcome) const;

signals:
  // After the outcome was shown (tests wait for it).
  void done();
  // The worker holds before its next recipient while the abort question stands, its claims not
  // begun given back (tests wait for it).
  void held();

protected:
  void Run() override;
  void OnUpdateUI(const QVariantMap& values) override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  void end(const QString& outcome);
  // The closing text: the summary, then what stopped the run and what is not recorded yet.
  QString outcomeText(const QString& lead) const;
  // Worker: the user's answer after a failure of the server.
  MassMailSender::Decision askAfterServerFailure(std::size_t index, const PersonalMessage::Recipient& recipient,
                                                 const MassMailSender::Outcome& outcome);
  // Main thread: the question itself.
  void askServerQuestion(const QVariantMap& values);
  // Worker, before a recipient: waits while the abort question stands.
  void holdWhileAbortIsAsked();
  // Main thread: marks and stamps one recipient's row.
  void takeRecipientEvent(const QVariantMap& values);
  // Main thread: the recipient at a position of the set; none when it is skipped.
  std::optional<PersonalMessage::Recipient> makeRecipient(qint64 index);
  // Main thread, asked by the worker: claims the delivery records of count more positions, at
  // least up to the record needed (0: none), with what the worker settled since. When the server
  // cannot be asked the send stops.
  void claimFor(int count, qint64 needed, const SendClaims::Settlement& settled);
  // Main thread: the sent times the server took; those it could not take, kept for later
  // (DeliveryStamps) and named, the first time with the send's stop.
  void confirmStamps(const SendClaims::Settlement& settled);
  void keepStamps(const SendClaims::Settlement& settled, const QString& why);
  // The delivery record kept in the recipient's row; 0 for none.
  qint64 deliveryIdOf(cContactPartner& partner) const;
  // Main thread: a recipient not mailed because of its record's state.
  void skip(cContactPartner& partner, SendClaims::State state);
  // Main thread, once the worker has ended: the claims end, naming what was not mailed.
  void endClaims();
  // The recipients a send skipped, in the outcome.
  QString skippedText() const;
  // Recipients left to this send: all but the skipped ones.
  int RecipientsToSend() const { return RecipientCount() - mSkipped.Count(); }

  QPointer<winEmailTemplate> mWindow;
  IF_MimeMessages* mMime = nullptr;
  PersonalMessage::Mailing mMailing;
  std::shared_ptr<cContactPartnerSelection> mRecipientSet;
  // The body with the pictures' content ids, rendered for each recipient.
  QString mHtml;
  std::unique_ptr<RecipientFeed> mFeed;
  MassMailSender::Server mServer;
  bool mIsTestMail = false;

  // Written by the worker; read on the main thread once it has ended.
  int mSuccessCount = 0;
  int mFailureCount = 0;
  int mConnectionsOpened = 0;
  bool mNeedsToBeAborted = false;
  QString mLastError;
  // The last failure of the server itself, in a line for the user.
  QString mServerFailure;
  bool mStoppedAfterServerFailure = false;
  std::atomic<bool> mAbortRequested = false;
  // No further recipient is started; the transfer under way ends as it ends.
  std::atomic<bool> mStopRequested = false;

  // The worker waits here for the user's answer after a failure of the server, and while the
  // abort question stands.
  std::mutex mAnswerMutex;
  std::condition_variable mAnswerReady;
  std::optional<MassMailSender::Decision> mAnswer;
  bool mAbortAsked = false;

  // The records mailed and those whose mail went out without an answer, by the worker.
  std::mutex mOutcomeMutex;
  QSet<qint64> mMailed;
  QSet<qint64> mInDoubt;

  // Main thread.
  bool mStampFailed = false;
  QStringList mUnstamped;
  bool mDone = false;
  // Delivered recipients whose sent time the server has not taken yet, by their records.
  struct Delivered
  {
    std::shared_ptr<cContact> contact;
    QString name;
  };
  QHash<qint64, Delivered> mUnconfirmed;
  // The claims of a mass e-mail (none for a test mail), the worker's view of them and their order,
  // the records the user chose to mail again, how far recipients were made, and the states of
  // records claimed before they were made.
  std::unique_ptr<SendClaims> mClaims;
  std::unique_ptr<ClaimWindow> mClaimWindow;
  std::unique_ptr<OrderedClaims> mOrder;
  QSet<qint64> mAgain;
  qint64 mMadeUpTo = 0;
  QHash<qint64, SendClaims::State> mClaimStates;
  QString mClaimFailure;
  SkippedRecipients mSkipped{SkippedRecipients::Road::MailServer};
};
