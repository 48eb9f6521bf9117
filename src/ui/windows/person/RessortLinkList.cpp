/*
 * Shows departments in a list and remembers for each row the link, a table and a member id,
 * through which the department is attached. The link lives in the row's tag, so the list itself is
 * the only store. Fill loads the rows; Add and Remove change the list at once but only queue their
 * SQL in the caller's unit of work. An added row also carries its insert text, by which Remove and
 * WithdrawPendingOf can take the insert back before it is saved.
 */
#include "ui/windows/person/RessortLinkList.h"

#include "db/cID.h"
#include "db/cModelID.h"
#include "db/cRecordSet.h"
#include "db/cSQLCommand.h"
#include "db/cUnitOfWork.h"
#include "model/ressorts/cRessort.h"
#include "ui/lists/cModelIDListbox.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString kTable = QStringLiteral("table");
const QString kMember = QStringLiteral("member");
// The insert text of a link not saved yet (withdrawn when its row goes before the save).
const QString kPending = QStringLiteral("pending");

// The pending key is left out for loaded links, so reading it later gives an empty string, which
// means that there is no insert to withdraw.
QVariantMap tagOf(const RessortLinkList::Link& link, const QString& pendingSql)
{
  QVariantMap tag{{kTable, link.table}, {kMember, link.memberId}};
  if (!pendingSql.isEmpty())
    tag.insert(kPending, pendingSql);
  return tag;
}

}  // namespace

QString RessortLinkList::Link::memberColumn() const
{
  // Only these four tables are known: "jobs_ressorts" gives "jobs_id", and another name gives an
  // empty string.
  for (const char* member : {"personen", "jobs", "companyunits", "companies"})
    if (table == QLatin1String(member) + QStringLiteral("_ressorts"))
      return QLatin1String(member) + QStringLiteral("_id");
  return QString();
}

// For table personen_ressorts, member 12 and department 7 the result is "Delete from
// personen_ressorts where personen_id=12 and ressorts_id=7;". The table must be one that
// memberColumn knows, or the condition has no column name.
QString RessortLinkList::DeleteSQL(const Link& link, const cID& ressort)
{
  return QStringLiteral("Delete from ") + link.table + QStringLiteral(" where ") + link.memberColumn() +
         QLatin1Char('=') + QString::number(link.memberId) + QStringLiteral(" and ressorts_id=") +
         QString::number(ressort.getAsInteger()) + QLatin1Char(';');
}

void RessortLinkList::Fill(cRecordSet& rs)
{
  mList->DeleteAllRows(true);
  // The narrower side sets the limit, so neither a missing list column nor a missing result column
  // is addressed.
  const int shown = std::min(mList->ColumnCount(), rs.columnCount());
  const bool hasLinks = rs.hasField(QStringLiteral("link_table")) && rs.hasField(QStringLiteral("link_id"));
  const cTable ressorts(QStringLiteral("ressorts"));
  // The first columns fill the list's columns by position; id names the row's department.
  for (; !rs.isEOF(); rs.moveNext()) {
    QStringList cells;
    for (int column = 1; column <= shown; ++column)
      cells << rs.stringValue(column);
    mList->AddRow(cells);
    const int row = mList->ListCount() - 1;
    mList->setModelId(row, cModelID(ressorts, rs.getAsInteger(QStringLiteral("id"))));
    const Link link{hasLinks ? rs.stringValue(QStringLiteral("link_table")) : QString(),
                    hasLinks ? rs.getAsInteger(QStringLiteral("link_id"), true) : 0};
    if (link.isValid())
      mList->setRowTag(row, tagOf(link, QString()));
  }
}

std::optional<RessortLinkList::Link> RessortLinkList::LinkOf(int row) const
{
  // Any row number may be passed; one outside the list has no link.
  if (row < 0 || row >= mList->ListCount())
    return std::nullopt;
  const QVariantMap tag = mList->RowTag(row).toMap();
  const Link link{tag.value(kTable).toString(), tag.value(kMember).toLongLong()};
  if (!link.isValid())
    return std::nullopt;
  return link;
}

bool RessortLinkList::IsLinked(const Link& link, const cID& ressort) const
{
  for (int row = 0; row < mList->ListCount(); ++row) {
    const std::optional<cID> id = mList->getID(row);
    // Both parts must match, as a department may be listed once for a person and again for a job.
    if (id && id->getAsInteger() == ressort.getAsInteger() && LinkOf(row) == link)
      return true;
  }
  return false;
}

bool RessortLinkList::Add(cUnitOfWork& work, const Link& link, cRessort& ressort, const QString& insertSql)
{
  if (!link.isValid() || IsLinked(link, ressort.Id()))
    return false;
  work.registerSQLCommand(std::make_shared<cSQLCommand>(insertSql));
  mList->AddRow(QStringList{ressort.Bezeichnung(true)});
  const int row = mList->ListCount() - 1;
  mList->setModelId(row, ressort.ModelId(true));
  // The tag must hold exactly the text queued above, because the insert is withdrawn by that text.
  mList->setRowTag(row, tagOf(link, insertSql));
  return true;
}

bool RessortLinkList::Remove(cUnitOfWork& work, int row, const QStringList& removableTables)
{
  const std::optional<Link> link = LinkOf(row);
  const std::optional<cID> ressort = mList->getID(row);
  if (!link || !ressort || !removableTables.contains(link->table))
    return false;
  const QString pending = mList->RowTag(row).toMap().value(kPending).toString();
  // A link added since the last save is only withdrawn; once saved its insert is no longer queued.
  if (pending.isEmpty() || !work.RemoveOtherSQL(pending))
    work.AddDeleteSQL(DeleteSQL(*link, *ressort));
  mList->RemoveRow(row, true);
  return true;
}

void RessortLinkList::WithdrawPendingOf(cUnitOfWork& work, const Link& member)
{
  // From the bottom up, so that a removal shifts only rows already visited.
  for (int row = mList->ListCount() - 1; row >= 0; --row) {
    const QString pending = mList->RowTag(row).toMap().value(kPending).toString();
    // The withdrawal stands last because it changes the unit of work; inserts of other members
    // must not reach it.
    if (!pending.isEmpty() && LinkOf(row) == member && work.RemoveOtherSQL(pending))
      mList->RemoveRow(row, true);
  }
}
