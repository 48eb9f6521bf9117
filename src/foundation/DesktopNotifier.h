#pragma once

#include "foundation/InstalledService.h"

#include <QString>

#include <memory>

// Posts a notice to the desktop's notification area (the greeting after the login). The
// application installs the desktop's own way; without one, or when the desktop has no
// notification service, the notice goes to the system log.
class DesktopNotifier : public InstalledService<DesktopNotifier>
{
public:
  virtual ~DesktopNotifier() = default;
  // The text of the notice and a second, shorter line that heads it.
  virtual void Notify(const QString& text, const QString& heading) = 0;

  static std::shared_ptr<DesktopNotifier> fallback();
};

using ScopedDesktopNotifier = DesktopNotifier::Scoped;
