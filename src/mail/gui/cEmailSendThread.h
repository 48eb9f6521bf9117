#pragma once

#include "foundation/IF_Abortable.h"
#include "foundation/Task.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class IF_MimeMessages;
class cContactPartnerSelection;
class cSMTPServer;
class winEmailTemplate;

// Sends a mass e-mail, or a test mail, one SMTP transfer per recipient, in the background.
//
// Everything the messages need is taken on the main thread when the thread is made: the
// template window's values, each recipient's rendered body and address, the attachments' and
// pictures' contents, the server and its account. The worker then only builds and sends; after
// each recipient it queues an event, and the main thread marks the recipient's row, stamps its
// delivery record as sent and moves the progress sheet on. When the run ends, however it ends,
// the sheet closes and the outcome is shown attached to the window.
//
// Abort is cooperative: the transfer under way is cancelled, its recipient reported as failed,
// and no further recipient is started.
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

  QString getSummaryString() const;
  int SuccessCount() const { return mSuccessCount; }
  int FailureCount() const { return mFailureCount; }
  int RecipientCount() const { return int(mRecipients.size()); }
  bool IsTestMail() const { return mIsTestMail; }
  // The run has ended and its outcome was shown.
  bool IsDone() const { return mDone; }
  // Seconds a silent server is waited for (connect and no data moving); 30 by default.
  static void setStalledSeconds(int seconds);

  const PersonalMessage::Mailing& Mailing() const { return mMailing; }

signals:
  // After the outcome was shown (tests wait for it).
  void done();

protected:
  void Run() override;
  void OnUpdateUI(const QVariantMap& values) override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  void end(const QString& outcome);

  QPointer<winEmailTemplate> mWindow;
  IF_MimeMessages* mMime = nullptr;
  PersonalMessage::Mailing mMailing;
  std::vector<PersonalMessage::Recipient> mRecipients;
  QString mHost;
  int mPort = 25;
  bool mEncrypted = false;
  QString mUserName;
  QString mPassword;
  bool mIsTestMail = false;
  int mStalledSeconds = 30;

  // Written by the worker; read on the main thread once it has ended.
  int mSuccessCount = 0;
  int mFailureCount = 0;
  bool mNeedsToBeAborted = false;
  QString mLastError;
  std::atomic<bool> mAbortRequested = false;
  bool mStampFailed = false;
  bool mDone = false;
};
