/*
 * Changes and queries the parent links of tree nodes and finds the detail window for a node's
 * table. The window makers stand in one table shared by all nodes, keyed by the lower-case table
 * name and guarded by a mutex.
 */
#include "model/cClassificationNode.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/SQLIdentifiers.h"
#include "db/cRecordSet.h"

#include <QHash>

#include <mutex>

namespace {
std::mutex gMakersMutex;
QHash<QString, cClassificationNode::WindowMaker>& makers()
{
  static QHash<QString, cClassificationNode::WindowMaker> table;
  return table;
}
}  // namespace

void cClassificationNode::setWindowMaker(const QString& table, WindowMaker maker)
{
  std::lock_guard lock(gMakersMutex);
  if (maker)
    makers().insert(table.toLower(), std::move(maker));
  else
    makers().remove(table.toLower());
}

IF_DetailWindow* cClassificationNode::evGetMyWindow()
{
  // The maker is copied under the lock and called after it, because a std::mutex must not be
  // locked again by the thread that holds it, and a maker is foreign code that may come back here.
  WindowMaker maker;
  {
    std::lock_guard lock(gMakersMutex);
    maker = makers().value(TableName().toLower());
  }
  return maker ? maker(*this) : cModel::evGetMyWindow();
}

bool cClassificationNode::UserMayUpdate(cModel& record)
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user && user->MayUpdateModel(record, true);
}

bool cClassificationNode::setParentNULL()
{
  if (!UserMayUpdate(*this))
    return false;
  // The statement runs before the member changes: if it raises, the record still holds the parent
  // that the row has.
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
  // The full name is written, not its one-line form.
  return {IdField(), cField::Text(QStringLiteral("name"), cModel::Bezeichnung(false)),
          cField::Integer(QStringLiteral("parent_id"), mParentId.getAsInteger(), true)};
}
