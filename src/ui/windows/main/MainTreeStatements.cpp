#include "ui/windows/main/MainTreeStatements.h"

#include "db/IF_QueryEditorQuery.h"
#include "db/cListViewRecordSet.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace MainTreeStatements {

namespace {

bool is(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QString kVerteiler = QStringLiteral("verteiler");
const QString kRessorts = QStringLiteral("ressorts");
const QString kCompanytypes = QStringLiteral("companytypes");

// The record kinds a dragged single record may be, and those a company type takes.
const QStringList kDraggableTables = {QStringLiteral("companies"),
                                      QStringLiteral("jobs"),
                                      QStringLiteral("personen"),
                                      QStringLiteral("companyunits"),
                                      kVerteiler,
                                      kRessorts,
                                      kCompanytypes};
const QStringList kCompanyTypeTakes = {QStringLiteral("companies"), kCompanytypes, QStringLiteral("companyunits"),
                                       QStringLiteral("jobs")};

bool oneOf(const QString& table, const QStringList& tables)
{
  return std::any_of(tables.cbegin(), tables.cend(), [&](const QString& t) { return is(t, table); });
}

}  // namespace

QString NormalisedView(const QString& stored)
{
  static const QStringList sumNames = {QStringLiteral("vw_hllist_verteiler_companytypes_ressorts_withnumofsubs"),
                                       QStringLiteral("vw_verteiler_companytypes_ressorts_withnumofsubs"),
                                       QStringLiteral("vw_verteiler_companytypes_ressorts_recursive_numofsubs"),
                                       kSumView};
  return oneOf(stored.trimmed(), sumNames) ? kSumView : kDefaultView;
}

bool SameView(const QString& a, const QString& b) { return is(a, b); }

QString TreeSQL(const QString& view)
{
  // Only the two views are ever read: the name becomes part of the statement.
  return QStringLiteral("Select * from ") + (is(view, kSumView) ? view : kDefaultView);
}

bool IsTreeTable(const QString& table) { return oneOf(table, {kVerteiler, kRessorts, kCompanytypes}); }

QString ExpandStatement(const cModelID& entry)
{
  const QString table = entry.TableName().toLower();
  if (!IsTreeTable(table) || !entry.HasValidID())
    return QString();
  return QStringLiteral("Insert into ") + table + QStringLiteral("_expanded (") + table +
         QStringLiteral("_id,rvusers_id)values(") + QString::number(entry.getIDAsInteger()) +
         QStringLiteral(",f_rvusers_get_current_id()) on conflict do nothing");
}

QString CollapseStatement(const cModelID& entry)
{
  const QString table = entry.TableName().toLower();
  if (!IsTreeTable(table) || !entry.HasValidID())
    return QString();
  // Through the server's function: no login may delete from the tables of open entries.
  return QStringLiteral("Select f_tree_collapse('") + table + QStringLiteral("',") +
         QString::number(entry.getIDAsInteger()) + QStringLiteral(")");
}

QString NameColumn(const QString& table)
{
  if (!IsTreeTable(table))
    return QString();
  return is(table, kVerteiler) ? QStringLiteral("bezeichnung") : QStringLiteral("name");
}

QString RenameStatement(const cModelID& entry, const QString& name)
{
  const QString column = NameColumn(entry.TableName());
  if (column.isEmpty() || !entry.HasValidID())
    return QString();
  return QStringLiteral("update ") + entry.TableName().toLower() + QStringLiteral(" set ") + column + QLatin1Char('=') +
         StringExtensions::getAsSQLFriendlyString(name) + QStringLiteral(" where id=") +
         QString::number(entry.getIDAsInteger());
}

QList<qint64> ParentIds(const QString& arrayText)
{
  QString text = arrayText;
  text.remove(QStringLiteral("ARRAY"), Qt::CaseInsensitive);
  text.remove(QRegularExpression(QStringLiteral("[{}\\[\\]]")));
  QList<qint64> ids;
  for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = piece.trimmed().toLongLong(&ok);
    if (ok)
      ids << id;
  }
  return ids;
}

bool RejectsDrop(const std::optional<cModelIDSelection>& dragged, const DropRow& row)
{
  if (row.rootOrSearchBased || !dragged)
    return true;
  if (dragged->Count() != 1)
    return false;
  const cModelID d = *dragged->getFirstModelID();
  const QString draggedTable = d.TableName();
  const QString targetTable = row.id.TableName();
  if (!oneOf(draggedTable, kDraggableTables))
    return true;
  if (is(targetTable, kCompanytypes) && !oneOf(draggedTable, kCompanyTypeTakes))
    return true;
  if (IsTreeTable(draggedTable)) {
    if (!is(draggedTable, targetTable) || d == row.id)
      return true;
    // No entry goes below one of its own descendants.
    return row.ancestors.contains(d.getIDAsInteger());
  }
  return false;
}

std::shared_ptr<const IF_QueryEditorQuery> SearchOfRow(const QString& personsPart, const QString& unitsPart)
{
  QJsonObject form{{QStringLiteral("version"), 1}};
  bool any = false;
  const auto take = [&](const QString& part, const QString& key) {
    const QJsonDocument document = QJsonDocument::fromJson(part.trimmed().toUtf8());
    if (!document.isObject())
      return;
    form.insert(key, document.object());
    any = true;
  };
  take(personsPart, QStringLiteral("personen"));
  take(unitsPart, QStringLiteral("companyunits"));
  if (!any)
    return nullptr;
  try {
    std::shared_ptr<const IF_QueryEditorQuery> query =
      IF_QueryEditorQuery::FromStructuredForm(QString::fromUtf8(QJsonDocument(form).toJson(QJsonDocument::Compact)));
    return query && (query->HasPersonenQuery() || query->HasCompaniesQuery()) ? query : nullptr;
  } catch (const RuntimeException&) {
    return nullptr;
  }
}

QString DataListSQL(const cModelIDSelection& selection, const IF_QueryEditorQuery* search)
{
  const QStringList tables = selection.TableNames();
  if (tables.isEmpty())
    return QString();
  const QString table = tables.last();
  cModelIDSelection copy = selection;
  const cIDList& ids = copy.getIdList(table);
  if (is(table, kVerteiler)) {
    if (ids.Count() == 1 && search)
      return cListViewRecordSet::getSQLForQueryEditorQuery(*search);
    return cListViewRecordSet::getSQLForVerteilerIDs(ids);
  }
  if (is(table, kRessorts))
    return cListViewRecordSet::getSQLForRessortIDs(ids);
  if (is(table, kCompanytypes))
    return cListViewRecordSet::getSQLForCompanyTypeIDs(ids);
  return QString();
}

}  // namespace MainTreeStatements
