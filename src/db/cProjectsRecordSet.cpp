#include "cProjectsRecordSet.h"

#include "ListSQL.h"

QStringList cProjectsRecordSet::DefaultFields()
{
  return {QStringLiteral("Kunde"), QStringLiteral("Projekt"), QStringLiteral("Tätigkeit"),
          QStringLiteral("von"),   QStringLiteral("bis"),     QStringLiteral("personen_create_name"),
          QStringLiteral("Zeit"),  QStringLiteral("status")};
}

QString cProjectsRecordSet::getSQL(const QString&, const std::optional<QDate>&, const std::optional<QDate>&)
{
  return QStringLiteral("Select ") + SelectFieldsJoined() +
         QStringLiteral(",hassubs,opensubs,level,parent_model_id,model_id from vw_hllist_projects where level =1");
}

QString cProjectsRecordSet::getSQLForBeginningPartOfCustomer(const QString& text)
{
  return getSQL() + QStringLiteral(" and lower(\"Kunde\") like ") + ListSQL::PrefixPattern(text);
}
