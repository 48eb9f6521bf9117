#pragma once

#include <functional>

// While an object of this class lives, a connection that its thread opens waits for the server in
// short slices and calls the given function between them (the login dialog keeps painting and
// reads its Cancel button there). When the function answers false, the attempt ends as cancelled.
// Objects nest; the innermost one of the thread counts. Connections of other threads are not
// touched.
class ConnectWait
{
public:
  explicit ConnectWait(std::function<bool()> keepWaiting);
  ~ConnectWait();
  ConnectWait(const ConnectWait&) = delete;
  ConnectWait& operator=(const ConnectWait&) = delete;

  // Whether the current thread has one.
  static bool active();
  // Calls the innermost function of the current thread; true without one.
  static bool keepWaiting();

private:
  std::function<bool()> mKeepWaiting;
  ConnectWait* mOuter;
};
