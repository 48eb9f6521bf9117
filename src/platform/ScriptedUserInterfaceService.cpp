/*
 * Prepared answers wait in one queue per kind, and a question takes the front one of its kind. The
 * question is recorded before its answer is taken, so one that fails for want of an answer still
 * shows in the transcript. One mutex guards queues, records and settings, and progress displays
 * write their records under it too.
 */
#include "platform/ScriptedUserInterfaceService.h"

#include "foundation/RuntimeException.h"

namespace {
// The next prepared answer of a kind; a question nobody prepared an answer for fails the test.
template <class Answer>
Answer takeAnswer(std::deque<Answer>& answers, const QString& kind, const QString& text)
{
  // Callers hold mMutex, since the queue is read and changed here. The exception carries the kind
  // and text of the question.
  if (answers.empty())
    throw RuntimeException(QStringLiteral("No scripted answer for %1: %2").arg(kind, text));
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}
}  // namespace

// Finds its record by index, not by pointer, because mProgress may move its elements when another
// display begins. The service must outlive the display, whose destructor still marks the record as
// closed.
class ScriptedUserInterfaceService::ScriptedProgress : public UserInterfaceService::Progress
{
public:
  ScriptedProgress(ScriptedUserInterfaceService& owner, std::size_t index, int cancelAt)
    : mOwner(owner), mIndex(index), mCancelAt(cancelAt)
  {}
  ~ScriptedProgress() override
  {
    std::lock_guard lock(mOwner.mMutex);
    mOwner.mProgress[mIndex].closed = true;
  }
  void setText(const QString& text) override
  {
    std::lock_guard lock(mOwner.mMutex);
    mOwner.mProgress[mIndex].texts.append(text);
  }
  void setMaximum(int maximum) override
  {
    std::lock_guard lock(mOwner.mMutex);
    // Overwrites the maximum in the recorded request, so the record shows the last one set, not
    // the one asked for at the start.
    mOwner.mProgress[mIndex].request.maximum = maximum;
  }
  void setValue(int value) override
  {
    std::lock_guard lock(mOwner.mMutex);
    mOwner.mProgress[mIndex].values.push_back(value);
    // A negative mCancelAt means no cancelling. With 3, the values 1 and 2 pass and 3 cancels; a
    // lower value afterwards does not take it back.
    if (mCancelAt >= 0 && value >= mCancelAt)
      mCancelled = true;
  }
  bool wasCancelled() const override { return mCancelled; }

private:
  ScriptedUserInterfaceService& mOwner;
  std::size_t mIndex;
  int mCancelAt;
  bool mCancelled = false;
};

void ScriptedUserInterfaceService::answerConfirm(ConfirmAnswer answer)
{
  // Takes no lock here: answerConfirmWhenAsked locks the mutex, which is not recursive.
  answerConfirmWhenAsked([answer](const Confirmation&) { return answer; });
}

void ScriptedUserInterfaceService::answerConfirmWhenAsked(
  std::function<ConfirmAnswer(const Confirmation& question)> answer)
{
  std::lock_guard lock(mMutex);
  mConfirmAnswers.push_back(std::move(answer));
}

void ScriptedUserInterfaceService::answerRequest(int closedVia, const QString& enteredText)
{
  cRequestResult result;
  result.mDialogClosedVia = closedVia;
  result.mEnteredString = enteredText;
  std::lock_guard lock(mMutex);
  mRequestAnswers.push_back(result);
}

void ScriptedUserInterfaceService::answerFile(const QString& path)
{
  std::lock_guard lock(mMutex);
  mFileAnswers.push_back(path);
}

void ScriptedUserInterfaceService::cancelProgressAt(int afterValue)
{
  std::lock_guard lock(mMutex);
  // Handed to a display when it begins, so displays already open keep their old limit. A negative
  // value turns cancelling off again.
  mCancelProgressAt = afterValue;
}

void ScriptedUserInterfaceService::setKeyboardModifiers(Qt::KeyboardModifiers modifiers)
{
  std::lock_guard lock(mMutex);
  mModifiers = modifiers;
}

std::vector<UserInterfaceService::Message> ScriptedUserInterfaceService::messages() const
{
  std::lock_guard lock(mMutex);
  // The copy is made before the lock is released, so the caller's list no longer changes with
  // later messages. The other getters work the same way.
  return mMessages;
}

std::vector<UserInterfaceService::Confirmation> ScriptedUserInterfaceService::confirmations() const
{
  std::lock_guard lock(mMutex);
  return mConfirmations;
}

std::vector<UserInterfaceService::TextRequest> ScriptedUserInterfaceService::requests() const
{
  std::lock_guard lock(mMutex);
  return mRequests;
}

std::vector<UserInterfaceService::WindowMessage> ScriptedUserInterfaceService::windowMessages() const
{
  std::lock_guard lock(mMutex);
  return mWindowMessages;
}

std::vector<UserInterfaceService::FileRequest> ScriptedUserInterfaceService::fileRequests() const
{
  std::lock_guard lock(mMutex);
  return mFileRequests;
}

std::vector<ScriptedUserInterfaceService::ProgressRecord> ScriptedUserInterfaceService::progressRecords() const
{
  std::lock_guard lock(mMutex);
  return mProgress;
}

QStringList ScriptedUserInterfaceService::transcript() const
{
  std::lock_guard lock(mMutex);
  return mTranscript;
}

std::size_t ScriptedUserInterfaceService::unusedAnswers() const
{
  std::lock_guard lock(mMutex);
  // A test can check this for 0 at its end to see that every prepared question was really asked.
  return mConfirmAnswers.size() + mRequestAnswers.size() + mFileAnswers.size();
}

void ScriptedUserInterfaceService::showMessage(const Message& message)
{
  std::lock_guard lock(mMutex);
  mMessages.push_back(message);
  mTranscript.append(QStringLiteral("message: ") + message.message);
}

UserInterfaceService::ConfirmAnswer ScriptedUserInterfaceService::confirm(const Confirmation& question)
{
  // The answer is taken under the lock but called after it is released: it may call back into this
  // service, for instance to show a message, and would deadlock on a mutex still held.
  std::function<ConfirmAnswer(const Confirmation&)> answer;
  {
    std::lock_guard lock(mMutex);
    mConfirmations.push_back(question);
    mTranscript.append(QStringLiteral("confirm: ") + question.message);
    answer = takeAnswer(mConfirmAnswers, QStringLiteral("confirm"), question.message);
  }
  return answer(question);
}

cRequestResult ScriptedUserInterfaceService::request(const TextRequest& request)
{
  std::lock_guard lock(mMutex);
  mRequests.push_back(request);
  mTranscript.append(QStringLiteral("request: ") + request.message);
  return takeAnswer(mRequestAnswers, QStringLiteral("request"), request.message);
}

void ScriptedUserInterfaceService::showWindowMessage(const WindowMessage& message)
{
  std::lock_guard lock(mMutex);
  mWindowMessages.push_back(message);
  mTranscript.append(QStringLiteral("window message: ") + message.message);
}

QString ScriptedUserInterfaceService::chooseFile(const FileRequest& request)
{
  std::lock_guard lock(mMutex);
  mFileRequests.push_back(request);
  mTranscript.append(QStringLiteral("file: ") + request.title);
  return takeAnswer(mFileAnswers, QStringLiteral("file"), request.title);
}

QStringList ScriptedUserInterfaceService::chooseFiles(const FileRequest& request)
{
  // chooseFile does the locking, recording and taking of the answer. Empty lines are dropped, so
  // "a", an empty line and "b" give two paths.
  const QString answer = chooseFile(request);
  return answer.isEmpty() ? QStringList() : answer.split(u'\n', Qt::SkipEmptyParts);
}

std::unique_ptr<UserInterfaceService::Progress> ScriptedUserInterfaceService::beginProgress(
  const ProgressRequest& request)
{
  std::lock_guard lock(mMutex);
  mProgress.push_back({request, {}, {}, false});
  mTranscript.append(QStringLiteral("progress: ") + request.text);
  // The index belongs to the record just added; the lock held since then keeps another display
  // from coming between.
  return std::make_unique<ScriptedProgress>(*this, mProgress.size() - 1, mCancelProgressAt);
}

Qt::KeyboardModifiers ScriptedUserInterfaceService::keyboardModifiers() const
{
  std::lock_guard lock(mMutex);
  return mModifiers;
}
