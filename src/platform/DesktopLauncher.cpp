#include "DesktopLauncher.h"

#include "XdgDesktopLauncher.h"

#include <mutex>

namespace {

std::mutex gLock;
std::unique_ptr<DesktopLauncher> gInstalled;

}  // namespace

DesktopLauncher& DesktopLauncher::instance()
{
  static XdgDesktopLauncher fallback;
  const std::lock_guard guard(gLock);
  return gInstalled ? *gInstalled : static_cast<DesktopLauncher&>(fallback);
}

std::unique_ptr<DesktopLauncher> DesktopLauncher::install(std::unique_ptr<DesktopLauncher> launcher)
{
  const std::lock_guard guard(gLock);
  std::swap(gInstalled, launcher);
  return launcher;
}
