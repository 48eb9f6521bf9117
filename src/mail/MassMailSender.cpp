#include "mail/MassMailSender.h"

#include "foundation/IF_MimeMessages.h"
#include "mail/SmtpTransfer.h"

#include <future>

MassMailSender::MassMailSender(IF_MimeMessages& mime, const PersonalMessage::Mailing& mailing, const Server& server)
  : mMime(mime), mMailing(mailing), mServer(server)
{}

MassMailSender::Built MassMailSender::build(const PersonalMessage::Recipient& recipient) const
{
  Built built;
  try {
    if (!recipient.addressValid) {
      built.refusal = {kNoMessage, PersonalMessage::RecipientRefusedText(recipient.address, recipient.name)};
      return built;
    }
    built.message = mMime.Build(PersonalMessage::Parts(mMailing, recipient));
    if (built.message.isEmpty())
      built.refusal = {kSetupFailed, QStringLiteral("setup failed")};
  } catch (const std::exception& e) {
    // One recipient's failure is that recipient's; the others are still sent to.
    built.refusal = {kSetupFailed, QString::fromUtf8(e.what())};
  }
  return built;
}

void MassMailSender::SendAll(const std::vector<PersonalMessage::Recipient>& recipients,
                             const std::function<bool()>& cancelled,
                             const std::function<void(std::size_t, const Outcome&)>& report)
{
  if (recipients.empty())
    return;
  Built current = build(recipients.front());
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    if (cancelled && cancelled())
      return;
    std::future<Built> next;
    if (i + 1 < recipients.size())
      next = std::async(std::launch::async, [this, &recipients, i] { return build(recipients[i + 1]); });
    Outcome outcome = current.refusal;
    if (!current.message.isEmpty()) {
      try {
        SmtpTransfer::Request request;
        request.host = mServer.host;
        request.port = mServer.port;
        request.encrypted = mServer.encrypted;
        request.implicitTls = SmtpTransfer::ImplicitTls(mServer.port, mServer.encrypted);
        request.userName = mServer.userName;
        request.password = mServer.password;
        request.fromAddress = mMailing.fromAddress;
        request.toAddress = recipients[i].address;
        request.message = current.message;
        request.stalledSeconds = mServer.stalledSeconds;
        request.cancelled = cancelled;
        const SmtpTransfer::Result result = SmtpTransfer::Send(request);
        outcome = {result.code, result.errorText};
      } catch (const std::exception& e) {
        outcome = {kSetupFailed, QString::fromUtf8(e.what())};
      }
    }
    report(i, outcome);
    if (next.valid())
      current = next.get();
  }
}
