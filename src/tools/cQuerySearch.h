#pragma once

#include "QueryFields.h"
#include "foundation/RuntimeException.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A row the user cannot run as it stands (a date that does not read, a department row without
// departments, a stored search that names an unknown field). The message is German and meant for
// the user.
class cQueryInputError : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("cQueryInputError"); }
};

// One condition row of the query editor, as entered and as stored: the field and comparator by
// their labels, the value in a form that does not depend on the user's settings (a date as
// yyyy-MM-dd, a time as HH:mm:ss, a month as 1..12), the join to the row before it, and for
// department and company-type rows the picked ids with their names as shown.
struct cQueryRow
{
  QString field;
  QString comparator;
  QString value;
  bool orWithPrevious = false;
  QList<qint64> ids;
  QString names;
  // The condition template the editor's row holds for the search's record kind; none takes the
  // field's own. It is the program's text and is never stored: a search read back is built from
  // the field's template, so that no SQL comes from the database.
  std::optional<QString> condition;

  bool operator==(const cQueryRow&) const = default;
};

// A statement with its values apart: $1, $2, ... in the text, the values in order.
struct cQueryStatement
{
  QString sql;
  QStringList params;
};

// The search for one record kind: its rows and, on request, the records of the list the editor
// was opened from, either as the only records to search in or as records to keep beside the
// hits. The statement is built from the program's own templates each time (those of the editor's
// rows, else the fields'); values never become part of the text unless asked for as literals.
class cQuerySearch
{
public:
  enum class SelectionMode { None, Within, Keep };
  enum class Values { Bound, Literal };

  // A row whose template is its field's own keeps none, as its stored form reads back.
  explicit cQuerySearch(QueryFields::Kind kind, std::vector<cQueryRow> rows = {});

  QueryFields::Kind Kind() const { return mKind; }
  const std::vector<cQueryRow>& Rows() const { return mRows; }
  SelectionMode Selection() const { return mSelectionMode; }
  // Ids by table name ("personen", "jobs", "companyunits", "clippings_companies").
  const QMap<QString, QList<qint64>>& SelectionIds() const { return mSelectionIds; }
  void SetSelection(SelectionMode mode, const QMap<QString, QList<qint64>>& idsByTable);

  // "Select <alias>.id from <table> <alias> where (t0)and (t1)or (t2)", the row conditions in
  // parentheses before " AND (<restriction>)" (Within) or " OR (<kept records>)" (Keep).
  // Raises cQueryInputError for a row that cannot run.
  cQueryStatement Statement(Values values = Values::Bound) const;

  QJsonObject ToJson() const;
  // Raises cQueryInputError for a form that is not one of ToJson's; unknown fields and
  // comparators surface when the statement is built.
  static cQuerySearch FromJson(QueryFields::Kind kind, const QJsonObject& form);

  bool operator==(const cQuerySearch&) const = default;

private:
  QString restriction() const;

  QueryFields::Kind mKind;
  std::vector<cQueryRow> mRows;
  SelectionMode mSelectionMode = SelectionMode::None;
  QMap<QString, QList<qint64>> mSelectionIds;
};
