#pragma once

#include <functional>

// The system's warning sound. Tests put a counter in its place, since the offscreen platform
// makes no sound.
namespace SystemBeep {
void Beep();
// Replaces the sound for the life of the returned guard's scope.
class Scoped
{
public:
  explicit Scoped(std::function<void()> beeper);
  ~Scoped();
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

private:
  std::function<void()> mBefore;
};
}  // namespace SystemBeep
