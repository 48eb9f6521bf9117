#include "mail/MassMailSender.h"

#include "foundation/IF_MimeMessages.h"

#include <future>

MassMailSender::MassMailSender(IF_MimeMessages& mime, const PersonalMessage::Mailing& mailing, const Server& server)
  : mMime(mime), mMailing(mailing), mTransfer(server)
{}

MassMailSender::Built MassMailSender::build(PersonalMessage::Recipient recipient) const
{
  Built built;
  built.recipient = std::move(recipient);
  const PersonalMessage::Recipient& r = built.recipient;
  try {
    if (!r.preparationError.isEmpty()) {
      built.refusal = {kSetupFailed, r.preparationError};
      return built;
    }
    if (!r.addressValid) {
      built.refusal = {kNoMessage, PersonalMessage::RecipientRefusedText(r.address, r.name)};
      return built;
    }
    built.message = mMime.Build(PersonalMessage::Parts(mMailing, r));
    if (built.message.isEmpty())
      built.refusal = {kSetupFailed, QStringLiteral("setup failed")};
  } catch (const std::exception& e) {
    // One recipient's failure is that recipient's; the others are still sent to.
    built.refusal = {kSetupFailed, QString::fromUtf8(e.what())};
  }
  return built;
}

MassMailSender::Outcome MassMailSender::send(const Built& built, const std::function<bool()>& cancelled)
{
  try {
    const SmtpTransfer::Result result =
      mTransfer.Send(mMailing.fromAddress, built.recipient.address, built.message, cancelled);
    Outcome outcome{result.code, result.errorText, result.serverReply};
    outcome.serverFailed = !result.cancelled && result.failure == SmtpTransfer::Result::Failure::Server;
    outcome.inDoubt = result.inDoubt;
    return outcome;
  } catch (const std::exception& e) {
    return {kSetupFailed, QString::fromUtf8(e.what())};
  }
}

void MassMailSender::SendAll(const Run& run)
{
  const auto cancelled = [&run] { return run.cancelled && run.cancelled(); };
  const auto stopping = [&run, &cancelled] { return cancelled() || (run.stopping && run.stopping()); };
  const auto fetch = [this, &run]() -> std::optional<Built> {
    std::optional<PersonalMessage::Recipient> recipient = run.next();
    if (!recipient)
      return std::nullopt;
    return build(std::move(*recipient));
  };
  std::optional<Built> current = fetch();
  for (std::size_t index = 0; current; ++index) {
    if (stopping())
      return;
    std::future<std::optional<Built>> following = std::async(std::launch::async, fetch);
    Outcome outcome;
    bool stop = false;
    for (;;) {
      outcome = current->message.isEmpty() ? current->refusal : send(*current, run.cancelled);
      if (!outcome.serverFailed || !run.serverFailed || stopping())
        break;
      if (run.serverFailed(index, current->recipient, outcome) == Decision::Stop) {
        stop = true;
        break;
      }
      // What may have arrived is not sent twice.
      if (outcome.inDoubt || stopping())
        break;
    }
    run.report(index, current->recipient, outcome);
    if (stop)
      return;
    current = following.get();
  }
}

void MassMailSender::SendAll(const std::vector<PersonalMessage::Recipient>& recipients,
                             const std::function<bool()>& cancelled,
                             const std::function<void(std::size_t, const Outcome&)>& report)
{
  std::size_t taken = 0;
  Run run;
  run.next = [&]() -> std::optional<PersonalMessage::Recipient> {
    if (taken >= recipients.size())
      return std::nullopt;
    return recipients[taken++];
  };
  run.cancelled = cancelled;
  run.report = [&](std::size_t index, const PersonalMessage::Recipient&, const Outcome& outcome) {
    report(index, outcome);
  };
  SendAll(run);
}
