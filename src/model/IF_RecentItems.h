#pragma once

#include "foundation/InstalledService.h"

#include <QString>

class cModelID;

// The recent-items menu of the main menu bar, which the application installs: records register
// there when their window closes. Without one installed nothing is kept.
class IF_RecentItems : public InstalledService<IF_RecentItems>
{
public:
  virtual ~IF_RecentItems() = default;
  // Puts the record first in the menu (caption on one line) and stores the menu.
  virtual void Register(const QString& caption, const cModelID& id) = 0;
};
