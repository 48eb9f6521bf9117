/*
 * Sorts a failure by its type into silence, a message or a report that can be mailed. Handle
 * rethrows the stored failure to learn its type, and the first matching test decides; what no test
 * claims goes to dealWithUnhandledException. That function builds the text once through
 * ErrorReport, logs it and, if the user agrees, passes the same text to MailToSupport. Nothing is
 * kept between calls.
 */
#include "app/LastResort.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cPGDatabase.h"
#include "foundation/AppInfo.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "foundation/cInputRefusedException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "ui/controls/ApplicationCursor.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace LastResort {

namespace {
// Failures with which an action stops itself; whoever raised them has told the user already.
bool endsActionSilently(const std::exception& e)
{
  // The casts also match classes derived from these two, whereas the comparison by name below
  // matches that one kind exactly.
  if (dynamic_cast<const cUserCancelledException*>(&e) || dynamic_cast<const cUserPermissionViolationException*>(&e))
    return true;
  // The mail's own exception, known here by its name only.
  return ExceptionHelpers::Kind(e) == QLatin1String("InlineAttachmentNotFoundException");
}

void logAgain(const QStringList& stack)
{
  ExceptionHelpers::LogError(QStringLiteral("Exc again!. ") + stack.join(QStringLiteral("; ")));
}

// A failure that is no exception object at all still gets a report.
class UnknownFailure : public RuntimeException
{
public:
  UnknownFailure() : RuntimeException(QStringLiteral("Unbekannter Fehler")) {}
  QString kind() const override { return QStringLiteral("UnknownFailure"); }
};
}  // namespace

bool Handle(const std::exception_ptr& failure)
{
  // Rethrowing an empty exception_ptr is undefined behaviour, so it has to be turned away before
  // the try.
  if (!failure)
    return true;
  // An exception_ptr gives no access to its object; rethrowing it here is what lets the handlers
  // below see the type.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    // Every failure in the system log; the terminal belongs to whoever started the program.
    ExceptionHelpers::Log(ExceptionHelpers::Kind(e) + u' ' + ExceptionHelpers::Message(e));
    if (endsActionSilently(e))
      return true;
    if (const auto* lost = dynamic_cast<const DatabaseConnectionNotAvailableException*>(&e)) {
      UIStuff::gMessage(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\n") +
                        lost->errorMessage());
      // The exception may carry no database, hence the test. The disconnect comes after the
      // message, which still uses the exception's text.
      if (lost->database())
        lost->database()->disconnect();
      return true;
    }
    if (const auto* statement = dynamic_cast<const DatabaseException*>(&e)) {
      UIStuff::gMessage(statement->message());
      return true;
    }
    // A record's refusal says why itself; it is no fault of the program.
    if (const auto* refused = dynamic_cast<const cInputRefusedException*>(&e)) {
      UIStuff::gMessage(refused->message());
      return true;
    }
    return dealWithUnhandledException(e);
  } catch (...) {
    return dealWithUnhandledException(UnknownFailure());
  }
}

QString ErrorReport(const std::exception& e)
{
  QStringList stack = ExceptionHelpers::Stack(e);
  // Shortens the local copy only; the stack held by the exception stays as it was.
  TrimStackTrace(stack);
  // Date and time are both taken from this one converted value, so they agree even when the
  // conversion to local time crosses midnight.
  const QDateTime built = AppInfo::BuildDate().toLocalTime();
  const QLocale locale;
  return ExceptionHelpers::Kind(e) + QStringLiteral(" message:") + ExceptionHelpers::Message(e) + QStringLiteral(". ") +
         stack.join(QStringLiteral("; ")) + QLatin1Char('\n') + QStringLiteral("RV ") + AppInfo::LongVersion() +
         QStringLiteral(" vom ") + locale.toString(built.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(built.time(), QLocale::ShortFormat);
}

bool dealWithUnhandledException(const std::exception& e)
{
  // Built and logged before the question is asked, so the log has the report even when the user
  // declines or the dialog itself fails.
  const QString report = ErrorReport(e);
  ExceptionHelpers::LogError(report);
  // A wait pointer left by the failed action would stay on for good.
  if (ApplicationCursor::current())
    ApplicationCursor::set(std::nullopt);
  // Asking and mailing can fail too. Such a failure is logged and goes no further, because passing
  // it on would raise a new failure out of the handling of the first.
  try {
    if (UIStuff::gConfirm(QStringLiteral("Oh, sorry...Es ist ein Problem aufgetreten, über das die Relavo-Entwickler "
                                         "gerne informiert werden würden. Soll eine E-Mail mit der Fehlerbeschreibung "
                                         "erstellt werden?"),
                          QStringLiteral("Die Mail wird vollständig generiert und muss nur noch versendet werden."),
                          false, QStringLiteral("Ja"), QStringLiteral("Nein")))
      MailToSupport(report, kMailSubject);
  } catch (const std::exception& again) {
    logAgain(ExceptionHelpers::Stack(again));
  } catch (...) {
    // Without an exception object there is no stack to read, so the entry consists of the prefix
    // alone.
    logAgain({});
  }
  return true;
}

void TrimStackTrace(QStringList& stack)
{
  // Has to be read before the loop, which rewrites the entries and takes the leading "%" away.
  const bool lastIsBare = !stack.isEmpty() && stack.last().startsWith(QLatin1Char('%'));
  for (QString& entry : stack) {
    // Example: "App.notify%b%o<QObject>o<QEvent>" gives the name "App.notify" and the rest
    // "o<QObject>o<QEvent>"; the "b" between the two signs is dropped. An entry without "%" has an
    // empty name and is itself the rest.
    const qsizetype first = entry.indexOf(QLatin1Char('%'));
    const QString name = first > 0 ? entry.left(first) : QString();
    const qsizetype second = first < 0 ? -1 : entry.indexOf(QLatin1Char('%'), first + 1);
    const QString rest = second < 0 ? entry : entry.mid(second + 1);
    QString t = name + rest;
    if (const qsizetype open = t.indexOf(QLatin1String("o<")); open >= 0)
      t.replace(open, 2, QStringLiteral(" ("));
    // Must run before the single ">" is replaced, or the separators between parameters would no
    // longer be found. The example goes from "App.notify (QObject>o<QEvent>" to "App.notify
    // (QObject,QEvent>" and then to "App.notify (QObject,QEvent)".
    t.replace(QLatin1String(">o<"), QLatin1String(","));
    t.replace(QLatin1Char('>'), QLatin1Char(')'));
    entry = t;
  }
  if (lastIsBare)
    stack.removeLast();
}

QString SupportMailAddress(const QString& body, const QString& subject)
{
  // CR LF stands first among the alternatives so that the pair counts as one line end; otherwise
  // it would become two.
  static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
  QString text = body;
  // The limit counts the characters of the raw body, before line ends are widened and the text is
  // encoded. A body of 6001 characters keeps 6000 and gains the ellipsis.
  if (text.size() > kMaximumReportLength)
    text = text.left(kMaximumReportLength) + QStringLiteral(" …");
  text.replace(lineEnd, QStringLiteral("\r\n"));
  // Encoding keeps a "&" or "?" in the text from being read as part of the address's own syntax:
  // "&" becomes "%26". The "@" of the recipient is exempted and stays as it is.
  return QStringLiteral("mailto:") + QString::fromUtf8(QUrl::toPercentEncoding(AppInfo::SupportEmailAddress(), "@")) +
         QStringLiteral("?subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
         QString::fromUtf8(QUrl::toPercentEncoding(text));
}

void MailToSupport(const QString& body, const QString& subject)
{
  // When called from dealWithUnhandledException, this exception ends in the log there.
  if (!DesktopLauncher::current()->openUrl(SupportMailAddress(body, subject)))
    throw RuntimeException(QStringLiteral("Das Mailprogramm konnte nicht geöffnet werden."));
}

}  // namespace LastResort
