#include "ui/windows/detail/RecordWindows.h"

#include "model/cModel.h"

#include <QHash>

namespace RecordWindows {

namespace {
QHash<QString, Maker>& makers()
{
  static QHash<QString, Maker> byTable;
  return byTable;
}
}  // namespace

void Register(const QString& table, Maker maker)
{
  if (maker)
    makers().insert(table.toLower(), std::move(maker));
  else
    makers().remove(table.toLower());
}

IF_DetailWindow* Make(cModel& record)
{
  const Maker maker = makers().value(record.TableName().toLower());
  return maker ? maker(record) : nullptr;
}

}  // namespace RecordWindows
