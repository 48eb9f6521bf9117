/*
 * Loads, checks and writes one stretch of work time. The user, the creation time and the creator's
 * name come in with the row but are absent from evGetDBFields, so saving never sends them back.
 */
#include "model/projects/cWorkunit.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/UIStuff.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cWorkunit> registration(cWorkunit::kTableName(), ModelMadeBy::IDAndRow);
}  // namespace

const QString& cWorkunit::kTableName()
{
  static const QString name = QStringLiteral("workunits");
  return name;
}

std::shared_ptr<cWorkunit> cWorkunit::NewInstance(const cID& id)
{
  return std::dynamic_pointer_cast<cWorkunit>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

bool cWorkunit::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // A row without an id leaves the record's own id in place. The prefix applies to this column
  // only.
  if (const std::optional<cID> id = row.getAsId(prefix + QStringLiteral("id")))
    setId(*id);
  mStart = row.dateValue(QStringLiteral("start_ts"));
  mEnd = row.dateValue(QStringLiteral("end_ts"));
  mNumOfMinutes = row.getAsInteger(QStringLiteral("num_minutes"), true);
  mProjectsId = row.getAsId(QStringLiteral("projects_id"));
  mRvUsersID = row.getAsId(QStringLiteral("rvusers_id"));
  setCreateData(row.stringValue(QStringLiteral("personen_create_name")),
                row.dateValue(QStringLiteral("created_on_at")));
  mDescription = row.stringValue(QStringLiteral("description"));
  return true;
}

std::vector<cField> cWorkunit::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  if (mStart) {
    fields.push_back(cField::DateTime(QStringLiteral("start_ts"), *mStart));
    // A start without an end passes an invalid QDateTime for end_ts.
    fields.push_back(cField::DateTime(QStringLiteral("end_ts"), mEnd.value_or(QDateTime())));
  }
  fields.push_back(cField::Integer(QStringLiteral("num_minutes"), mNumOfMinutes, false));
  fields.push_back(cField(QStringLiteral("projects_id"),
                          mProjectsId ? mProjectsId->getAsSQLFriendlyString() : QStringLiteral("NULL")));
  fields.push_back(cField::Text(QStringLiteral("description"), mDescription));
  return fields;
}

bool cWorkunit::evMandatoryFieldsAreMissing(bool tellUser)
{
  // Only the first problem is reported. The order matters: the comparison dereferences both times
  // and is reached only once both are known to be set. Equal times pass, so 09:00 to 09:00 is
  // accepted and 09:00 to 08:59 is not.
  QString missing;
  if (!mProjectsId)
    missing = QStringLiteral("Projektzuteilung fehlt!");
  else if (!mStart)
    missing = QStringLiteral("Startzeitpunkt fehlt!");
  else if (!mEnd)
    missing = QStringLiteral("Endzeitpunkt fehlt!");
  else if (*mStart > *mEnd)
    missing = QStringLiteral("Der Start darf nicht nach dem Endzeitpunkt liegen!");
  if (missing.isEmpty())
    return false;
  // With tellUser false the answer is the same, without a message.
  if (tellUser)
    UIStuff::gMessage(missing, QString(), QStringLiteral("Ok"));
  return true;
}

std::optional<cID> cWorkunit::CustomersID()
{
  if (!mProjectsId)
    return std::nullopt;
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select companies_id from projects where id=") + mProjectsId->getAsSQLFriendlyString(),
                  QString(), 2);
  if (!rows || rows->isEOF())
    return std::nullopt;
  // The null id means a project without a customer; an empty result means there is no project to
  // ask. Callers can tell the two apart.
  return rows->getAsId(1).value_or(cNullId());
}
