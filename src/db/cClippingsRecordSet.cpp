/*
 * Builds the SELECT texts for the clippings list and makes record sets over the same view. The
 * filter methods only return text, each putting its condition behind the chosen columns. Without a
 * usable date or stored query that text is empty, so callers must test it before running it.
 */
#include "cClippingsRecordSet.h"

#include "IF_QueryEditorQuery.h"
#include "ListSQL.h"
#include "foundation/StringExtensions.h"

namespace {

QString selectFromView(const QString& rest)
{
  // The rest follows the view name directly, so it must be empty or begin with a space.
  return QStringLiteral("Select ") + cClippingsRecordSet::SelectFieldsJoined() +
         QStringLiteral(" from vw_clippings_flat") + rest;
}

}  // namespace

std::shared_ptr<cClippingsRecordSet> cClippingsRecordSet::NewInstance()
{
  return std::shared_ptr<cClippingsRecordSet>(new cClippingsRecordSet(getSQLForShowingAll()));
}

std::shared_ptr<cClippingsRecordSet> cClippingsRecordSet::NewInstanceEmpty()
{
  return std::shared_ptr<cClippingsRecordSet>(
    new cClippingsRecordSet(QStringLiteral("Select * from vw_clippings_flat limit 0")));
}

QStringList cClippingsRecordSet::DefaultFields()
{
  return {QStringLiteral("Medium"), QStringLiteral("Headline"), QStringLiteral("Erscheinungsdatum"),
          QStringLiteral("Tendenz"), QStringLiteral("Auflage")};
}

QStringList cClippingsRecordSet::CoreFields() { return {QStringLiteral("model_id"), QStringLiteral("id")}; }

QStringList cClippingsRecordSet::SelectFields()
{
  return ListSQL::AppendMissing(cQuotedColumnsList::SelectFields(), CoreFields());
}

QString cClippingsRecordSet::getSQLForShowingAll() { return selectFromView(QString()); }

QString cClippingsRecordSet::getSQLForBeginningPartOfThema(const QString& text)
{
  // Unquoted, PostgreSQL would fold the name to thema; lower() makes the match ignore case only if
  // the pattern is in lower case too.
  return selectFromView(QStringLiteral(" where lower(\"Thema\") like ") + ListSQL::PrefixPattern(text));
}

QString cClippingsRecordSet::getSQLForBeginningPartOfKunde(const QString& text)
{
  return selectFromView(QStringLiteral(" where lower(\"Kunde\") like ") + ListSQL::PrefixPattern(text));
}

QString cClippingsRecordSet::getSQLForErscheinungsdatum(const std::optional<QDate>& date)
{
  if (!date || !date->isValid())
    return QString();
  // This name is unquoted, so PostgreSQL folds it to lower case. The date goes as ISO text, 5
  // March 2024 as 2024-03-05, which reads the same under any DateStyle setting.
  return selectFromView(QStringLiteral(" where Erscheinungsdatumasdate = ") +
                        StringExtensions::getAsSQLFriendlyString(date->toString(QStringLiteral("yyyy-MM-dd"))) +
                        QStringLiteral("::date"));
}

QString cClippingsRecordSet::getSQLForQueryEditorQuery(const IF_QueryEditorQuery* query)
{
  if (!query || !query->HasClippingsQuery())
    return QString();
  // The stored query only supplies ids: the outer select keeps the chosen columns, and an id found
  // twice still gives its row once.
  return QStringLiteral("Select ") + SelectFieldsJoined() +
         QStringLiteral(" from vw_clippings_flat vwl where id in (") +
         ListSQL::StoredQuerySubSelect(query->ClippingsQueryString()) + QLatin1Char(')');
}

QStringList cClippingsRecordSet::evGetHiddenColumns() const
{
  return {QStringLiteral("model_id"), QStringLiteral("clippings_id"), QStringLiteral("erscheinungsdatumasdate")};
}
