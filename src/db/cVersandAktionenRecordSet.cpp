/*
 * Builds the query text for the mailing history by calling the database function f_emailsendings
 * with a search text and two dates. It does not run the query.
 */
#include "cVersandAktionenRecordSet.h"

#include "foundation/DateExtensions.h"
#include "foundation/StringExtensions.h"

namespace {

QString dateLiteral(const std::optional<QDate>& date)
{
  // A missing date becomes the bare word NULL, so the function still receives all three arguments.
  return date ? DateExtensions::getSQLFriendlyDate(*date) : QStringLiteral("NULL");
}

}  // namespace

QStringList cVersandAktionenRecordSet::DefaultFields()
{
  return {QStringLiteral("Betreff"),     QStringLiteral("Sender/Empfänger"), QStringLiteral("Anzahl Empfänger"),
          QStringLiteral("erstellt am"), QStringLiteral("für Kunde"),        QStringLiteral("Status"),
          QStringLiteral("track data")};
}

QStringList cVersandAktionenRecordSet::TreeFields()
{
  // getSQL joins these names without quoting them, so each must be a name SQL accepts bare.
  return {QStringLiteral("hassubs"),         QStringLiteral("opensubs"), QStringLiteral("level"),
          QStringLiteral("parent_model_id"), QStringLiteral("model_id"), QStringLiteral("id")};
}

QString cVersandAktionenRecordSet::getSQL(const QString& text, const std::optional<QDate>& from,
                                          const std::optional<QDate>& to)
{
  // The chosen columns precede the tree columns. The search text is lower-cased after its
  // conversion for SQL, so "Anna" and "ANNA" search alike.
  return QStringLiteral("Select ") + SelectFieldsJoined() + QLatin1Char(',') + TreeFields().join(QLatin1Char(',')) +
         QStringLiteral(" from f_emailsendings(") + StringExtensions::getAsSQLFriendlyString(text).toLower() +
         QLatin1Char(',') + dateLiteral(from) + QLatin1Char(',') + dateLiteral(to) + QLatin1Char(')');
}

QDate cVersandAktionenRecordSet::SixMonthsBefore(const QDate& day)
{
  // A day the earlier month does not have (31 August) becomes that month's last day.
  return day.addMonths(-6);
}

QString cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(const QDate& today)
{
  // The empty text applies no search: for 15 July this asks for everything from 15 January to 15
  // July.
  return getSQL(QString(), SixMonthsBefore(today), today);
}
