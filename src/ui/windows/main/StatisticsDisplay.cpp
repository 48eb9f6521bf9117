/*
 * Keeps one replaceable opener in a function-local static; setOpener fills it and Open runs it if
 * set.
 */
#include "ui/windows/main/StatisticsDisplay.h"

namespace StatisticsDisplay {

namespace {
Opener& installed()
{
  static Opener opener;
  return opener;
}
}  // namespace

void setOpener(Opener opener) { installed() = std::move(opener); }

bool Open(const QString& function)
{
  if (!installed())
    return false;
  installed()(function);
  return true;
}

}  // namespace StatisticsDisplay
