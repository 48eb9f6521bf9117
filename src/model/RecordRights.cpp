/*
 * Answers a rights question for a whole id list by reading one small row per record, wrapping each
 * in a generic record and asking the current user about it.
 */
#include "model/RecordRights.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/SQLIdentifiers.h"
#include "db/cIDList.h"
#include "db/cRecordSet.h"
#include "model/cGenericModel.h"

namespace RecordRights {

bool MayUpdateAll(const cIDList& ids, bool tell)
{
  if (ids.IsEmpty())
    return true;
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // Without a current user nothing may be changed, though an empty list has already passed.
  if (!user)
    return false;
  const cTable& table = ids.Table();
  // The order by id keeps the first refusal, the one told to the user, the same from call to call.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("Select id, null::text as name, personen_create_id from ") + SQLIdentifiers::Quoted(table.Name()) +
      QStringLiteral(" where id=any(") + ids.getAsSQLFriendlyArrayString() + QStringLiteral(") order by id"),
    table, 0);
  for (; rows && !rows->isEOF(); rows->moveNext()) {
    const std::shared_ptr<cGenericModel> record = cGenericModel::FromRow(*rows, table);
    if (!user->MayUpdateModel(*record, tell))
      return false;
  }
  return true;
}

}  // namespace RecordRights
