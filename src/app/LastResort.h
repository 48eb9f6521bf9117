#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The last resort for failures that nothing else handled: what the application object does with
// them, the error report and the mail that takes it to the support address.
namespace LastResort {

inline const QString kMailSubject = QStringLiteral("Relavo Fehlermeldung");
// A mail address longer than this may be cut by the desktop or the mail program; the report's
// end is dropped instead.
constexpr int kMaximumReportLength = 6000;

// Cancellations, refused rights and a missing inline picture of a mail stay silent; a lost
// connection shows its reason and is dropped, so the next use connects afresh; a failed statement
// and a record's refusal of a value show their message; anything else is reported
// (dealWithUnhandledException). Always true: the program goes on.
bool Handle(const std::exception_ptr& failure);
// Writes the error report to the system log and offers to mail it to the support address.
bool dealWithUnhandledException(const std::exception& e);
// The report: kind, message and call stack, then a line with the version and the build date.
QString ErrorReport(const std::exception& e);
// Shortens stack entries of the form "Class.Method%result%parameters" to
// "Class.Method (parameter classes)"; a last entry that began with "%" is dropped.
void TrimStackTrace(QStringList& stack);
// The mailto address of a mail to the support address, subject and body percent-encoded, the
// body's lines joined by CR LF and cut to kMaximumReportLength characters.
QString SupportMailAddress(const QString& body, const QString& subject);
// Opens that mail in the user's mail program.
void MailToSupport(const QString& body, const QString& subject);

}  // namespace LastResort
