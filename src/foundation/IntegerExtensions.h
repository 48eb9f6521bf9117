#pragma once

#include <QList>
#include <QString>

// SQL forms of 64-bit integers and integer arrays.
namespace IntegerExtensions {

// The decimal form; "NULL" for 0 when zeroIsNull is set.
QString getAsSQLFriendlyString(qint64 value, bool zeroIsNull = false);

// Array[1,2,3]::integer[]; an empty list gives Array[NULL::integer]. Elements follow zeroIsNull.
QString getAsSQLfriendlyString(const QList<qint64>& values, bool zeroIsNull = false);

// Appends the numbers of the server's text form of an integer array ("{3,5,8}") to values. A
// piece that does not begin with a number (such as NULL) appends 0.
void initwithSQLFriendlyArrayString(QList<qint64>& values, const QString& text);

bool IsAnyOf(qint64 value, const QList<qint64>& values);

// The number with the user's thousands separators; 1234567 gives "1.234.567" under a German format.
QString stringValueWithThousandsDelimiters(qint64 value);

// "500 bytes", "2,00 Kb", ... (base 1024); the unit changes after 998, 999998 and 999999998
// bytes, and sizes above 999999999998 give ">>>".
QString getSizeStringForInteger(qint64 bytes);

}  // namespace IntegerExtensions
