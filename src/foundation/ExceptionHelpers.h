#pragma once

#include "foundation/RuntimeException.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// Raising, checking, naming, showing and logging failures.
namespace ExceptionHelpers {
// The class name of the exception: kind() for our own exceptions, the demangled C++ type name
// for any other.
QString Kind(const std::exception& e);

// Raises a plain RuntimeException with the message unchanged.
[[noreturn]] void RaiseException(const QString& message);

// Raises through RaiseException when the condition does not hold; the description is by
// convention the source text of the condition.
void Assert(bool condition, const QString& description);

// The exception's message: message() of our own exceptions, what() of any other.
QString Message(const std::exception& e);
// The call stack recorded where one of our own exceptions was made, innermost first; empty for
// any other exception.
QStringList Stack(const std::exception& e);

// The text ShowException shows: "Exception: <Kind>.", an empty line, the message and a period.
QString ExceptionText(const std::exception& e);

// Shows the exception with UIStuff::gMessage (a log line when called on a worker thread).
void ShowException(const std::exception& e);

// Reports a failure that reached the top of an action: a cancellation and a refused right (whose
// refusal the user has already seen) are swallowed silently, anything else is shown with
// ShowException. With an unhandled-exception handler installed, every failure goes to that
// handler instead.
void ReportException(const std::exception_ptr& failure);

// The program's last resort for failures that nothing else handled; the application installs it
// (an empty function removes it). It runs on the main thread: a failure reported on another
// thread is handed to the main thread's event loop.
using UnhandledExceptionHandler = std::function<void(const std::exception_ptr&)>;
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
bool HasUnhandledExceptionHandler();

// One line in the system log at informational severity.
void Log(const QString& text);
// One line in the system log at error severity (the same sink as Log).
void LogError(const QString& text);

// Where Log writes. Tests install their own sink to read the lines back; an empty function
// restores the system log. Returns the sink that was installed before.
using LogSink = std::function<void(const QString&)>;
LogSink SetLogSink(LogSink sink);
}  // namespace ExceptionHelpers
