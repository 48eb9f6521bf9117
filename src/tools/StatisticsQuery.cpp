/*
 * Builds the SQL text for the monthly statistics and turns the answer into three parallel lists
 * for display. Statement, ValueColumn and ValueHeading first pass the function name through
 * requireFunction, so an unknown name throws before any text is made. ReadSeries asks ValueColumn
 * for the column to read, so it must get the same function name that Statement was given.
 */
#include "tools/StatisticsQuery.h"

#include "db/cRecordSet.h"
#include "foundation/DateExtensions.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

namespace StatisticsQuery {

namespace {

void requireFunction(const QString& function)
{
  // The name goes into the statement as it is: only the two known functions may.
  if (function != kContacts && function != kClippings)
    throw RuntimeException(QStringLiteral("Unbekannte Statistik: %1").arg(function));
}

// A missing date and an invalid QDate both end as the bare word NULL.
QString dateArgument(const std::optional<QDate>& date)
{
  return date && date->isValid() ? DateExtensions::getAsSQLFriendlyString(*date, true) : QStringLiteral("NULL");
}

QString idLiteral(qint64 id) { return StringExtensions::getAsSQLFriendlyString(QString::number(id)); }

}  // namespace

QString Statement(const QString& function, const std::optional<QDate>& start, const std::optional<QDate>& end,
                  const Customer& customer, qint64 typeId)
{
  requireFunction(function);
  QString customerArgument;
  // The three customer cases stay distinct in the SQL: NULL for all, 0 for rows without a
  // customer, a quoted id for one company.
  switch (customer.kind) {
  case Customer::Kind::All:
    customerArgument = QStringLiteral("NULL");
    break;
  case Customer::Kind::None:
    customerArgument = QStringLiteral("0");
    break;
  case Customer::Kind::Company:
    customerArgument = idLiteral(customer.id);
    break;
  }
  const QString typeArgument = typeId != 0 ? idLiteral(typeId) : QStringLiteral("NULL");
  // Start 2024-01-01, no end, company 17 and type 0 give ('2024-01-01'::date,NULL,E'17',NULL). One
  // arg call with all five texts fills the markers in a single pass, so a percent sign inside an
  // argument is not taken for a marker.
  return QStringLiteral("select * from %1(%2,%3,%4,%5)")
    .arg(function, dateArgument(start), dateArgument(end), customerArgument, typeArgument);
}

QString ValueColumn(const QString& function, ValueKind kind)
{
  // Contacts have a single value column, so kind matters for clippings only.
  requireFunction(function);
  if (function == kContacts)
    return QStringLiteral("count");
  // Reichweite leaves the switch and is served by the return after it.
  switch (kind) {
  case ValueKind::Aequivalenzwert:
    return QStringLiteral("sum_aequivalenzwert");
  case ValueKind::Anzahl:
    return QStringLiteral("sum_anzahl");
  case ValueKind::Reichweite:
    break;
  }
  return QStringLiteral("sum_reichweite");
}

QString ValueHeading(const QString& function, ValueKind kind)
{
  requireFunction(function);
  if (function == kContacts)
    return QStringLiteral("Anzahl");
  switch (kind) {
  case ValueKind::Aequivalenzwert:
    return QStringLiteral("Wert in €");
  case ValueKind::Anzahl:
    return QStringLiteral("Anzahl");
  case ValueKind::Reichweite:
    break;
  }
  return QStringLiteral("Reichweite");
}

QString CustomerStatement()
{
  // The id as second sort key keeps the order fixed when two names are equal in lower case.
  return QStringLiteral(
    "Select name,id from companies where istkunde=true and f_record_visible_to_currentuser(companies) "
    "order by lower(name),id");
}

Series ReadSeries(cRecordSet& rows, const QString& function, ValueKind kind)
{
  const QString valueColumn = ValueColumn(function, kind);
  Series series;
  // Moves the set to its end, so it can't be read a second time from here; a set already at its
  // end gives an empty series.
  for (; !rows.isEOF(); rows.moveNext()) {
    const QString label = rows.stringValue(QStringLiteral("userfriendlydate"));
    const qint64 year = rows.getAsInteger(QStringLiteral("year"));
    const qint64 month = rows.getAsInteger(QStringLiteral("month"));
    const double value = rows.getAsDouble(valueColumn);
    series.labels << label;
    // Year 2024 and month 3 become 2024-03-01; a month outside 1 to 12 gives an invalid QDate.
    series.months << QDate(int(year), int(month), 1);
    series.values << value;
  }
  return series;
}

}  // namespace StatisticsQuery
