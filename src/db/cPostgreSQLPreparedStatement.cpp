#include "db/cPostgreSQLPreparedStatement.h"

#include "db/DatabaseException.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

#include <QDate>
#include <QDateTime>

#include <atomic>

namespace {

std::atomic<quint64> gStatementNumber{0};

QByteArray TextOf(const QVariant& value)
{
  switch (value.typeId()) {
  case QMetaType::Bool:
    return value.toBool() ? "true" : "false";
  case QMetaType::QDate:
    return value.toDate().toString(Qt::ISODate).toUtf8();
  case QMetaType::QDateTime:
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
  default:
    return value.toString().toUtf8();
  }
}

[[noreturn]] void RaiseFrom(PGconn* conn, const PGresult* result)
{
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const QString message =
      QString::fromUtf8(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result) : PQerrorMessage(conn))
          .trimmed();
  throw DatabaseException(message, state ? QString::fromLatin1(state) : QString());
}

bool Succeeded(const PGresult* result)
{
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

cPostgreSQLPreparedStatement::cPostgreSQLPreparedStatement(std::weak_ptr<cPGDatabase> connection, const QString& sql)
  : mConnection(std::move(connection)), mSql(sql),
    mName("relavo_stmt_" + QByteArray::number(++gStatementNumber))
{
  const std::shared_ptr<cPGDatabase> db = mConnection.lock();
  if (!db)
    throw DatabaseException(QStringLiteral("Keine Verbindung zur Datenbank."));
  db->withConnection([this](PGconn* conn) { ensurePrepared(conn); });
}

void cPostgreSQLPreparedStatement::ensurePrepared(PGconn* conn)
{
  const int backend = conn ? PQbackendPID(conn) : 0;
  if (backend != 0 && backend == mPreparedForBackend)
    return;
  PgResultPtr result(PQprepare(conn, mName.constData(), mSql.toUtf8().constData(), 0, nullptr));
  if (!Succeeded(result.get()))
    RaiseFrom(conn, result.get());
  mPreparedForBackend = backend;
}

void cPostgreSQLPreparedStatement::Bind(int index, const QVariant& value)
{
  if (index < 0)
    throw std::out_of_range("cPostgreSQLPreparedStatement::Bind: negative index");
  if (size_t(index) >= mParams.size())
    mParams.resize(size_t(index) + 1);
  Param& p = mParams[size_t(index)];
  p.isNull = value.isNull();
  p.text = p.isNull ? QByteArray() : TextOf(value);
}

void cPostgreSQLPreparedStatement::Bind(const QVariantList& values)
{
  for (int i = 0; i < values.size(); ++i)
    Bind(i, values[i]);
}

PgResultPtr cPostgreSQLPreparedStatement::run()
{
  const std::shared_ptr<cPGDatabase> db = mConnection.lock();
  if (!db)
    throw DatabaseException(QStringLiteral("Keine Verbindung zur Datenbank."));
  std::vector<const char*> values;
  values.reserve(mParams.size());
  for (const Param& p : mParams)
    values.push_back(p.isNull ? nullptr : p.text.constData());
  return db->withConnection([&](PGconn* conn) {
    ensurePrepared(conn);
    PgResultPtr result(PQexecPrepared(conn, mName.constData(), int(values.size()), values.data(), nullptr,
                                      nullptr, 0));
    if (!Succeeded(result.get()))
      RaiseFrom(conn, result.get());
    return result;
  });
}

std::shared_ptr<cRecordSet> cPostgreSQLPreparedStatement::SQLSelect()
{
  return cRecordSet::NewInstanceForRecordSet(run(), std::nullopt, 0);
}

void cPostgreSQLPreparedStatement::SQLExecute()
{
  run();
}
