#include "model/cClassificationNode.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/SQLIdentifiers.h"
#include "db/cRecordSet.h"

bool cClassificationNode::UserMayUpdate(cModel& record)
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user && user->MayUpdateModel(record, true);
}

bool cClassificationNode::setParentNULL()
{
  if (!UserMayUpdate(*this))
    return false;
  DB::DB_SQLExecute(QStringLiteral("update ") + SQLIdentifiers::Quoted(TableName()) +
                    QStringLiteral(" set parent_id=1 where id=") + Id().getAsSQLConditionString());
  mParentId = cID(kRootId, false);
  return true;
}

bool cClassificationNode::HasSubs(const QString& /*table*/)
{
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select count(*) from ") + SQLIdentifiers::Quoted(TableName()) +
                    QStringLiteral(" where parent_id=") + Id().getAsSQLConditionString(),
                  QString(), 0);
  return rows && !rows->isEOF() && rows->getAsInteger(1) > 0;
}

std::vector<cField> cClassificationNode::evGetDBFields() const
{
  return {IdField(), cField::Text(QStringLiteral("name"), cModel::Bezeichnung(false)),
          cField::Integer(QStringLiteral("parent_id"), mParentId.getAsInteger(), true)};
}
