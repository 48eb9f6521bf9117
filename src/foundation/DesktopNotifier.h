#pragma once

#include "foundation/InstalledService.h"

#include <QString>

#include <memory>

// Short notices on the desktop ("Daten wurden erfolgreich exportiert"), which go away by
// themselves. The application installs the desktop's notifications; tests install a recording
// one. Main thread only.
class DesktopNotifier : public InstalledService<DesktopNotifier>
{
public:
  virtual ~DesktopNotifier() = default;
  virtual void notify(const QString& heading, const QString& message) = 0;

  // Answers while nothing is installed: the notice goes to the system log.
  static std::shared_ptr<DesktopNotifier> fallback();
};

using ScopedDesktopNotifier = DesktopNotifier::Scoped;
