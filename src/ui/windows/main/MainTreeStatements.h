#pragma once

#include "db/cModelID.h"
#include "db/cModelIDSelection.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class IF_QueryEditorQuery;

// The statements and rules of the main window's tree of lists, departments and company types
// that need no widget: the view the tree reads, the expanded-state statements, the in-place
// rename, which rows take a drop, and the CRM list statement for a tree selection.
namespace MainTreeStatements {

// The view of the own counts (the default) and the one that sums the counts of sub-entries.
inline const QString kDefaultView = QStringLiteral("vw_hllist_verteiler_companytypes_ressorts_recursive");
inline const QString kSumView = QStringLiteral("vw_hllist_verteiler_companytypes_ressorts_recursive_numOfSubs");
// How the view menu names the sum view.
inline const QString kSumViewAsChosen = QStringLiteral("vw_hllist_verteiler_companytypes_ressorts_recursive_numofsubs");

// The view a stored preference stands for: the sum view under any of its names (letter case
// ignored), the default view for everything else, the empty text included.
QString NormalisedView(const QString& stored);
bool SameView(const QString& a, const QString& b);
// "Select * from <view>"; a name that is none of the two views reads the default view.
QString TreeSQL(const QString& view);

// The statement that records an opened entry for the current user (a second one for the same
// pair changes nothing), and the one that forgets it; empty for a record of no tree table.
QString ExpandStatement(const cModelID& entry);
QString CollapseStatement(const cModelID& entry);

// The column of the entry's name: "bezeichnung" for lists, "name" otherwise; empty for a record
// of no tree table.
QString NameColumn(const QString& table);
// "update <table> set <column>=<literal> where id=<id>", the name as an escaped literal (NULL for
// an empty one); empty for a record of no tree table.
QString RenameStatement(const cModelID& entry, const QString& name);

// The ids of an array text ("{1,3,5}", "ARRAY[1,3]"); texts that are no number are skipped.
QList<qint64> ParentIds(const QString& arrayText);

bool IsTreeTable(const QString& table);

// What the tree knows of a row that something is dragged over.
struct DropRow
{
  cModelID id;
  bool rootOrSearchBased = false;
  QList<qint64> ancestors;
};
// True refuses the row as drop target for the dragged records (none: nothing of this window's).
bool RejectsDrop(const std::optional<cModelIDSelection>& dragged, const DropRow& row);

// The structured search of a search-based list's tree row, from its two parts (persons and
// company units, each the JSON form of its search); none when neither part reads as a search,
// as with the SQL texts of older lists, which are never run.
std::shared_ptr<const IF_QueryEditorQuery> SearchOfRow(const QString& personsPart, const QString& unitsPart);

// The CRM list statement for the records selected in the tree, by the table of the selection
// (its last table): the entries of lists, the result of one search-based list's search (when
// search is given), the members of departments, the companies of company types. Empty for no
// selection or another table.
QString DataListSQL(const cModelIDSelection& selection, const IF_QueryEditorQuery* search);

}  // namespace MainTreeStatements
