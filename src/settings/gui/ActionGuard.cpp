/*
 * Runs an action and turns what it throws into a message or an error report, so that the caller
 * simply continues. Run catches everything and passes it to Report, which also takes an exception
 * kept from elsewhere.
 */
#include "settings/gui/ActionGuard.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"

namespace ActionGuard {

void Run(const std::function<void()>& action)
{
  try {
    action();
  } catch (...) {
    Report(std::current_exception());
  }
}

void Report(const std::exception_ptr& failure)
{
  // The application's last resort, when there is one, answers as this would and reports the rest.
  if (ExceptionHelpers::HasUnhandledExceptionHandler()) {
    ExceptionHelpers::ReportException(failure);
    return;
  }
  try {
    // Rethrowing gives the stored exception its type back, so the handlers below can choose by it.
    std::rethrow_exception(failure);
  } catch (const DatabaseConnectionNotAvailableException& e) {
    UIStuff::gMessage(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\n") +
                      e.errorMessage());
  } catch (const DatabaseException& e) {
    UIStuff::gMessage(e.message());
  } catch (...) {
    ExceptionHelpers::ReportException(std::current_exception());
  }
}

}  // namespace ActionGuard
