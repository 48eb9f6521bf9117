/*
 * Supplies the notifier that stands in while none is installed; it logs heading and message joined
 * by a colon.
 */
#include "foundation/DesktopNotifier.h"

#include "foundation/ExceptionHelpers.h"

namespace {

class LoggingNotifier : public DesktopNotifier
{
public:
  void notify(const QString& heading, const QString& message) override
  {
    ExceptionHelpers::Log(heading + QStringLiteral(": ") + message);
  }
};

}  // namespace

std::shared_ptr<DesktopNotifier> DesktopNotifier::fallback() { return std::make_shared<LoggingNotifier>(); }
