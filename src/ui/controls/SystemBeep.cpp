/*
 * Plays the application's beep unless a guard has installed a replacement.
 */
#include "ui/controls/SystemBeep.h"

#include <QApplication>

namespace SystemBeep {

namespace {
std::function<void()>& beeper()
{
  static std::function<void()> current;
  return current;
}
}  // namespace

void Beep()
{
  if (beeper())
    beeper()();
  else
    QApplication::beep();
}

// Holds the previous function for the destructor to restore, so nested guards must end in reverse
// order.
Scoped::Scoped(std::function<void()> replacement) : mBefore(std::move(beeper())) { beeper() = std::move(replacement); }

Scoped::~Scoped() { beeper() = std::move(mBefore); }

}  // namespace SystemBeep
