#pragma once

#include "db/cID.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class cRecordSet;

// The statements of the statistics window and what it makes of their rows: one of the two
// monthly server functions for a period, a customer and a contact type or media category, and
// the month labels, months and values of the answer.
namespace StatisticsQuery {

inline const QString kContacts = QStringLiteral("f_contacts_broken_down_by_month");
inline const QString kClippings = QStringLiteral("f_clippings_aequivalenzwert_broken_down_by_month");

// Which value of a clipping month is shown.
enum class ValueKind { Aequivalenzwert, Reichweite, Anzahl };

// The customer filter: all customers, only rows without a customer, or one company.
struct Customer
{
  enum class Kind { All, None, Company };
  Kind kind = Kind::All;
  qint64 id = 0;

  static Customer all() { return {}; }
  static Customer none() { return {Kind::None, 0}; }
  static Customer company(qint64 companyId) { return {Kind::Company, companyId}; }
};

// "select * from <function>(<start>,<end>,<customer>,<type>)": dates as 'YYYY-MM-DD'::date or
// NULL, the customer as NULL, 0 or the id as an escaped literal (E'17'), the type or category
// id likewise or NULL for 0. The function must be one of the two above (RuntimeException).
QString Statement(const QString& function, const std::optional<QDate>& start, const std::optional<QDate>& end,
                  const Customer& customer, qint64 typeId);

// The result column that holds the value, and the heading of the value column.
QString ValueColumn(const QString& function, ValueKind kind);
QString ValueHeading(const QString& function, ValueKind kind);

// The customers to choose from: companies marked as customers that the user may see, ordered by
// name without regard to case. Two customers whose names differ only in case both stay.
QString CustomerStatement();

struct Series
{
  QStringList labels;
  // The first day of each row's month.
  QVector<QDate> months;
  QVector<double> values;
};

// One entry per row from the set's current row on, in the answer's order. A row without the
// columns read raises NilObjectException.
Series ReadSeries(cRecordSet& rows, const QString& function, ValueKind kind);

}  // namespace StatisticsQuery
