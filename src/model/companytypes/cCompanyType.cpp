#include "model/companytypes/cCompanyType.h"

#include "db/DB.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/AssignCommands.h"
#include "model/RecordRights.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const cModelRegistration<cCompanyType> registration(cCompanyType::kTableName(), ModelMadeBy::IDAndRow);

const QString kCompanies = QStringLiteral("companies");

// The type each company had before the command, in the order the companies were first reached;
// a company reached several times (directly, through units, through jobs) stands once.
class PreviousTypes
{
public:
  // Reads rows of (company id, type id).
  void Read(const QString& sql)
  {
    const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, QString(), 0);
    for (; rows && !rows->isEOF(); rows->moveNext()) {
      const qint64 company = rows->getAsInteger(1);
      if (mSeen.contains(company))
        continue;
      mSeen.insert(company, true);
      mCompanies.Append(cID(company, false));
      mTypes << rows->getAsId(2).value_or(cNullId()).getAsSQLFriendlyString();
    }
  }
  const cIDList& Companies() const { return mCompanies; }
  QStringList UndoStatements() const
  {
    QStringList statements;
    for (int i = 0; i < mCompanies.Count(); ++i)
      statements << QStringLiteral("Update companies set companytypes_id=") + mTypes.at(i) +
                      QStringLiteral(" where id=") + mCompanies.getID(i).stringValue();
    return statements;
  }

private:
  cIDList mCompanies{cTable(kCompanies)};
  QStringList mTypes;
  QHash<qint64, bool> mSeen;
};
}  // namespace

const QString& cCompanyType::kTableName()
{
  static const QString name = QStringLiteral("companytypes");
  return name;
}

std::shared_ptr<cCompanyType> cCompanyType::NewInstance(const cID& id)
{
  return std::dynamic_pointer_cast<cCompanyType>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

// Record hooks ----------------------------------------------------------------------------------

const cModelProperties& cCompanyType::evGetProperties() const
{
  static const cModelProperties properties =
    cModelProperties()
      .Computed(
        QStringLiteral("Bezeichnung"), QMetaType::fromType<QString>(),
        [](const cModel& record) { return QVariant(record.cModel::Bezeichnung(false)); },
        [](cModel& record, const QVariant& value) {
          static_cast<cCompanyType&>(record).setBezeichnung(value.toString());
        })
      .Computed(
        QStringLiteral("mBezeichnung"), QMetaType::fromType<QString>(),
        [](const cModel& record) { return QVariant(record.cModel::Bezeichnung(false)); },
        [](cModel& record, const QVariant& value) { record.cModel::setBezeichnung(value.toString()); });
  return properties;
}

bool cCompanyType::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  cModel::setBezeichnung(row.stringValue(QStringLiteral("name")));
  if (row.hasField(QStringLiteral("fullpathname")))
    mFullPathBezeichnung = row.stringValue(QStringLiteral("fullpathname"));
  if (row.hasField(QStringLiteral("companytypes_fullname")))
    mFullPathBezeichnung = row.stringValue(QStringLiteral("companytypes_fullname"));
  // A row without the parent is no company type's row.
  row.requireColumn(QStringLiteral("Parent_id"));
  mParentId = row.getAsId(QStringLiteral("Parent_id")).value_or(cNullId());
  return true;
}

// Name and tree ---------------------------------------------------------------------------------

void cCompanyType::setBezeichnung(const QString& name)
{
  cModel::setBezeichnung(name);
  if (mFullPathBezeichnung.isEmpty()) {
    mFullPathBezeichnung = name;
    return;
  }
  QStringList segments = mFullPathBezeichnung.split(QLatin1Char('/'));
  segments.last() = name;
  mFullPathBezeichnung = segments.join(QLatin1Char('/'));
}

std::shared_ptr<cModel> cCompanyType::CreateSub(const QString& /*table*/)
{
  const std::shared_ptr<cCompanyType> sub = NewSub<cCompanyType>(QStringLiteral("-Sub "));
  if (!sub)
    return nullptr;
  sub->mFullPathBezeichnung = mFullPathBezeichnung + QLatin1Char('/') + sub->mFullPathBezeichnung;
  return sub;
}

void cCompanyType::setParent(IF_HListable& parent) { mParentId = dynamic_cast<cCompanyType&>(parent).Id(); }

bool cCompanyType::IsModelAssignable(const cModel& record)
{
  const QString table = record.TableName();
  return table.compare(kTableName(), Qt::CaseInsensitive) == 0 || table.compare(kCompanies, Qt::CaseInsensitive) == 0;
}

// Assigning -------------------------------------------------------------------------------------

std::shared_ptr<cUndoableSQLCommand> cCompanyType::CreateUndoableAssignCommand(const cModelIDSelection& ids,
                                                                               bool /*copy*/)
{
  if (!UserMayUpdate(*this))
    return nullptr;
  const QString type = Id().getAsSQLConditionString();
  const QString setType = QStringLiteral("Update companies set companytypes_id= ") + type;
  QStringList doStatements;
  QStringList typeUndoStatements;
  PreviousTypes previous;
  bool jobsAsked = false;
  bool takeJobs = false;
  const CiOrderedMap<cIDList>& lists = ids.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i) {
    const QString& table = lists.KeyAt(i);
    const cIDList& list = lists.ValueAt(i);
    if (list.IsEmpty())
      continue;
    const QString idText = list.stringValue();
    if (table.compare(kCompanies, Qt::CaseInsensitive) == 0) {
      doStatements << setType + QStringLiteral(" where id in (") + idText + QLatin1Char(')');
      previous.Read(QStringLiteral("Select id,companytypes_id from companies where id in (") + idText +
                    QLatin1Char(')'));
    } else if (table.compare(QLatin1String("companyunits"), Qt::CaseInsensitive) == 0) {
      doStatements << setType +
                        QStringLiteral(" where id in (Select cu.companies_id from companyunits cu where id in (") +
                        idText + QStringLiteral("))");
      previous.Read(QStringLiteral("Select c.id,c.companytypes_id from companies c join companyunits cu on "
                                   "c.id=cu.companies_id and cu.id in (") +
                    idText + QLatin1Char(')'));
    } else if (table.compare(kTableName(), Qt::CaseInsensitive) == 0) {
      if (AssignCommands::LiesAtOrBelow(Id(), list)) {
        UIStuff::gMessage(QStringLiteral("Ein Firmentyp kann nicht sich selbst oder einem seiner Untertypen "
                                         "untergeordnet werden."),
                          QString(), QStringLiteral("Ok"));
        return nullptr;
      }
      if (!RecordRights::MayUpdateAll(list, true))
        return nullptr;
      doStatements << QStringLiteral("update companytypes set parent_id=") + type + QStringLiteral(" where id in (") +
                        idText + QLatin1Char(')');
      // Each moved type goes back under its own parent.
      std::vector<std::pair<QString, cIDList>> byParent;
      const std::shared_ptr<cRecordSet> rows =
        DB::DB_Select(QStringLiteral("Select id,parent_id from companytypes where id in (") + idText +
                        QStringLiteral(") order by id"),
                      QString(), 0);
      for (; rows && !rows->isEOF(); rows->moveNext()) {
        const QString parent = rows->getAsId(2).value_or(cNullId()).getAsSQLFriendlyString();
        auto group = std::find_if(byParent.begin(), byParent.end(), [&](const auto& g) { return g.first == parent; });
        if (group == byParent.end())
          group = byParent.insert(byParent.end(), {parent, cIDList(cTable(kTableName()))});
        group->second.Append(cID(rows->getAsInteger(1), false));
      }
      for (const auto& [parent, moved] : byParent)
        typeUndoStatements << QStringLiteral("update companytypes set parent_id=") + parent +
                                QStringLiteral(" where id in (") + moved.stringValue() + QLatin1Char(')');
    } else if (table.compare(QLatin1String("jobs"), Qt::CaseInsensitive) == 0) {
      if (!jobsAsked) {
        jobsAsked = true;
        try {
          takeJobs = UIStuff::gConfirm(
            QStringLiteral("Die Auswahl enthält Jobs denen eigentlich kein Firmentyp zugeteilt werden kann. Möchten "
                           "Sie, dass die dazugehörigen Firmen zugeteilt werden?"),
            QString(), true, QStringLiteral("Ja, Firmen zuteilen"), QStringLiteral("Nein, Jobs ignorieren"));
        } catch (const cUserCancelledException&) {
          return nullptr;
        }
      }
      if (!takeJobs)
        continue;
      doStatements << setType +
                        QStringLiteral(
                          " where id in (Select cu.companies_id from companyunits cu join jobs on "
                          "cu.id=jobs.companyunits_id and jobs.id in (") +
                        idText + QStringLiteral("))");
      previous.Read(QStringLiteral("Select c.id,c.companytypes_id from companies c join companyunits cu on "
                                   "c.id=cu.companies_id join jobs j on j.companyunits_id=cu.id and j.id in (") +
                    idText + QLatin1Char(')'));
    } else {
      AssignCommands::TellNotAssignable(table);
      return nullptr;
    }
  }
  if (doStatements.isEmpty())
    return nullptr;
  if (!RecordRights::MayUpdateAll(previous.Companies(), true))
    return nullptr;
  const QStringList undoStatements = typeUndoStatements + previous.UndoStatements();
  const QString menuText = typeUndoStatements.isEmpty() ? QStringLiteral("zum Firmentyp ") + cModel::Bezeichnung(true) +
                                                            QStringLiteral(" zuteilen widerrufen")
                                                        : QStringLiteral("Firmentyp zuteilen widerrufen");
  return std::make_shared<cUndoableSQLCommand>(doStatements.join(QLatin1Char(';')),
                                               undoStatements.join(QLatin1Char(';')), menuText);
}
