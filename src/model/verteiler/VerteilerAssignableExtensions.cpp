#include "model/verteiler/VerteilerAssignableExtensions.h"

#include "db/cUndoableSQLCommand.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "model/RecordRights.h"
#include "model/cModel.h"

namespace VerteilerAssignableExtensions {
namespace {

// The record-side insertion: the list array, then the record in the place of its kind.
struct Kind
{
  const char* table;
  const char* tail;  // after the list array; %1 the record's id
};
const Kind kKinds[] = {
  {"jobs", ",%1,NULL,NULL)"},
  {"personen", ",NULL,%1,NULL)"},
  {"companyunits", ",NULL,NULL,%1)"},
};

// The record's kind; none for a company (which stands on lists only through its units) and any
// other record, for which no command is made.
const Kind* kindOf(const cModel& record)
{
  const QString table = record.TableName();
  for (const Kind& kind : kKinds)
    if (table.compare(QLatin1String(kind.table), Qt::CaseInsensitive) == 0)
      return &kind;
  return nullptr;
}

QString insertion(const Kind& kind, const cIDList& lists, const QString& id)
{
  return QStringLiteral("Select f_verteiler_insert_entries(") + lists.getAsSQLFriendlyArrayString() +
         QLatin1String(kind.tail).arg(id);
}

// "delete from <table>_verteiler where <table>_id=<id> and verteiler_id=any(<lists>);"
QString deletion(const Kind& kind, const cIDList& lists, const QString& id)
{
  const QString table = QLatin1String(kind.table);
  return QStringLiteral("delete from ") + table + QStringLiteral("_verteiler where ") + table + QStringLiteral("_id=") +
         id + QStringLiteral(" and verteiler_id=any(") + lists.getAsSQLFriendlyArrayString() + QStringLiteral(");");
}

}  // namespace

std::optional<cIDList> VerteilerIDs(cModel& record)
{
  const cModelID id = record.ModelId(true);
  return cIDList::NewInstanceOfVerteilerIDsForModelID(&id);
}

qint64 NumOfVerteiler(cModel& record)
{
  const std::optional<cIDList> lists = VerteilerIDs(record);
  return lists ? lists->Count() : 0;
}

std::shared_ptr<cVerteilerEintraegeRecordSet> VerteilerEintraegeRecordSet(cModel& record)
{
  return cVerteilerEintraegeRecordSet::NewInstanceForModelID(record.ModelId(true));
}

std::shared_ptr<cUndoableSQLCommand> DeleteFromVerteiler(cModel* record)
{
  const Kind* kind = record ? kindOf(*record) : nullptr;
  if (!kind)
    return nullptr;
  // The lists as they are now: the delete names exactly these, and so does the undo.
  const std::optional<cIDList> lists = VerteilerIDs(*record);
  if (!lists || !RecordRights::MayUpdateAll(*lists, true))
    return nullptr;
  const QString id = record->Id().stringValue();
  return std::make_shared<cUndoableSQLCommand>(
    deletion(*kind, *lists, id) + QStringLiteral("Select f_verteiler_fixeintraegecount();"),
    insertion(*kind, *lists, id), QStringLiteral("Verteilerlöschungen rückgängig"));
}

std::shared_ptr<cUndoableSQLCommand> AssignToVerteiler(cModel* record, const cIDList& lists)
{
  const Kind* kind = record ? kindOf(*record) : nullptr;
  if (!kind || !RecordRights::MayUpdateAll(lists, true))
    return nullptr;
  // The undo takes the record off only the lists it is not on now.
  const std::optional<cIDList> before = VerteilerIDs(*record);
  const cIDList added = before ? lists.Difference(*before) : lists;
  const QString id = record->Id().stringValue();
  return std::make_shared<cUndoableSQLCommand>(
    insertion(*kind, lists, id), deletion(*kind, added, id) + QStringLiteral("select f_verteiler_fixeintraegecount();"),
    QStringLiteral("Verteilerzuteilungen rückgängig"));
}

}  // namespace VerteilerAssignableExtensions
