#pragma once

#include "foundation/DesktopNotifier.h"

// The freedesktop notification service on the session bus. The notice is sent without waiting
// for an answer, so a desktop without the service never holds up the caller; without a session
// bus the notice goes to the system log.
class FreedesktopNotifier : public DesktopNotifier
{
public:
  void notify(const QString& heading, const QString& message) override;
};
