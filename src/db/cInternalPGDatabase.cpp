#include "db/cInternalPGDatabase.h"

#include "db/DB.h"

namespace {

QString longVersion() { return QStringLiteral(RELAVO_VERSION); }

// The server's error code as a number: the decimal value when it has only digits (most classes),
// otherwise the server's own packing of the five characters.
int errorCodeFor(const QString& sqlState)
{
  bool digits = false;
  const int value = sqlState.toInt(&digits);
  if (digits)
    return value;
  int packed = 0;
  for (int i = 0; i < sqlState.size(); ++i)
    packed |= ((sqlState.at(i).toLatin1() - '0') & 0x3F) << (6 * i);
  return packed;
}

// Server states that end the session: the connection is gone even if libpq has not noticed yet.
bool endsSession(const QString& sqlState)
{
  return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
         sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

// A refused connect carries no error code through libpq, only the server's text, which the
// server writes in its own language. These are the English and German forms of "no free slot".
bool looksLikeTooManyConnections(const QString& message)
{
  static const char* const texts[] = {"too many connections", "too many clients", "zu viele Verbindungen",
                                      "zu viele Clients"};
  for (const char* t : texts)
    if (message.contains(QLatin1String(t), Qt::CaseInsensitive))
      return true;
  return false;
}

}  // namespace

cInternalPGDatabase::cInternalPGDatabase()
  : cInternalPGDatabase(DB::Host(), DB::Port(), DB::DatabaseName(), DB::UserName(), DB::Password())
{
}

cInternalPGDatabase::cInternalPGDatabase(const QString& host, int port, const QString& databaseName,
                                         const QString& userName, const QString& password)
  : Host(host), Port(port), DatabaseName(databaseName), UserName(userName), Password(password),
    AppName(QStringLiteral("relavo ") + longVersion())
{
}

std::vector<std::pair<QByteArray, QByteArray>> cInternalPGDatabase::connectionParameters() const
{
  return {
    {"host", Host.toUtf8()},
    {"port", QByteArray::number(Port)},
    {"dbname", DatabaseName.toUtf8()},
    {"user", UserName.toUtf8()},
    {"password", Password.toUtf8()},
    {"sslmode", SSLMode >= 3 ? "require" : "prefer"},
    {"application_name", AppName.toUtf8()},
    {"client_encoding", "UTF8"},
    {"connect_timeout", "15"},
  };
}

bool cInternalPGDatabase::Connect()
{
  mConn.reset();
  mTooManyConnections = false;
  const auto params = connectionParameters();
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : params) {
    keys.push_back(key.constData());
    values.push_back(value.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: the database name is a name, never a connection string.
  mConn.reset(PQconnectdbParams(keys.data(), values.data(), 0));
  if (mConn && PQstatus(mConn.get()) == CONNECTION_OK) {
    mError = false;
    mErrorCode = 0;
    mErrorMessage.clear();
    mSQLState.clear();
    mConnectionLost = false;
    return true;
  }
  const QString message = mConn ? QString::fromUtf8(PQerrorMessage(mConn.get())).trimmed()
                                : QStringLiteral("out of memory");
  mConn.reset();
  setClientError(message, true);
  mTooManyConnections = looksLikeTooManyConnections(message);
  return false;
}

void cInternalPGDatabase::Close()
{
  mConn.reset();
}

bool cInternalPGDatabase::IsOpen() const
{
  return mConn && PQstatus(mConn.get()) == CONNECTION_OK;
}

void cInternalPGDatabase::setClientError(const QString& message, bool lost)
{
  mError = true;
  mErrorCode = lost ? 3 : 1;
  mErrorMessage = message;
  mSQLState.clear();
  mConnectionLost = lost;
}

PgResultPtr cInternalPGDatabase::exec(const QString& sql)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  return finish(PQexec(mConn.get(), sql.toUtf8().constData()));
}

PgResultPtr cInternalPGDatabase::execParams(const QString& sql, const QStringList& params)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  std::vector<QByteArray> bytes;
  bytes.reserve(params.size());
  std::vector<const char*> values;
  for (const QString& p : params) {
    bytes.push_back(p.toUtf8());
    values.push_back(p.isNull() ? nullptr : bytes.back().constData());
  }
  return finish(PQexecParams(mConn.get(), sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0));
}

bool cInternalPGDatabase::prepare(const QByteArray& name, const QString& sql)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return false;
  }
  return finish(PQprepare(mConn.get(), name.constData(), sql.toUtf8().constData(), 0, nullptr)) != nullptr;
}

PgResultPtr cInternalPGDatabase::execPrepared(const QByteArray& name, const std::vector<const char*>& values)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  return finish(PQexecPrepared(mConn.get(), name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
}

PgResultPtr cInternalPGDatabase::finish(PGresult* raw)
{
  PgResultPtr result(raw);
  const bool connectionBad = PQstatus(mConn.get()) != CONNECTION_OK;
  if (!result) {
    setClientError(QString::fromUtf8(PQerrorMessage(mConn.get())).trimmed(), connectionBad);
    return nullptr;
  }
  switch (PQresultStatus(result.get())) {
  case PGRES_COMMAND_OK:
  case PGRES_TUPLES_OK:
  case PGRES_EMPTY_QUERY:
  case PGRES_SINGLE_TUPLE:
    mError = false;
    mErrorCode = 0;
    mErrorMessage.clear();
    mSQLState.clear();
    mConnectionLost = false;
    return result;
  default:
    break;
  }
  mError = true;
  mSQLState = QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
  mErrorMessage = QString::fromUtf8(PQresultErrorMessage(result.get()));
  if (mErrorMessage.isEmpty())
    mErrorMessage = QString::fromUtf8(PQerrorMessage(mConn.get()));
  mConnectionLost = connectionBad || endsSession(mSQLState);
  mErrorCode = !mSQLState.isEmpty() ? errorCodeFor(mSQLState) : (mConnectionLost ? 3 : 1);
  return nullptr;
}

std::vector<cInternalPGDatabase::Notification> cInternalPGDatabase::fetchNotifications()
{
  std::vector<Notification> notes;
  if (!mConn || PQconsumeInput(mConn.get()) == 0)
    return notes;
  while (PGnotify* n = PQnotifies(mConn.get())) {
    notes.push_back({QString::fromUtf8(n->relname), n->be_pid, QString::fromUtf8(n->extra)});
    PQfreemem(n);
  }
  return notes;
}

QString cInternalPGDatabase::getVersion()
{
  const PgResultPtr result = exec(QStringLiteral("Select version()"));
  if (!result || PQntuples(result.get()) < 1)
    return {};
  const QStringList words = QString::fromUtf8(PQgetvalue(result.get(), 0, 0)).split(' ');
  return words.size() > 1 ? words.at(1) : QString();
}
