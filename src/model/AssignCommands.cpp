/*
 * Reports a record that cannot be assigned, and checks in the database whether a tree node lies
 * within given branches.
 */
#include "model/AssignCommands.h"

#include "db/DB.h"
#include "db/SQLIdentifiers.h"
#include "db/cIDList.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

namespace AssignCommands {

void TellNotAssignable(const QString& table)
{
  UIStuff::gMessage(QStringLiteral("Dieser ") + StringExtensions::TitleCase(table) +
                      QStringLiteral("-Datensatz kann nicht zugeteilt werden."),
                    QString(), QStringLiteral("Ok"));
}

bool LiesAtOrBelow(const cID& node, const cIDList& nodes)
{
  // A node counts as part of its own branch, and this case needs no query.
  if (nodes.HasID(node))
    return true;
  // The node's ancestors, up to the root; the depth bound keeps a broken tree from hanging.
  const QString table = SQLIdentifiers::Quoted(nodes.TableName());
  // Climbs from the node through parent_id. With 7 under 3 and 3 under 1, node 7 yields 3, 1 and
  // the root's NULL parent, which matches no id; a list holding 1 gives true.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("with recursive up (id, depth) as (select parent_id, 1 from ") + table +
    QStringLiteral(" where id=") + node.getAsSQLConditionString() +
    QStringLiteral(" union all select t.parent_id, up.depth + 1 from ") + table +
    QStringLiteral(
      " t join up on t.id=up.id where up.depth < 10000) select exists (select 1 from up where up.id=any(") +
    nodes.getAsSQLFriendlyArrayString() + QStringLiteral("))"));
  // No result counts as "not below".
  return rows && !rows->isEOF() && rows->getAsBoolean(1);
}

}  // namespace AssignCommands
