/*
 * Makes e-mail address values from plain text, mail header text or result rows, judges them and
 * finds the record that owns one. The verdicts build on each other: check() computes the code once
 * per object, looksValid() and CheckResult() read it, and Problem() turns it into a sentence that
 * MailProblem() reuses. FindOwner() works apart from that verdict: it queries the server with the
 * address as it stands, settles on one table and id, and loads that record.
 */
#include "cEMailAddress.h"

#include "EmailVerifier.h"
#include "IF_ReceiverSelect.h"
#include "cEMailAddressNULL.h"
#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/MailHeaderText.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/contactpartners/IF_ContactPartner.h"

#include <QStringList>

cEMailAddress::cEMailAddress(const QString& address, const QString& label) : mEMailAddress(address), mLabel(label) {}

cEMailAddress::cEMailAddress(const QString& headerText)
{
  const qsizetype open = headerText.indexOf(u'<');
  if (open < 0) {
    mEMailAddress = headerText;
    return;
  }
  // The closing bracket is searched from the start of the text: one before the "<" or right
  // after it leaves the address empty.
  const qsizetype close = headerText.indexOf(u'>');
  if (close > open + 1)
    mEMailAddress = headerText.mid(open + 1, close - open - 1);
}

std::shared_ptr<cEMailAddress> cEMailAddress::NewInstanceForEMailAddressString(const QString& text)
{
  if (text.isEmpty())
    return std::make_shared<cEMailAddressNULL>();
  return std::make_shared<cEMailAddress>(text, QString());
}

std::shared_ptr<cEMailAddress> cEMailAddress::NewInstanceForRecordSet(const cRecordSet& row)
{
  static const QStringList kColumns{QStringLiteral("EMailAdresse"), QStringLiteral("E-Mail"),
                                    QStringLiteral("emailadresse_manuell")};
  // The first column present decides, even if its text is empty: the result is then the null
  // address, and the later columns are not tried.
  for (const QString& column : kColumns)
    if (row.hasField(column))
      return NewInstanceForEMailAddressString(row.stringValue(column));
  return nullptr;
}

QString cEMailAddress::getDomainName(const QString& text)
{
  const qsizetype at = text.indexOf(u'@');
  return at < 0 ? text : text.mid(at + 1);
}

int cEMailAddress::check() const
{
  // Relaxed order is enough because the code is a lone number: no other data is published with it,
  // and the address it is computed from is fixed at construction.
  int code = mCheckCode.load(std::memory_order_relaxed);
  if (code < 0) {
    code = EmailVerifier::VerifyEmail(mEMailAddress);
    mCheckCode.store(code, std::memory_order_relaxed);
  }
  return code;
}

bool cEMailAddress::looksValid() const { return check() == EmailVerifier::kOk; }

QString cEMailAddress::CheckResult() const { return EmailVerifier::CheckResultText(check()); }

QString cEMailAddress::Problem() const
{
  // The null address is let through before the check, so a missing address is no fault; an
  // ordinary object with empty text still goes to the check.
  if (IsNullEMailAddress() || looksValid())
    return QString();
  QString reason = CheckResult();
  if (!reason.endsWith(QLatin1Char('.')))
    reason += QLatin1Char('.');
  return QStringLiteral("Die E-Mail-Adresse „%1“ ist ungültig: %2").arg(mEMailAddress, reason);
}

QString cEMailAddress::MailProblem() const
{
  if (MailHeaderText::AsciiAddress(mEMailAddress.trimmed()))
    return QString();
  // Problem() is empty for an address that passes the syntax check, so the general sentence must
  // step in; an empty result here would tell the caller that the address can go into a mail.
  const QString problem = Problem();
  return problem.isEmpty()
           ? QStringLiteral("Die E-Mail-Adresse „%1“ lässt sich in keiner Mail schreiben.").arg(mEMailAddress)
           : problem;
}

QString cEMailAddress::stringValue(bool withLabel) const
{
  return withLabel ? mEMailAddress + QStringLiteral(" (") + mLabel + u')' : mEMailAddress;
}

int cEMailAddress::Operator_Compare(const cEMailAddress* other) const
{
  if (!other)
    return 1;
  // Tells equal from unequal only: two different addresses give 1 whichever side asks, so the
  // result cannot serve as a sort order.
  return mEMailAddress.compare(other->mEMailAddress, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

std::shared_ptr<IF_ContactPartner> cEMailAddress::FindOwner() const
{
  const auto rows =
    DB::DB_Select(QStringLiteral("Select * from f_email_find_owner(") +
                    StringExtensions::getAsSQLFriendlyString(mEMailAddress) + QStringLiteral("::emailadresse)"),
                  std::nullopt, 2);
  std::optional<cModelID> owner;
  const qint64 count = rows->rowCount();
  if (count == 0) {
    UIStuff::gMessage(
      QStringLiteral("Es wurde kein Datensatz mit der Emailadresse ") + mEMailAddress + QStringLiteral(" gefunden."),
      QString(), QStringLiteral("Ok"));
    return nullptr;
  }
  // A single row names the record by table and id. With several rows and no current chooser, the
  // owner stays unset and the caller gets none without a message.
  if (count == 1) {
    owner = cModelID(rows->stringValue(QStringLiteral("table")), cID(rows->getAsInteger(QStringLiteral("id")), false));
  } else if (const auto chooser = IF_ReceiverSelect::current()) {
    owner = chooser->Init(mEMailAddress, *rows);
  }
  if (!owner)
    return nullptr;
  const std::shared_ptr<cModel> record = cModel::NewInstance(owner, false);
  if (!record)
    return nullptr;
  // The table name decides which kind of model is loaded, so only this cast shows whether it is a
  // contact partner. Another kind throws, which keeps it apart from the empty result for "nothing
  // found or picked".
  const auto partner = std::dynamic_pointer_cast<IF_ContactPartner>(record);
  if (!partner)
    throw RuntimeException(QStringLiteral("Der Datensatz %1 ist kein Kontaktpartner.").arg(owner->stringValue()));
  return partner;
}
