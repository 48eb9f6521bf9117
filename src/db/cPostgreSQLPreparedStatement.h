#pragma once

#include "db/PgHandles.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class cPGDatabase;
class cRecordSet;

// A statement with parameters ("$1", "$2", ...) prepared once on a connection and run with
// bound values. Values go to the server as separate parameters, never pasted into the text.
// The connection hands these out and keeps one per statement text (cPGDatabase::Prepare).
// Used by one thread at a time.
class cPostgreSQLPreparedStatement
{
public:
  // Prepares sql on the connection; raises DatabaseException when the server refuses it.
  cPostgreSQLPreparedStatement(std::weak_ptr<cPGDatabase> connection, const QString& sql);

  // Binds one value; index 0 is "$1". A null QVariant is NULL.
  void Bind(int index, const QVariant& value);
  // Binds all values in order, the first to "$1".
  void Bind(const QVariantList& values);

  // Runs the statement with the bound values; the rows as a flat record set. Raises
  // DatabaseException on failure.
  std::shared_ptr<cRecordSet> SQLSelect();
  // Runs the statement with the bound values. Raises DatabaseException on failure.
  void SQLExecute();

  const QString& sql() const { return mSql; }

private:
  struct Param
  {
    bool isNull = true;
    QByteArray text;
  };

  // Under the connection's lock: prepares when this server session has not seen the statement
  // yet (first use, or a new session after a reconnect).
  void ensurePrepared(PGconn* conn);
  PgResultPtr run();

  std::weak_ptr<cPGDatabase> mConnection;
  QString mSql;
  QByteArray mName;
  int mPreparedForBackend = 0;
  std::vector<Param> mParams;
};
