#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

// The lock of one connection's statements. A reader of streamed rows holds it until its stream
// ends; a statement on the same connection from the thread that reads them would wait for itself
// for ever, so it raises std::logic_error at once instead. A try by that thread simply fails.
class StatementMutex
{
public:
  void lock()
  {
    if (mStreamingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
      throw std::logic_error(
        "A statement on a connection whose streamed rows this thread is still reading would wait for itself.");
    mMutex.lock();
  }
  bool try_lock()
  {
    if (mStreamingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
      return false;
    return mMutex.try_lock();
  }
  void unlock() { mMutex.unlock(); }

  // The holder reads streamed rows on this thread until StreamEnded (both under the lock).
  void StreamStarted() { mStreamingThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
  void StreamEnded() { mStreamingThread.store(std::thread::id(), std::memory_order_relaxed); }

private:
  std::mutex mMutex;
  std::atomic<std::thread::id> mStreamingThread{};
};
