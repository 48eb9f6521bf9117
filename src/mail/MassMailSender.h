#pragma once

#include "mail/PersonalMessage.h"

#include <QString>

#include <functional>
#include <vector>

class IF_MimeMessages;

// The sending worker's loop: for each recipient in order one message and one SMTP transfer of
// its own. Needs no record and no database, so it runs on any thread. The next recipient's
// message is built while the current transfer waits for the server; at most two exist at once.
class MassMailSender
{
public:
  struct Server
  {
    QString host;
    int port = 25;
    bool encrypted = false;
    QString userName;
    QString password;
    int stalledSeconds = 30;
  };

  struct Outcome
  {
    // 0: the server took it; kNoMessage, kSetupFailed or libcurl's code otherwise.
    int code = 0;
    QString text;
  };
  static constexpr int kNoMessage = -2;
  static constexpr int kSetupFailed = -13;

  MassMailSender(IF_MimeMessages& mime, const PersonalMessage::Mailing& mailing, const Server& server);

  // Reports every recipient that was started, in order; cancelled, asked before each recipient
  // and while a transfer runs, ends the run (the transfer under way is reported as failed).
  void SendAll(const std::vector<PersonalMessage::Recipient>& recipients, const std::function<bool()>& cancelled,
               const std::function<void(std::size_t index, const Outcome& outcome)>& report);

private:
  // The message, or the outcome that stands for it when none can be built.
  struct Built
  {
    QByteArray message;
    Outcome refusal;
  };
  Built build(const PersonalMessage::Recipient& recipient) const;

  IF_MimeMessages& mMime;
  const PersonalMessage::Mailing& mMailing;
  Server mServer;
};
