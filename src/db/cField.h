#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class cModelID;

// One column of a record as it goes into an INSERT or UPDATE: the column name and the value
// already written as an SQL literal. The statement builders insert the literal verbatim, so the
// typed factories below, which write it through the literal helpers, are the way to make one.
class cField
{
public:
  cField(const QString& nameInDB, const QString& sqlFriendlyValue, const QString& userFriendlyName = QString())
    : mNameInDB(nameInDB), mSQLFriendlyValue(sqlFriendlyValue), mUserFriendlyName(userFriendlyName)
  {}

  // E'...' for a text, NULL for the empty text.
  static cField Text(const QString& name, const QString& value);
  static cField Integer(const QString& name, qint64 value, bool zeroIsNull = false);
  static cField Double(const QString& name, double value);
  static cField Boolean(const QString& name, bool value);
  // A date with its cast, a date with time as local time; NULL for a missing one.
  static cField Date(const QString& name, const QDate& value);
  static cField DateTime(const QString& name, const QDateTime& value);
  // A reference to a record: its id, or NULL for the null record id.
  static cField Reference(const QString& name, const cModelID& value);

  const QString& NameInDB() const { return mNameInDB; }
  const QString& SQLFriendlyValue() const { return mSQLFriendlyValue; }
  const QString& UserFriendlyName() const { return mUserFriendlyName; }

private:
  QString mNameInDB;
  QString mSQLFriendlyValue;
  QString mUserFriendlyName;
};
