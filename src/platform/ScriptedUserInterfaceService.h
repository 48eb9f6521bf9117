#pragma once

#include "foundation/UserInterfaceService.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The user-interface service of tests: answers are given in advance, each kind of question takes
// its answers in order, and everything asked is recorded. A question without a prepared answer
// fails loudly (RuntimeException), so a test never passes on an answer it did not choose.
class ScriptedUserInterfaceService : public UserInterfaceService
{
public:
  // What a progress display went through.
  struct ProgressRecord
  {
    ProgressRequest request;
    QStringList texts;
    std::vector<int> values;
    bool closed = false;
  };

  void answerConfirm(ConfirmAnswer answer);
  // An answer made when the question comes, by a test that acts first (a server brought back).
  void answerConfirmWhenAsked(std::function<ConfirmAnswer(const Confirmation& question)> answer);
  void answerRequest(int closedVia, const QString& enteredText);
  void answerFile(const QString& path);  // an empty path: the user cancelled
  // Every progress display begun from now on reports that the user cancelled it once it has been
  // set to a value of at least afterValue.
  void cancelProgressAt(int afterValue);
  void setKeyboardModifiers(Qt::KeyboardModifiers modifiers);

  std::vector<Message> messages() const;
  std::vector<Confirmation> confirmations() const;
  std::vector<TextRequest> requests() const;
  std::vector<WindowMessage> windowMessages() const;
  std::vector<FileRequest> fileRequests() const;
  std::vector<ProgressRecord> progressRecords() const;
  // Every question and message in the order asked, one line each ("confirm: <message>").
  QStringList transcript() const;
  // Answers prepared but not taken yet.
  std::size_t unusedAnswers() const;

  void showMessage(const Message& message) override;
  ConfirmAnswer confirm(const Confirmation& question) override;
  cRequestResult request(const TextRequest& request) override;
  void showWindowMessage(const WindowMessage& message) override;
  QString chooseFile(const FileRequest& request) override;
  // Takes a file answer as chooseFile does; paths in it are separated by line breaks.
  QStringList chooseFiles(const FileRequest& request) override;
  std::unique_ptr<Progress> beginProgress(const ProgressRequest& request) override;
  Qt::KeyboardModifiers keyboardModifiers() const override;

private:
  class ScriptedProgress;

  mutable std::mutex mMutex;
  std::deque<std::function<ConfirmAnswer(const Confirmation&)>> mConfirmAnswers;
  std::deque<cRequestResult> mRequestAnswers;
  std::deque<QString> mFileAnswers;
  int mCancelProgressAt = -1;
  Qt::KeyboardModifiers mModifiers = Qt::NoModifier;

  std::vector<Message> mMessages;
  std::vector<Confirmation> mConfirmations;
  std::vector<TextRequest> mRequests;
  std::vector<WindowMessage> mWindowMessages;
  std::vector<FileRequest> mFileRequests;
  std::vector<ProgressRecord> mProgress;
  QStringList mTranscript;
};
