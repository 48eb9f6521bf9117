#pragma once

#include "mail/PersonalMessage.h"
#include "mail/SmtpTransfer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class IF_MimeMessages;

// The sending worker's loop: for each recipient in order one message and one SMTP transfer, all
// over one connection to the server as long as it holds. Needs no record and no database, so it
// runs on any thread. The messages are built by a few threads of the run (up to four) a few
// recipients ahead of the transfer under way (twelve at most), so that the transfers need not wait
// for them.
class MassMailSender
{
public:
  using Server = SmtpTransfer::Server;

  struct Outcome
  {
    // 0: the server took it; kNoMessage, kSetupFailed or libcurl's code otherwise.
    int code = 0;
    // In German; shortText in a few words for a list cell.
    QString text;
    QString shortText;
    // The server's last answer, when it gave one.
    QString serverReply;
    // The server itself could not be reached or used: the same would happen to every recipient.
    bool serverFailed = false;
    // The message went out whole but the server's answer never came: it may have arrived.
    bool inDoubt = false;
  };
  static constexpr int kNoMessage = -2;
  static constexpr int kSetupFailed = -13;

  enum class Decision { Retry, Stop };

  struct Run
  {
    // The next recipient, waited for; none after the last. Once cancelled answers true, or the
    // run was told to stop, it must answer at once.
    std::function<std::optional<PersonalMessage::Recipient>()> next;
    // Asked before each recipient and while a transfer runs; true ends the run (the transfer
    // under way is reported as failed).
    std::function<bool()> cancelled;
    // Asked before each recipient only: true ends the run once the transfer under way is done.
    std::function<bool()> stopping;
    // Called now and then while a transfer waits for the server.
    std::function<void()> waiting;
    // Asked right before a recipient's message goes onto the connection (or its refusal is
    // reported), and again before it is tried once more after a failure of the server: false
    // leaves it out, unreported and uncounted. None: every recipient goes.
    std::function<bool(const PersonalMessage::Recipient& recipient)> admit;
    // Every recipient that was started, in order, with its zero-based position among them.
    std::function<void(std::size_t index, const PersonalMessage::Recipient& recipient, const Outcome& outcome)> report;
    // After a failure of the server: send to the recipient again, or end the run (the recipient
    // is reported with the failure). None: the failure is the recipient's and the run goes on.
    // A recipient whose mail may have arrived is not sent again: it is reported, and the run goes
    // on with the next one (nobody is asked when there is none).
    std::function<Decision(std::size_t index, const PersonalMessage::Recipient& recipient, const Outcome& outcome)>
      serverFailed;
  };

  MassMailSender(IF_MimeMessages& mime, const PersonalMessage::Mailing& mailing, const Server& server);

  void SendAll(const Run& run);
  // The recipients of a list, each failure the recipient's own.
  void SendAll(const std::vector<PersonalMessage::Recipient>& recipients, const std::function<bool()>& cancelled,
               const std::function<void(std::size_t index, const Outcome& outcome)>& report);

  // Connections to the server opened so far.
  int ConnectionsOpened() const { return mTransfer.ConnectionsOpened(); }

  // Sets the message's Date header to when (added when it has none): a message is dated when it
  // goes out, not when it was built ahead of its turn or before a pause for the user's answer.
  static void StampDate(QByteArray& message, const QDateTime& when);

private:
  class Pipeline;
  // The recipient with its message, or the outcome that stands for it when none can be built.
  struct Built
  {
    PersonalMessage::Recipient recipient;
    QByteArray message;
    Outcome refusal;
  };
  Built build(PersonalMessage::Recipient recipient) const;
  Outcome send(Built& built, const std::function<bool()>& cancelled);

  IF_MimeMessages& mMime;
  const PersonalMessage::Mailing& mMailing;
  SmtpTransfer mTransfer;
  // The Date header of the second mDateSecond (seconds since the epoch), for the messages sent in it.
  qint64 mDateSecond = -1;
  QByteArray mDateHeader;
};
