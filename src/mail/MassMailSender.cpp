#include "mail/MassMailSender.h"

#include "foundation/IF_MimeMessages.h"

#include <QLocale>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {
const QString kNotMade = QStringLiteral("nicht erstellbar");
}  // namespace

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
      built.refusal = {kSetupFailed, r.preparationError, kNotMade};
      return built;
    }
    if (!r.addressValid) {
      built.refusal = {kNoMessage, PersonalMessage::RecipientRefusedText(r.address, r.name),
                       QStringLiteral("Adresse ungültig")};
      return built;
    }
    built.message = mMime.Build(PersonalMessage::Parts(mMailing, r));
    if (built.message.isEmpty())
      built.refusal = {kSetupFailed, QStringLiteral("setup failed"), kNotMade};
  } catch (const std::exception& e) {
    // One recipient's failure is that recipient's; the others are still sent to.
    built.refusal = {kSetupFailed, QString::fromUtf8(e.what()), kNotMade};
  }
  return built;
}

namespace {

// RFC 5322's form, with English names whatever the locale.
QByteArray dateHeader(const QDateTime& when)
{
  const int offset = when.offsetFromUtc() / 60;
  return "Date: " + QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
         (offset < 0 ? '-' : '+') +
         QByteArray::number(std::abs(offset) / 60 * 100 + std::abs(offset) % 60).rightJustified(4, '0');
}

void stampDateHeader(QByteArray& message, const QByteArray& date)
{
  const char* const text = message.constData();
  qsizetype headerEnd = message.indexOf("\r\n\r\n");
  if (headerEnd < 0)
    headerEnd = message.size();
  const auto endOfLine = [&](qsizetype at) {
    const qsizetype found = message.indexOf("\r\n", at);
    return found < 0 || found > headerEnd ? headerEnd : found;
  };
  for (qsizetype line = 0; line < headerEnd; line = endOfLine(line) + 2) {
    if (headerEnd - line < 5 || qstrnicmp(text + line, "date:", 5) != 0)
      continue;
    // The header with the lines folded into it.
    qsizetype end = endOfLine(line);
    while (end + 2 < headerEnd && (text[end + 2] == ' ' || text[end + 2] == '\t'))
      end = endOfLine(end + 2);
    message.replace(line, end - line, date);
    return;
  }
  message.prepend(date + "\r\n");
}

}  // namespace

void MassMailSender::StampDate(QByteArray& message, const QDateTime& when)
{
  stampDateHeader(message, dateHeader(when));
}

MassMailSender::Outcome MassMailSender::send(Built& built, const std::function<bool()>& cancelled)
{
  try {
    // Written once a second: at thousands of mails a second, formatting the local time for each
    // cost some 3 % of the send.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != mDateSecond) {
      mDateHeader = dateHeader(QDateTime::fromSecsSinceEpoch(second));
      mDateSecond = second;
    }
    stampDateHeader(built.message, mDateHeader);
    const SmtpTransfer::Result result =
      mTransfer.Send(mMailing.fromAddress, built.recipient.address, built.message, cancelled);
    Outcome outcome{result.code, result.errorText, result.shortText, result.serverReply};
    outcome.serverFailed = !result.cancelled && result.failure == SmtpTransfer::Result::Failure::Server;
    outcome.inDoubt = result.inDoubt;
    return outcome;
  } catch (const std::exception& e) {
    return {kSetupFailed, QString::fromUtf8(e.what()), kNotMade};
  }
}

namespace {

// How many messages are built ahead of the transfers, and by how many threads: building one takes
// about as long as sending it, and on a busy machine each builder gets only a share of a core.
constexpr std::size_t kAhead = 12;
// The builders are woken once this many places are free, not at each message taken: the transfers
// then seldom wait for a wake-up of a builder that has nothing to do.
constexpr std::size_t kRefill = 4;
int builders() { return int(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1; }

}  // namespace

// The messages of a run built in the recipients' order ahead of the transfers, on threads that
// live as long as the run (a thread per message costs more than the message on a busy machine).
class MassMailSender::Pipeline
{
public:
  Pipeline(MassMailSender& sender, const Run& run) : mSender(sender), mRun(run)
  {
    for (int i = builders(); i > 0; --i)
      mBuilders.emplace_back([this] { buildAhead(); });
  }
  ~Pipeline()
  {
    {
      std::lock_guard lock(mMutex);
      mStop = true;
    }
    mRoom.notify_all();
    for (std::thread& builder : mBuilders)
      builder.join();
  }

  // The message of the next recipient, waited for; none after the last.
  std::optional<Built> Take()
  {
    std::unique_lock lock(mMutex);
    mBuilt.wait(lock, [this] { return mReady.count(mTaken) || (mSourceDone && mTaken >= mFetched); });
    const auto found = mReady.find(mTaken);
    if (found == mReady.end()) {
      if (mFailure)
        std::rethrow_exception(mFailure);
      return std::nullopt;
    }
    Built built = std::move(found->second);
    mReady.erase(found);
    ++mTaken;
    const bool refill = mFetched - mTaken == kAhead - kRefill;
    lock.unlock();
    if (refill)
      mRoom.notify_all();
    return built;
  }

  // Whether another recipient follows the one taken last, waited for.
  bool MoreAfter()
  {
    std::unique_lock lock(mMutex);
    mBuilt.wait(lock, [this] { return mFetched > mTaken || mSourceDone; });
    return mFetched > mTaken;
  }

private:
  void buildAhead()
  {
    for (;;) {
      std::size_t index = 0;
      std::optional<PersonalMessage::Recipient> recipient;
      {
        // One builder at a time asks for the next recipient, so the positions follow the source.
        std::unique_lock fetching(mFetchMutex);
        {
          std::unique_lock lock(mMutex);
          // Once full, until kRefill places are free.
          if (mFetched - mTaken >= kAhead)
            mRoom.wait(lock, [this] { return mStop || mSourceDone || mFetched - mTaken <= kAhead - kRefill; });
          if (mStop || mSourceDone)
            return;
        }
        try {
          recipient = mRun.next();
        } catch (...) {
          std::lock_guard lock(mMutex);
          mFailure = std::current_exception();
        }
        std::lock_guard lock(mMutex);
        if (!recipient) {
          mSourceDone = true;
          mBuilt.notify_all();
          mRoom.notify_all();
          return;
        }
        index = mFetched++;
      }
      Built built = mSender.build(std::move(*recipient));
      {
        std::lock_guard lock(mMutex);
        mReady.emplace(index, std::move(built));
      }
      mBuilt.notify_all();
    }
  }

  MassMailSender& mSender;
  const Run& mRun;
  std::mutex mFetchMutex;
  std::mutex mMutex;
  // A message built, or the source at its end: for the transfers.
  std::condition_variable mBuilt;
  // Places free to build into: for the builders.
  std::condition_variable mRoom;
  std::map<std::size_t, Built> mReady;
  std::size_t mFetched = 0;
  std::size_t mTaken = 0;
  bool mSourceDone = false;
  bool mStop = false;
  std::exception_ptr mFailure;
  std::vector<std::thread> mBuilders;
};

void MassMailSender::SendAll(const Run& run)
{
  const auto cancelled = [&run] { return run.cancelled && run.cancelled(); };
  const auto stopping = [&run, &cancelled] { return cancelled() || (run.stopping && run.stopping()); };
  // The transfer asks it while it waits.
  const std::function<bool()> transferring = [&run, &cancelled] {
    if (run.waiting)
      run.waiting();
    return cancelled();
  };
  Pipeline pipeline(*this, run);
  for (std::size_t index = 0;;) {
    if (stopping())
      return;
    std::optional<Built> current = pipeline.Take();
    if (!current)
      return;
    if (run.admit) {
      if (!run.admit(current->recipient))
        continue;
      // Told to stop while it waited for its admission.
      if (stopping())
        return;
    }
    Outcome outcome;
    bool stop = false;
    bool leftOut = false;
    for (;;) {
      outcome = current->message.isEmpty() ? current->refusal : send(*current, transferring);
      if (!outcome.serverFailed || !run.serverFailed || stopping())
        break;
      // What may have arrived is not sent again: without a recipient after it there is nothing
      // to try again.
      if (outcome.inDoubt && !pipeline.MoreAfter())
        break;
      if (run.serverFailed(index, current->recipient, outcome) == Decision::Stop) {
        stop = true;
        break;
      }
      // What may have arrived is not sent twice.
      if (outcome.inDoubt || stopping())
        break;
      // Admitted anew: a send that waited for its user may have given its recipient back.
      if (run.admit && !run.admit(current->recipient)) {
        leftOut = true;
        break;
      }
    }
    if (leftOut)
      continue;
    run.report(index++, current->recipient, outcome);
    if (stop)
      return;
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
