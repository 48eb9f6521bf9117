/*
 * Creates record sets of distribution-list entries, either for a set of lists or for one record;
 * the two factories differ only in the SQL they hand to the shared constructor.
 */
#include "cVerteilerEintraegeRecordSet.h"

#include "cIDList.h"
#include "cListViewRecordSet.h"
#include "cModelID.h"
#include "foundation/StringExtensions.h"

std::shared_ptr<cVerteilerEintraegeRecordSet> cVerteilerEintraegeRecordSet::NewInstanceForVerteilerIds(
  const cIDList& ids)
{
  // The constructor is protected, so std::make_shared could not reach it and the object is created
  // with new.
  return std::shared_ptr<cVerteilerEintraegeRecordSet>(
    new cVerteilerEintraegeRecordSet(cListViewRecordSet::getSQLForVerteilerIDs(ids)));
}

std::shared_ptr<cVerteilerEintraegeRecordSet> cVerteilerEintraegeRecordSet::NewInstanceForModelID(
  const cModelID& modelId)
{
  // The function gets the table name as well as the id, since the entries may belong to records of
  // different tables.
  const QString sql = QStringLiteral("Select * from f_verteilereintraege_getfor_model_id(") +
                      StringExtensions::getAsSQLFriendlyString(modelId.TableName()) + QLatin1Char(',') +
                      modelId.ID().getAsSQLConditionString() + QLatin1Char(')');
  return std::shared_ptr<cVerteilerEintraegeRecordSet>(new cVerteilerEintraegeRecordSet(sql));
}

QStringList cVerteilerEintraegeRecordSet::evGetHiddenColumns() const
{
  // These columns stay in the result and are only named as hidden.
  return {QStringLiteral("table"),           QStringLiteral("personen_id"), QStringLiteral("parent_id"),
          QStringLiteral("parent_model_id"), QStringLiteral("hassubs"),     QStringLiteral("level")};
}
