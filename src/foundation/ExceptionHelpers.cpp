/*
 * Names, shows, logs and reports exceptions. Kind, Message and Stack ask first for a
 * RuntimeException and otherwise use what the language offers; ExceptionText joins kind and
 * message, and ShowException displays the result. ReportException passes a failure to the
 * installed handler or, without one, decides by its type. The log sink and the handler are
 * process-wide, each behind its own mutex.
 */
#include "foundation/ExceptionHelpers.h"

#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"

#include <QCoreApplication>
#include <QThread>

#include <cxxabi.h>
#include <syslog.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace {
std::mutex gSinkMutex;
ExceptionHelpers::LogSink gSink;
std::mutex gHandlerMutex;
ExceptionHelpers::UnhandledExceptionHandler gUnhandledHandler;

ExceptionHelpers::UnhandledExceptionHandler unhandledHandler()
{
  std::lock_guard lock(gHandlerMutex);
  return gUnhandledHandler;
}

void writeLog(int priority, const QString& text)
{
  // The sink is copied under the lock and called after its release; a sink that logs or replaces
  // the sink itself would otherwise block on the mutex its own thread holds.
  ExceptionHelpers::LogSink sink;
  {
    std::lock_guard lock(gSinkMutex);
    sink = gSink;
  }
  if (sink) {
    sink(text);
    return;
  }
  // The fixed format keeps percent signs in the text from being read as conversions.
  syslog(priority, "%s", text.toUtf8().constData());
}

QString demangled(const char* name)
{
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
  // raw name is used.
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && text ? text.get() : name);
}

}  // namespace

namespace ExceptionHelpers {
QString Kind(const std::exception& e)
{
  if (const auto* own = dynamic_cast<const RuntimeException*>(&e))
    return own->kind();
  return demangled(typeid(e).name());
}

QString Message(const std::exception& e)
{
  if (const auto* own = dynamic_cast<const RuntimeException*>(&e))
    return own->message();
  return QString::fromUtf8(e.what());
}

QStringList Stack(const std::exception& e)
{
  if (const auto* own = dynamic_cast<const RuntimeException*>(&e))
    return own->stack();
  return {};
}

void RaiseException(const QString& message) { throw RuntimeException(message); }

void Assert(bool condition, const QString& description)
{
  if (condition)
    return;
  RaiseException(description + QStringLiteral(" asserted to be true, but turned out to be false."));
}

QString ExceptionText(const std::exception& e)
{
  QString message = Message(e);
  if (message.isEmpty())
    message = QStringLiteral("No further details available");
  return QStringLiteral("Exception: ") + Kind(e) + QStringLiteral(".\n\n") + message + QStringLiteral(".");
}

void ShowException(const std::exception& e) { UIStuff::gMessage(ExceptionText(e), QString(), QStringLiteral("Ok")); }

void ReportException(const std::exception_ptr& failure)
{
  // Rethrowing a null exception_ptr is undefined, so it ends here.
  if (!failure)
    return;
  if (UnhandledExceptionHandler handler = unhandledHandler()) {
    // Without an application object there is no event loop to queue to, and the handler runs on
    // the calling thread. The queued call holds its own copies of the handler and the
    // exception_ptr, which keeps the exception alive until the main thread gets to it.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
      handler(failure);
    else
      QMetaObject::invokeMethod(
        app, [handler, failure] { handler(failure); }, Qt::QueuedConnection);
    return;
  }
  try {
    // Only rethrowing brings back the type behind the pointer. The first matching clause wins, so
    // the two swallowed types must stand before std::exception.
    std::rethrow_exception(failure);
  } catch (const cUserCancelledException&) {
  } catch (const cUserPermissionViolationException&) {
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    // What is thrown without being a std::exception has no message to ask for; a default
    // RuntimeException is shown in its place.
    ShowException(RuntimeException());
  }
}

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
  std::lock_guard lock(gHandlerMutex);
  gUnhandledHandler = std::move(handler);
}

bool HasUnhandledExceptionHandler() { return static_cast<bool>(unhandledHandler()); }

void Log(const QString& text) { writeLog(LOG_INFO, text); }

void LogError(const QString& text) { writeLog(LOG_ERR, text); }

LogSink SetLogSink(LogSink sink)
{
  std::lock_guard lock(gSinkMutex);
  LogSink previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}
}  // namespace ExceptionHelpers
