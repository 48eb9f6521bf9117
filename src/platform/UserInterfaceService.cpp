/*
 * Keeps one process-wide user interface service, which callers fetch with current() and replace
 * with install(). Until another is installed, a headless one logs messages and declines questions.
 * The scoped installer puts the earlier service back when it ends, so nested scopes have to end in
 * reverse order.
 */
#include "platform/UserInterfaceService.h"

#include "foundation/ExceptionHelpers.h"

#include <mutex>

namespace {
// Without a user to ask: no action may go ahead on a guessed answer, so questions cancel.
class HeadlessUserInterfaceService : public UserInterfaceService
{
public:
  void showMessage(const Message& message) override { ExceptionHelpers::Log(message.message); }
  ConfirmAnswer confirm(const Confirmation& question) override
  {
    ExceptionHelpers::Log(question.message);
    return ConfirmAnswer::Cancel;
  }
  cRequestResult request(const TextRequest&) override { return {}; }
  void showWindowMessage(const WindowMessage& message) override { ExceptionHelpers::Log(message.message); }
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
    return std::make_unique<Silent>();
  }
  Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
};

std::mutex gMutex;

// Returns a reference to the shared slot itself, so callers hold gMutex while they use it.
std::shared_ptr<UserInterfaceService>& installed()
{
  static std::shared_ptr<UserInterfaceService> service = std::make_shared<HeadlessUserInterfaceService>();
  return service;
}
}  // namespace

std::shared_ptr<UserInterfaceService> UserInterfaceService::current()
{
  // The copy made under the lock keeps the service alive for the caller even if another thread
  // installs a new one meanwhile.
  std::lock_guard lock(gMutex);
  return installed();
}

std::shared_ptr<UserInterfaceService> UserInterfaceService::install(std::shared_ptr<UserInterfaceService> service)
{
  // Null brings the headless service back, so the slot is not left empty.
  if (!service)
    service = std::make_shared<HeadlessUserInterfaceService>();
  std::lock_guard lock(gMutex);
  // The move empties the slot until the next line fills it; the lock hides that moment from
  // current().
  std::shared_ptr<UserInterfaceService> previous = std::move(installed());
  installed() = std::move(service);
  return previous;
}

ScopedUserInterfaceService::ScopedUserInterfaceService(std::shared_ptr<UserInterfaceService> service)
  : mPrevious(UserInterfaceService::install(std::move(service)))
{}

ScopedUserInterfaceService::~ScopedUserInterfaceService() { UserInterfaceService::install(std::move(mPrevious)); }
