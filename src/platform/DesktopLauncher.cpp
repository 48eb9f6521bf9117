/*
 * Keeps one launcher for the whole process behind a mutex, creates the xdg-open one on first
 * request, and lets a scoped object swap another in for a while.
 */
#include "DesktopLauncher.h"

#include "XdgDesktopLauncher.h"

#include <mutex>

namespace {

std::mutex gLock;
std::shared_ptr<DesktopLauncher> gInstalled;

}  // namespace

std::shared_ptr<DesktopLauncher> DesktopLauncher::current()
{
  const std::lock_guard guard(gLock);
  if (!gInstalled)
    gInstalled = std::make_shared<XdgDesktopLauncher>();
  return gInstalled;
}

std::shared_ptr<DesktopLauncher> DesktopLauncher::install(std::shared_ptr<DesktopLauncher> launcher)
{
  const std::lock_guard guard(gLock);
  // After the swap the parameter holds the former launcher, null when there was none.
  std::swap(gInstalled, launcher);
  return launcher;
}

ScopedDesktopLauncher::ScopedDesktopLauncher(std::shared_ptr<DesktopLauncher> launcher)
  : mPrevious(DesktopLauncher::install(std::move(launcher)))
{}

ScopedDesktopLauncher::~ScopedDesktopLauncher() { DesktopLauncher::install(std::move(mPrevious)); }
