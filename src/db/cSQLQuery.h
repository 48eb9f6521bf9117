#pragma once

#include "cCondition.h"
#include "cIDList.h"
#include "cModelID.h"
#include "cModelIDSelection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// One SELECT statement in pieces: select list, tables, join clauses, WHERE condition,
// GROUP BY, ORDER BY and a maximum number of rows, plus three restrictions it adds to the
// condition: the ids of the main table, parent ids and parent record ids. Code builds a
// statement piece by piece or hands over a finished SELECT that the builder takes apart.
//
// The pieces are stored as given: the builder does not check or quote them (only the values of
// its own restrictions are written as literals). Turning the query into text never changes it:
// the parent restrictions go into the text, not into the stored condition.
//
// A clone shares its select list and its FROM list with the query it was made from: a list
// displayer sets the columns to show on its query and the clones for opened tree rows follow.
class cSQLQuery
{
public:
  cSQLQuery();
  // A query taken apart from a full SELECT text (InitWithFullSQL).
  explicit cSQLQuery(const QString& fullSQL);

  // "Select " + the select list (or "id" with idsOnly), " From ", the join clauses, " Where ",
  // and without idsOnly " Group By ", " Order By " and " limit ".
  QString getSelectSQL(bool idsOnly) const;
  QString Operator_Convert() const { return getSelectSQL(false); }
  // "Select count(*) From " + tables + " WHERE " + the stored condition.
  QString getCountSQL() const;

  void SetMaxResultClause(const QString& maximum);
  void SetOrderByClause(const QString& orderBy) { mOrderByClause = orderBy; }
  const QString& getOrderByClause() const { return mOrderByClause; }
  void SetGroupByClause(const QString& groupBy) { mGroupByClause = groupBy; }
  void SetIDList(const std::optional<cIDList>& list, const QString& unused = QString());
  bool HasIDList() const { return mIDList && mIDList->IsNotEmpty(); }
  // Comments are dropped first: a statement rebuilt from the pieces is one line.
  void InitWithFullSQL(const QString& fullSQL);
  const QStringList& getFields2Select() const { return *mFieldsToSelect; }
  // The select-list item after the given zero-based position (position 0 gives the second
  // item); outside the list std::out_of_range.
  QString getFieldname(int position) const;
  QString getTablesToSelectFrom() const { return mTablesToSelectFrom->join(QLatin1Char(',')); }
  const QString& getConditions() const { return mConditionClause; }
  void SetFieldsToSelect(const QStringList& fields);
  void Reset();
  bool looksValid() const { return !mTablesToSelectFrom->isEmpty() && !mFieldsToSelect->isEmpty(); }
  // Adds the items of a comma-separated text (commas inside parentheses or quotes do not
  // separate) to the FROM list.
  void SetTablesToSelectFrom(const QString& tables);
  void AppendTableToSelectFrom(const QString& table);
  // The first condition as given; later ones " AND (c)" or " OR (c)".
  void AppendCondition(bool isAnd, const QString& condition);
  void AppendCondition(bool isAnd, const cCondition& condition) { AppendCondition(isAnd, condition.ToString()); }
  void AppendJoinTableWithJoinCondition(const QString& join) { mJoinTableClauses += QLatin1Char(' ') + join; }
  // Rows whose parent_id is one of the ids; merge widens a held list.
  void SetParentIDList(const std::optional<cIDList>& list, bool merge);
  // Rows below one of the records.
  void SetParentModelIDs(const std::optional<cModelIDSelection>& parents) { mParentModelIDs = parents; }
  void SetParentModelID(const cModelID& parent)
  {
    mParentModelIDs = cModelIDSelection();
    mParentModelIDs->AddModelId(parent);
  }
  std::shared_ptr<cSQLQuery> Clone() const;

private:
  QString effectiveCondition() const;

  std::shared_ptr<QStringList> mFieldsToSelect;
  std::shared_ptr<QStringList> mTablesToSelectFrom;
  QString mJoinTableClauses;
  QString mConditionClause;
  QString mGroupByClause;
  QString mOrderByClause;
  QString mMaxResultClause;
  std::optional<cIDList> mIDList;
  std::optional<cIDList> mParentIDList;
  std::optional<cModelIDSelection> mParentModelIDs;

public:
  // --- kept with the setters of their kind; nothing calls them, and none changes the query
  void SetID2Select_OLD(const QString&, const QString&) {}
  void SetID2Select(const QString&, int) {}
  // Always 0.
  int getCount_OLD(bool) const { return 0; }
  // Always none.
  std::optional<QVariantMap> getSelectedFields_OLD() const { return std::nullopt; }
  void SetSelectedFields_OLD() {}
  void Constructor_OLD(const cIDList&) {}
  void Constructor_OLD(const cTable&) {}
};
