/*
 * Builds the select statements for a tree that is loaded level by level: one for the top rows, one
 * narrowing those by customer name, and one for the children of a given row.
 */
#include "cProjectsRecordSet.h"

#include "ListSQL.h"
#include "cModelID.h"
#include "foundation/StringExtensions.h"

QStringList cProjectsRecordSet::DefaultFields()
{
  return {QStringLiteral("Kunde"), QStringLiteral("Projekt"), QStringLiteral("Tätigkeit"),
          QStringLiteral("von"),   QStringLiteral("bis"),     QStringLiteral("angelegt von"),
          QStringLiteral("Zeit"),  QStringLiteral("Status")};
}

QStringList cProjectsRecordSet::TreeFields()
{
  return {QStringLiteral("hassubs"), QStringLiteral("opensubs"), QStringLiteral("level"),
          QStringLiteral("parent_model_id"), QStringLiteral("model_id")};
}

QString cProjectsRecordSet::getSQL(const QString&, const std::optional<QDate>&, const std::optional<QDate>&)
{
  return QStringLiteral("Select ") + SelectFieldsJoined() + QLatin1Char(',') + TreeFields().join(QLatin1Char(',')) +
         QStringLiteral(" from vw_hllist_projects where level =1");
}

QString cProjectsRecordSet::getSQLForRowsBelow(const cModelID& parent)
{
  // PostgreSQL folds the unquoted parent_model_Id to lower case, whereas "Kunde" needs its quotes
  // to keep the capital. The constant false for opensubs is what makes these rows arrive
  // collapsed.
  return QStringLiteral(
           "select \"Kunde\",\"Projekt\",\"Tätigkeit\",\"von\",\"bis\",\"angelegt von\",\"Zeit\",\"Status\","
           "hassubs, false as opensubs, level,model_id,parent_model_Id,parent_id,companies_id,projects_id "
           "from vw_hllist_projects where parent_model_id=") +
         StringExtensions::getAsSQLFriendlyString(parent.Operator_Convert());
}

QString cProjectsRecordSet::getSQLForBeginningPartOfCustomer(const QString& text)
{
  // getSQL() already ends in a where clause, so the condition is joined with "and" and matches
  // level 1 rows only.
  return getSQL() + QStringLiteral(" and lower(\"Kunde\") like ") + ListSQL::PrefixPattern(text);
}
