#include "mail/cWebtrackerConnection.h"

#include "db/DB.h"
#include "db/cID.h"
#include "db/cRecordSet.h"
#include "foundation/InstallationSettings.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "mail/TrackingCode.h"
#include "mail/cEmailTemplate.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QString mailingNumber(const cID& id) { return QString::number(id.getAsInteger()); }

bool onMainThread()
{
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

cWebtrackerConnection::cWebtrackerConnection() : cWebtrackerConnection(cEmailTemplate::CustomerName()) {}

cWebtrackerConnection::cWebtrackerConnection(const QString& customer) : mCustomer(customer)
{
  mServiceURL = TrackingCode::ProxyAddress();
  mUserName = InstallationSettings::value(InstallationSettings::Key::TrackingProxyUser);
  mPassword = InstallationSettings::value(InstallationSettings::Key::TrackingProxyPassword);
}

std::shared_ptr<cJSONRecordSet> cWebtrackerConnection::getTrackdata()
{
  if (!IsConfigured())
    return nullptr;
  return Ask(QString::fromLatin1(kTrackData), {{QStringLiteral("customer"), mCustomer}});
}

QString cWebtrackerConnection::getTrackData(const cID& mailingId)
{
  if (!IsConfigured())
    return {};
  const std::shared_ptr<cJSONRecordSet> rows =
    Ask(QString::fromLatin1(kTrackData),
        {{QStringLiteral("customer"), mCustomer}, {QStringLiteral("mailing"), mailingNumber(mailingId)}});
  if (!rows || rows->rowCount == 0)
    return {};
  const std::optional<cJSONDatabaseField> field = rows->Field(QStringLiteral("trackdata"));
  return field ? field->Stringvalue() : QString();
}

std::shared_ptr<cJSONRecordSet> cWebtrackerConnection::getTrackDetailData(const cID& mailingId)
{
  if (!IsConfigured())
    return nullptr;
  return Ask(QString::fromLatin1(kTrackDetails),
             {{QStringLiteral("customer"), mCustomer}, {QStringLiteral("mailing"), mailingNumber(mailingId)}});
}

bool cWebtrackerConnection::getNewUnsubscribers(bool tellUser)
{
  const std::shared_ptr<cRecordSet> last = DB::DB_Select(
    QStringLiteral("Select to_char(lastcheckedforunsubscribers, 'YYYY-MM-DD HH24:MI:SS.US') from rv_customers "
                   "where id=f_personen_get_current_rv_customers_id()"));
  const QString since = last && !last->isEOF() ? last->text(1) : QStringLiteral("2000-01-01 00:00:00");

  const std::shared_ptr<cJSONRecordSet> rows =
    IsConfigured() ? Ask(QString::fromLatin1(kUnsubscribers),
                         {{QStringLiteral("customer"), mCustomer}, {QStringLiteral("since"), since}})
                   : nullptr;
  if (!rows) {
    if (tellUser && onMainThread())
      UIStuff::gMessage(QStringLiteral(
        "Es gab ein Problem bei der Überprüfung der Unsubscriber. Bitte versuchen Sie es später erneut"));
    return false;
  }
  if (rows->rowCount == 0)
    return true;

  // The server checks the rows against what the service recorded and stores them together with
  // the new time of the last fetch, or nothing.
  QStringList emails;
  QList<qint64> companies;
  for (; !rows->eof(); rows->moveNext()) {
    const std::optional<cJSONDatabaseField> email = rows->Field(QStringLiteral("emailaddress"));
    const std::optional<cJSONDatabaseField> company = rows->Field(QStringLiteral("companies_id"));
    if (!email || email->Stringvalue().trimmed().isEmpty())
      continue;
    emails << email->Stringvalue().trimmed();
    companies << (company ? company->IntegerValue() : 0);
  }
  if (emails.isEmpty())
    return true;
  DB::DB_SQLExecute(QStringLiteral("Select f_unsubscribers_take_in(") +
                    StringExtensions::getAsSQLfriendlyCiTextArrayString(emails) + u',' +
                    IntegerExtensions::getAsSQLfriendlyString(companies, false) + QStringLiteral(")"));
  return true;
}

QList<cWebtrackerConnection::Event> cWebtrackerConnection::EventsOf(cJSONRecordSet& rows)
{
  QList<Event> events;
  for (; !rows.eof(); rows.moveNext()) {
    const std::optional<cJSONDatabaseField> who = rows.Field(QStringLiteral("whob64"));
    const std::optional<cJSONDatabaseField> what = rows.Field(QStringLiteral("what"));
    const std::optional<cJSONDatabaseField> when = rows.Field(QStringLiteral("when"));
    Event event;
    event.action = what ? what->Stringvalue() : QString();
    const QString whoText = who ? who->Stringvalue().trimmed() : QString();
    if (!whoText.isEmpty())
      event.action =
        QString::fromUtf8(QByteArray::fromBase64(whoText.toLatin1())) + QStringLiteral(": ") + event.action;
    try {
      event.when = when ? when->DateValue() : std::nullopt;
    } catch (const std::exception&) {
      event.when.reset();
    }
    events << event;
  }
  return events;
}
