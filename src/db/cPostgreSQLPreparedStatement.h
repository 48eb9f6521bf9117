#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class cPGDatabase;
class cRecordSet;

// A statement with bound parameters ("$1", "$2", ...) on one connection. It is prepared on the
// server when first run, and again after the connection was renewed; a failed preparation is
// not kept, so the next run tries again. Failures raise nothing: the caller asks the
// connection's error() and errorMessage().
class cPostgreSQLPreparedStatement
{
public:
  cPostgreSQLPreparedStatement(cPGDatabase& connection, QString sql, QString name);

  // Binds one parameter; index 0 is "$1". A null QVariant is NULL.
  void Bind(int index, const QVariant& value);
  // Binds all parameters in list order, the first to "$1".
  void Bind(const QVariantList& values);

  // Runs the statement; the rows as a flat record set, none when it failed.
  std::shared_ptr<cRecordSet> SQLSelect();
  void SQLExecute();

  const QString& sql() const { return mSQL; }

private:
  friend class cPGDatabase;
  cPGDatabase& mConnection;
  QString mSQL;
  QString mName;
  QVariantList mValues;
  // The connection generation on which the statement was prepared; -1 for none.
  int mPreparedOn = -1;
};
