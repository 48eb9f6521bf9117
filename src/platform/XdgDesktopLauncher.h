#pragma once

#include "foundation/DesktopLauncher.h"

// The freedesktop way: xdg-open of the file (or of its folder), started detached with an
// argument list, so no shell ever reads the path.
class XdgDesktopLauncher : public DesktopLauncher
{
public:
  bool revealFile(const QString& path) override;
  bool openDocument(const QString& path) override;
  bool openUrl(const QString& url) override;
};
