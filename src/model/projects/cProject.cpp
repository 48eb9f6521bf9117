/*
 * Turns rows of projects into records and back, and makes them nodes of a tree. A row supplies
 * name, parent, customer and, where the query has it, the level; evGetDBFields hands back id,
 * customer, name and parent. Before a deletion, the tree is followed through parent_id to tell the
 * user how much booked time goes with it.
 */
#include "model/projects/cProject.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cProject> registration(cProject::kTableName(), ModelMadeBy::IDAndRow);
}  // namespace

const QString& cProject::kTableName()
{
  // Built on the first call, so the static registration above gets a finished string whatever the
  // order of static initialisation.
  static const QString name = QStringLiteral("projects");
  return name;
}

std::shared_ptr<cProject> cProject::NewInstance(cRecordSet& row) { return cModel::FromRow<cProject>(row); }

std::shared_ptr<cProject> cProject::NewInstance(const cID& id)
{
  return std::dynamic_pointer_cast<cProject>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

QStringList cProject::getExistingDescriptionsFromDB(const cID& projectId)
{
  QStringList descriptions;
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select distinct(description) from workunits where projects_id=") +
                    projectId.stringValue() + QStringLiteral(" order by 1"),
                  QString(), 2);
  // Without a result the list stays empty, so callers need no null check.
  for (; rows && !rows->isEOF(); rows->moveNext())
    descriptions << rows->stringValue(1);
  return descriptions;
}

// Record hooks ----------------------------------------------------------------------------------

const cModelProperties& cProject::evGetProperties() const
{
  // The qualified call reads the name cModel holds, past any override, so an edit control shows
  // the same text that evGetDBFields writes.
  static const cModelProperties properties = cModelProperties().Computed(
    QStringLiteral("Bezeichnung"), QMetaType::fromType<QString>(),
    [](const cModel& record) { return QVariant(record.cModel::Bezeichnung(false)); },
    [](cModel& record, const QVariant& value) { record.setBezeichnung(value.toString()); });
  return properties;
}

std::vector<cField> cProject::evGetDBFields() const
{
  return {IdField(), cField(QStringLiteral("companies_id"), mCompaniesId.getAsSQLFriendlyString()),
          cField::Text(QStringLiteral("name"), cModel::Bezeichnung(false)),
          cField(QStringLiteral("parent_id"), mParentId.getAsSQLFriendlyString())};
}

void cProject::evInitDefaultValues()
{
  setBezeichnung(QStringLiteral("neues Projekt"));
  // A new project hangs directly below the root until setParent gives it another parent.
  mParentId = cID(kRootId, false);
  mProjectStatus = QString::fromUtf8(kRunning);
}

bool cProject::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  setBezeichnung(row.stringValue(QStringLiteral("name")));
  mParentId = row.getAsId(QStringLiteral("parent_id")).value_or(cNullId());
  const std::optional<cID> customer = row.getAsId(QStringLiteral("companies_id"));
  // A missing customer and the number 0 both become the null id, while 17 stays 17; later code has
  // one form of "no customer" to test.
  mCompaniesId = customer && customer->getAsInteger() != 0 ? *customer : cID(cNullId());
  // A row without this column leaves the level as it was, -1 on a fresh record.
  if (row.hasField(QStringLiteral("level")))
    mLevelOneBased = row.getAsInteger(QStringLiteral("level"));
  InitCreateData(row, QString());
  return true;
}

qint64 cProject::WorkUnitCount()
{
  // The project itself starts the tree, and each round adds the children of the rows found so far:
  // with 8 below 5 and 9 below 8, counting for 5 covers 5, 8 and 9. The plain union drops ids
  // already found, which also ends the recursion.
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("with recursive tree(id) as (select ") + Id().getAsSQLConditionString() +
                    QStringLiteral(" union select p.id from projects p join tree t on p.parent_id = t.id) "
                                   "select count(*) from workunits w join tree t on w.projects_id = t.id"),
                  QString(), 2);
  return rows && !rows->isEOF() ? rows->getAsInteger(1) : 0;
}

QString cProject::evGetDeleteExplanation()
{
  // The booked time goes with the project: the question says so, so that no one loses it unseen.
  QStringList parts;
  if (HasSubs(kTableName()))
    parts << QStringLiteral("Die Unterprojekte werden mitgelöscht");
  const qint64 units = WorkUnitCount();
  if (units == 1)
    parts << QStringLiteral("Die gebuchte Arbeitszeit (1 Eintrag) wird mitgelöscht");
  else if (units > 1)
    parts << QStringLiteral("Die gebuchte Arbeitszeit (%1 Einträge) wird mitgelöscht").arg(units);
  // Sub-projects and three entries give two sentences joined by ". "; with neither, the text is
  // empty.
  return parts.join(QStringLiteral(". "));
}

// Tree ------------------------------------------------------------------------------------------

std::shared_ptr<cModel> cProject::CreateSub(const QString& /*table*/)
{
  return NewSub<cProject>(QStringLiteral("-Subprojekt"));
}

void cProject::setParent(IF_HListable& parent) { mParentId = dynamic_cast<cModel&>(parent).Id(); }
