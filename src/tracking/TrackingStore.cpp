/*
 * Answers the tracking service's requests to the database over one libpq connection, opened at the
 * first request and kept between calls. The public methods pick a fixed statement and pass its
 * values on: the recording ones straight to run(), the questions through rows(), which turns the
 * result into JSON objects. run() asks connected() for a working connection before each attempt. A
 * failure on the way leaves its text in mLastError, which a later success does not clear, so it
 * tells something only right after a failed call.
 */
#include "tracking/TrackingStore.h"

#include "foundation/DatabaseSsl.h"

#include <QJsonObject>

#include <vector>

namespace {

// libpq ends its messages with a line break, which would otherwise go into the log.
QString textOf(const char* message) { return QString::fromUtf8(message).trimmed(); }

}  // namespace

// Nothing is connected here, so a wrong login shows only at the first request.
TrackingStore::TrackingStore(Login login) : mLogin(std::move(login)) {}

bool TrackingStore::connected()
{
  // The status is what libpq last noticed. A server that went away since then shows only when a
  // statement fails, so run() looks at the status again after a failure.
  if (mConnection && PQstatus(mConnection.get()) == CONNECTION_OK)
    return true;
  std::vector<std::pair<QByteArray, QByteArray>> parameters = {
    {"host", mLogin.host.toUtf8()}, {"port", mLogin.port.toUtf8()},          {"dbname", mLogin.database.toUtf8()},
    {"user", mLogin.user.toUtf8()}, {"password", mLogin.password.toUtf8()},  {"connect_timeout", "10"},
    {"client_encoding", "UTF8"},    {"application_name", "relavo-tracking"},
  };
  for (auto& pair : DatabaseSsl::parameters(DatabaseSsl::modeFor(mLogin.rootCertificate, mLogin.allowWithoutSsl),
                                            mLogin.host, mLogin.rootCertificate))
    parameters.push_back(std::move(pair));
  // The pointers are taken once the parameter list is complete. They point into its byte arrays,
  // which must live until PQconnectdbParams has returned.
  std::vector<const char*> keywords, values;
  for (const auto& [keyword, value] : parameters) {
    keywords.push_back(keyword.constData());
    values.push_back(value.constData());
  }
  // libpq reads both arrays up to the first null keyword.
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  mConnection.reset(PQconnectdbParams(keywords.data(), values.data(), 0));
  if (PQstatus(mConnection.get()) == CONNECTION_OK)
    return true;
  // The message belongs to the connection, so it is copied before the reset frees it.
  mLastError = textOf(PQerrorMessage(mConnection.get()));
  mConnection.reset();
  return false;
}

PgResultPtr TrackingStore::run(Kind kind, const char* sql, const QStringList& values)
{
  // When the connection breaks, a question resets it in round 0, connects anew in round 1 and is
  // sent once more. A record ends after round 0, and the next call connects.
  for (int round = 0; round < (kind == Kind::Question ? 2 : 1); ++round) {
    if (!connected())
      return nullptr;
    std::vector<QByteArray> bytes;
    std::vector<const char*> pointers;
    bytes.reserve(std::size_t(values.size()));
    for (const QString& value : values) {
      bytes.push_back(value.toUtf8());
      // A null text becomes SQL NULL, while an empty one stays an empty text.
      pointers.push_back(value.isNull() ? nullptr : bytes.back().constData());
    }
    PgResultPtr result(
      PQexecParams(mConnection.get(), sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
      return result;
    mLastError = textOf(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(mConnection.get()));
    // With the connection still good, the statement itself was refused, and a second round would
    // only repeat it.
    if (PQstatus(mConnection.get()) == CONNECTION_OK)
      return nullptr;
    mConnection.reset();
  }
  return nullptr;
}

std::optional<QJsonArray> TrackingStore::rows(const char* sql, const QStringList& values,
                                              const QStringList& numberColumns)
{
  const PgResultPtr result = run(Kind::Question, sql, values);
  if (!result)
    return std::nullopt;
  // No rows give an empty array, which callers can tell from the nullopt of a failure.
  QJsonArray answer;
  const int columns = PQnfields(result.get());
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    QJsonObject object;
    for (int column = 0; column < columns; ++column) {
      const QString name = QString::fromUtf8(PQfname(result.get(), column));
      if (PQgetisnull(result.get(), row, column))
        object.insert(name, QJsonValue::Null);
      else if (numberColumns.contains(name))
        object.insert(name, QString::fromLatin1(PQgetvalue(result.get(), row, column)).toLongLong());
      else
        object.insert(name, QString::fromUtf8(PQgetvalue(result.get(), row, column)));
    }
    answer.append(object);
  }
  return answer;
}

bool TrackingStore::RecordOpen(const QString& customer, qint64 mailing, const QString& recipientName,
                               const QString& recipient)
{
  // Success means that the statement ran; what the function returned is not looked at. A mailing
  // beyond the integer range, such as 3000000000, makes the cast fail and the answer false.
  return run(Kind::Record, "select tracking.f_record_open($1, $2::integer, $3, $4)",
             {customer, QString::number(mailing), recipientName, recipient}) != nullptr;
}

bool TrackingStore::RecordClick(const QString& customer, qint64 mailing, const QString& target,
                                const QString& recipientName, const QString& recipient)
{
  return run(Kind::Record, "select tracking.f_record_click($1, $2::integer, $3, $4, $5)",
             {customer, QString::number(mailing), target, recipientName, recipient}) != nullptr;
}

bool TrackingStore::RecordUnsubscription(const QString& customer, const QString& email, qint64 company)
{
  // Company 12 is sent as "12"; 0 or below becomes a null text and so NULL.
  return run(Kind::Record, "select tracking.f_record_unsubscription($1, $2, $3::integer)",
             {customer, email, company > 0 ? QString::number(company) : QString()}) != nullptr;
}

std::optional<QJsonArray> TrackingStore::TrackData(const QString& customer)
{
  return rows("select customercampaign_id, trackdata from tracking.f_trackdata($1)", {customer},
              {QStringLiteral("customercampaign_id")});
}

std::optional<QJsonArray> TrackingStore::TrackData(const QString& customer, qint64 mailing)
{
  return rows("select trackdata from tracking.f_trackdata($1, $2::integer)", {customer, QString::number(mailing)}, {});
}

std::optional<QJsonArray> TrackingStore::TrackDetails(const QString& customer, qint64 mailing)
{
  // to_char fixes the form of the time whatever the session's date style is. The name when is
  // quoted because it is a reserved word in SQL.
  return rows(
    "select whob64, what, to_char(\"when\", 'YYYY-MM-DD HH24:MI:SS') as \"when\" from tracking.f_trackdetails($1, "
    "$2::integer)",
    {customer, QString::number(mailing)}, {});
}

std::optional<QJsonArray> TrackingStore::Unsubscribers(const QString& customer, const QString& since)
{
  // The time keeps its microseconds, as in 12:00:00.000123. A since that is no timestamp fails the
  // cast and gives nullopt.
  return rows(
    "select emailaddress, companies_id, to_char(create_ts, 'YYYY-MM-DD HH24:MI:SS.US') as create_ts "
    "from tracking.f_unsubscribers($1, $2::timestamp)",
    {customer, since}, {QStringLiteral("companies_id")});
}
