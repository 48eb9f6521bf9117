#include "cProjectsRecordSet.h"

#include "ListSQL.h"
#include "cDisplayedFields.h"

namespace {

cDisplayedFields& displayed()
{
  static cDisplayedFields fields({QStringLiteral("Kunde"), QStringLiteral("Projekt"), QStringLiteral("Tätigkeit"),
                                  QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("personen_create_name"),
                                  QStringLiteral("Zeit"), QStringLiteral("status")});
  return fields;
}

}  // namespace

QStringList& cProjectsRecordSet::DisplayedFields() { return displayed().Fields(); }

void cProjectsRecordSet::SetDisplayedFields(const QStringList& fields) { displayed().Set(fields); }

QStringList cProjectsRecordSet::SelectFields()
{
  return displayed().QuotedItems();
}

QString cProjectsRecordSet::SelectFieldsJoined() { return SelectFields().join(QLatin1Char(',')); }

QString cProjectsRecordSet::getSQL(const QString&, const std::optional<QDate>&, const std::optional<QDate>&)
{
  return QStringLiteral("Select ") + SelectFieldsJoined() +
         QStringLiteral(",hassubs,opensubs,level,parent_model_id,model_id from vw_hllist_projects where level =1");
}

QString cProjectsRecordSet::getSQLForBeginningPartOfCustomer(const QString& text)
{
  return getSQL() + QStringLiteral(" and lower(\"Kunde\") like ") + ListSQL::PrefixPattern(text);
}
