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
#include <QUrl>

namespace {

const QString kProxyPath = QStringLiteral("/services/LocalPGAccess/query_get.php");

QString proxyAddress()
{
  QString host = InstallationSettings::value(InstallationSettings::Key::TrackingProxyHost).trimmed();
  const QUrl url(host);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return {};
  while (host.endsWith(u'/'))
    host.chop(1);
  return host + kProxyPath;
}

QString mailingNumber(const cID& id) { return IntegerExtensions::getAsSQLFriendlyString(id.getAsInteger(), false); }

bool onMainThread()
{
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

cWebtrackerConnection::cWebtrackerConnection()
{
  mServiceURL = proxyAddress();
  mUserName = InstallationSettings::value(InstallationSettings::Key::TrackingDatabaseUser);
  mPassword = InstallationSettings::value(InstallationSettings::Key::TrackingDatabasePassword);
  mDatabasename = InstallationSettings::value(InstallationSettings::Key::TrackingDatabaseName);
  mPort = 5432;
}

QString cWebtrackerConnection::CustomerLiteral()
{
  return StringExtensions::getAsSQLFriendlyString(TrackingCode::Base64Lines(cEmailTemplate::CustomerName()));
}

std::shared_ptr<cJSONRecordSet> cWebtrackerConnection::getTrackdata()
{
  if (!IsConfigured())
    return nullptr;
  return SQLSelect(QStringLiteral("Select * from f_getemailtrackdataB64(") + CustomerLiteral() + u')');
}

QString cWebtrackerConnection::getTrackData(const cID& mailingId)
{
  if (!IsConfigured())
    return {};
  const std::shared_ptr<cJSONRecordSet> rows = SQLSelect(QStringLiteral("select * from f_getemailtrackdataB64(") +
                                                         CustomerLiteral() + u',' + mailingNumber(mailingId) + u')');
  if (!rows || rows->rowCount == 0)
    return {};
  const std::optional<cJSONDatabaseField> field = rows->Field(QStringLiteral("trackdata"));
  return field ? field->Stringvalue() : QString();
}

std::shared_ptr<cJSONRecordSet> cWebtrackerConnection::getTrackDetailData(const cID& mailingId)
{
  if (!IsConfigured())
    return nullptr;
  return SQLSelect(QStringLiteral("select * from f_getemailtrackdatadetailsb64(") + CustomerLiteral() + u',' +
                   mailingNumber(mailingId) + u')');
}

bool cWebtrackerConnection::getNewUnsubscribers(bool tellUser)
{
  // The time of the newest unsubscription stored so far; a missing one reads as the epoch.
  const std::shared_ptr<cRecordSet> last = DB::DB_Select(QStringLiteral(
    "Select to_char(coalesce(lastcheckedforunsubscribers, 'epoch'), 'YYYY-MM-DD HH24:MI:SS') from system"));
  const QString since = last && !last->isEOF() ? last->text(1) : QStringLiteral("1970-01-01 00:00:00");

  const std::shared_ptr<cJSONRecordSet> rows =
    IsConfigured() ? SQLSelect(QStringLiteral("Select emailaddress,companies_id,create_ts from f_getunsubscribers(") +
                               CustomerLiteral() + QStringLiteral(",'") + since + QStringLiteral("')"))
                   : nullptr;
  if (!rows) {
    if (tellUser && onMainThread())
      UIStuff::gMessage(QStringLiteral(
        "Es gab ein Problem bei der Überprüfung der Unsubscriber. Bitte versuchen Sie es später erneut"));
    return false;
  }
  if (rows->rowCount == 0)
    return true;

  // The rows and the new time go to the server in one statement: stored together or not at all,
  // and the time follows the service's own clock, so nothing recorded meanwhile is skipped.
  QStringList emails;
  QList<qint64> companies;
  QDateTime newest;
  for (; !rows->eof(); rows->moveNext()) {
    const std::optional<cJSONDatabaseField> email = rows->Field(QStringLiteral("emailaddress"));
    const std::optional<cJSONDatabaseField> company = rows->Field(QStringLiteral("companies_id"));
    const std::optional<cJSONDatabaseField> created = rows->Field(QStringLiteral("create_ts"));
    if (!email || email->Stringvalue().trimmed().isEmpty())
      continue;
    emails << email->Stringvalue().trimmed();
    companies << (company ? company->IntegerValue() : 0);
    std::optional<QDateTime> when;
    try {
      when = created ? created->DateValue() : std::nullopt;
    } catch (const std::exception&) {
      when.reset();
    }
    if (when && when->isValid() && (!newest.isValid() || *when > newest))
      newest = *when;
  }
  if (emails.isEmpty())
    return true;
  const QString newestLiteral =
    newest.isValid() ? u'\'' + newest.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'' : QStringLiteral("NULL");
  DB::DB_SQLExecute(QStringLiteral("Select f_unsubscribers_take_in(") +
                    StringExtensions::getAsSQLfriendlyCiTextArrayString(emails) + u',' +
                    IntegerExtensions::getAsSQLfriendlyString(companies, true) + u',' + newestLiteral +
                    QStringLiteral("::timestamp)"));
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
