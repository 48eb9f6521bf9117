#include "OpenRecentMenuItem.h"

namespace {
OpenRecentMenuItem::Opener& installedOpener()
{
  static OpenRecentMenuItem::Opener opener;
  return opener;
}
}  // namespace

OpenRecentMenuItem::Opener OpenRecentMenuItem::SetOpener(Opener opener)
{
  Opener before = std::move(installedOpener());
  installedOpener() = std::move(opener);
  return before;
}

bool OpenRecentMenuItem::Action()
{
  if (const Opener& opener = installedOpener())
    opener(Tag());
  return true;
}
