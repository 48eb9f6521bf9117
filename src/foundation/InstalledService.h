#pragma once

#include <memory>
#include <mutex>

// The one program-wide instance of an interface that the application installs at start-up and
// tests replace: the user-interface service, the desktop launcher, the current user. An interface
// derives from InstalledService<Itself> and gets current() and install(). When it declares
// `static std::shared_ptr<Interface> fallback()`, current() answers that one while nothing (or
// nullptr) is installed; without it current() may answer nullptr.
template <class Interface>
class InstalledService
{
public:
  static std::shared_ptr<Interface> current()
  {
    Slot& slot = theSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.service)
      return slot.service;
    if constexpr (requires { Interface::fallback(); }) {
      if (!slot.fallback)
        slot.fallback = Interface::fallback();
      return slot.fallback;
    } else {
      return nullptr;
    }
  }

  // Installs the service and returns the one installed before (nullptr when none was).
  static std::shared_ptr<Interface> install(std::shared_ptr<Interface> service)
  {
    Slot& slot = theSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.service, service);
    return service;
  }

  // Installs a service for its own life and then puts back the one before it.
  class Scoped
  {
  public:
    explicit Scoped(std::shared_ptr<Interface> service) : mPrevious(install(std::move(service))) {}
    ~Scoped() { install(std::move(mPrevious)); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    std::shared_ptr<Interface> mPrevious;
  };

protected:
  InstalledService() = default;
  ~InstalledService() = default;

private:
  struct Slot
  {
    std::mutex mutex;
    std::shared_ptr<Interface> service;
    std::shared_ptr<Interface> fallback;
  };

  static Slot& theSlot()
  {
    static Slot slot;
    return slot;
  }
};
