#include "foundation/DesktopNotifier.h"

#include "foundation/ExceptionHelpers.h"

namespace {
class LogNotifier : public DesktopNotifier
{
public:
  void Notify(const QString& text, const QString& heading) override
  {
    ExceptionHelpers::Log(heading + QStringLiteral(": ") + text);
  }
};
}  // namespace

std::shared_ptr<DesktopNotifier> DesktopNotifier::fallback() { return std::make_shared<LogNotifier>(); }
