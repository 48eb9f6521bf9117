#pragma once

#include <exception>
#include <functional>

// Runs a user action of a window and shows what it raised through the program's last resort;
// without one (tests of a window alone), as the last resort would: a database error with its
// text, a lost connection with the connection's reason, anything else as an error report; a
// cancellation silently. The action has ended either way.
namespace ActionGuard {
void Run(const std::function<void()>& action);
void Report(const std::exception_ptr& failure);
}  // namespace ActionGuard
