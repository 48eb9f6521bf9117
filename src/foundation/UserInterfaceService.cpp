#include "foundation/UserInterfaceService.h"

#include "foundation/ExceptionHelpers.h"

namespace {
// Without a user to ask: no action may go ahead on a guessed answer, so questions cancel.
class HeadlessUserInterfaceService : public UserInterfaceService
{
public:
  void showMessage(const Message& message) override
  {
    ExceptionHelpers::Log(message.explanation.isEmpty() ? message.message
                                                        : message.message + QLatin1Char('\n') + message.explanation);
  }
  ConfirmAnswer confirm(const Confirmation& question) override
  {
    ExceptionHelpers::Log(question.message);
    // UIStuff's confirm turns this into cUserCancelledException, so the caller's action stops.
    return ConfirmAnswer::Cancel;
  }
  cRequestResult request(const TextRequest&) override { return {}; }
  void showWindowMessage(const WindowMessage& message) override { ExceptionHelpers::Log(message.message); }
  // The inherited chooseFiles calls this and so returns an empty list.
  QString chooseFile(const FileRequest&) override { return {}; }
  std::unique_ptr<Progress> beginProgress(const ProgressRequest&) override
  {
    class Silent : public Progress
    {
    public:
      void setText(const QString&) override {}
      void setMaximum(int) override {}
      void setValue(int) override {}
      bool wasCancelled() const override { return false; }
    };
    // A real object rather than null, so callers can report progress unconditionally; as
    // wasCancelled stays false, their work runs to the end.
    return std::make_unique<Silent>();
  }
  // With no Shift reported, gBugAlert stays silent.
  Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
};

}  // namespace

std::shared_ptr<UserInterfaceService> UserInterfaceService::fallback()
{
  return std::make_shared<HeadlessUserInterfaceService>();
}
