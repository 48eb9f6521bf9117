#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Runs a user action of a window and shows what it raised through the program's last resort;
// without one (tests of a window alone), as the last resort would: a database error with its
// text, a lost connection with the connection's reason, anything else as an error report; a
// cancellation silently. The action has ended either way.
namespace ActionGuard {
void Run(const std::function<void()>& action);
void Report(const std::exception_ptr& failure);
}  // namespace ActionGuard

namespace ActionGuardDetail {
// Calls f with the signal's arguments, or with none when it takes none, through ActionGuard::Run.
// A function template of its own: clang 14 does not see a generic lambda's argument pack through a
// lambda nested in it.
template <typename Context, typename Slot, typename... Args>
void Call(Context* context, const Slot& f, Args&&... args)
{
  ActionGuard::Run([&] {
    if constexpr (std::is_member_function_pointer_v<Slot>) {
      if constexpr (std::is_invocable_v<const Slot&, Context*, Args&&...>)
        std::invoke(f, context, std::forward<Args>(args)...);
      else
        std::invoke(f, context);
    } else {
      (void)context;  // a member function's object only
      if constexpr (std::is_invocable_v<const Slot&, Args&&...>)
        f(std::forward<Args>(args)...);
      else
        f();
    }
  });
}
}  // namespace ActionGuardDetail

// Connects a signal to f, run through ActionGuard::Run: a failure of the slot (a refused or lost
// connection, a failing statement) is reported where it happened and never unwinds through Qt's
// event delivery. f is a callable or a member function of the context; it takes the signal's
// arguments or none.
template <typename Sender, typename Signal, typename Context, typename Slot>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Context* context, Slot f,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
  return QObject::connect(
    sender, signal, context,
    [context, f = std::move(f)](auto&&... args) -> void {
      ActionGuardDetail::Call(context, f, std::forward<decltype(args)>(args)...);
    },
    type);
}
