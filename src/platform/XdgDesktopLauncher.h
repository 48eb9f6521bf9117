#pragma once

#include "foundation/DesktopLauncher.h"

// The freedesktop way: xdg-open of the file (or of its folder), started detached with an
// argument list, so no shell ever reads the path. A file is revealed through the file manager's
// org.freedesktop.FileManager1.ShowItems (its folder open, the file selected) where one offers
// it, else by opening its folder.
class XdgDesktopLauncher : public DesktopLauncher
{
public:
  bool revealFile(const QString& path) override;
  bool openDocument(const QString& path) override;
  bool openUrl(const QString& url) override;
  // As xdg-mime names the type's default program.
  bool hasProgramFor(const QString& mimeType) override;
};
