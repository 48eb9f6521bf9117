/*
 * Builds the SQL statement of one search from its condition rows and converts the search to and
 * from JSON. Statement joins what rowCondition makes of each row, where markers in a template are
 * replaced by the comparator's fragment, the picked ids and the value. One ValueWriter serves all
 * rows, so bound values are numbered across the whole statement. SetSelection keeps record ids
 * that restriction turns into a further condition. Whether a row can run shows when the statement
 * is built; FromJson checks only the shape of the stored form.
 */
#include "cQuerySearch.h"

#include "foundation/StringExtensions.h"

#include <QJsonArray>

#include <cmath>

using namespace QueryFields;

namespace {

const QString kComparatorMarker = QStringLiteral("SYS_COMPWITHVALUE");
const QString kValueMarker = QStringLiteral("Q_VALUE");
const QString kIdsMarker = QStringLiteral("Q_IDS");

// These names must match the ones openingText gives the tables, since restriction puts them before
// .id.
QString alias(Kind kind)
{
  switch (kind) {
  case Kind::Personen:
    return QStringLiteral("p_Qeditor");
  case Kind::CompanyUnits:
    return QStringLiteral("cu_Qeditor");
  case Kind::Clippings:
    break;
  }
  return QStringLiteral("cl_Qeditor");
}

// Persons are read through the masked view: logins read no personal column of personen.
QString openingText(Kind kind)
{
  // Each text ends after "where ", so it is valid SQL only once a condition follows; Statement
  // refuses a search without rows.
  switch (kind) {
  case Kind::Personen:
    return QStringLiteral("Select p_Qeditor.id from vw_personen_masked p_Qeditor where ");
  case Kind::CompanyUnits:
    return QStringLiteral("Select cu_Qeditor.id from companyunits cu_Qeditor where ");
  case Kind::Clippings:
    break;
  }
  return QStringLiteral("Select cl_Qeditor.id from vw_clippings_flat cl_Qeditor where ");
}

// The typed text as a LIKE pattern in which "%", "_" and "\" are letters.
QString likePattern(const QString& text, Pattern pattern)
{
  QString escaped;
  escaped.reserve(text.size() + 2);
  for (const QChar c : text) {
    // With Prefix, 50%_a becomes 50\%\_a%: only the last % is a wildcard.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      escaped += QLatin1Char('\\');
    escaped += c;
  }
  switch (pattern) {
  case Pattern::Prefix:
    return escaped + QLatin1Char('%');
  case Pattern::Contains:
    return QLatin1Char('%') + escaped + QLatin1Char('%');
  case Pattern::Suffix:
    return QLatin1Char('%') + escaped;
  case Pattern::Exact:
    return escaped;
  // Without a pattern the text stays unescaped, as an added backslash would count as part of the
  // value.
  case Pattern::None:
    break;
  }
  return text;
}

// Gives 3,7 for the ids 3 and 7. The text holds only numbers and commas, so it can stand in SQL
// without quotes. An empty list gives an empty text, which callers must handle first, because
// PostgreSQL does not accept "in ()".
QString idText(const QList<qint64>& ids)
{
  QStringList texts;
  texts.reserve(ids.size());
  for (const qint64 id : ids)
    texts << QString::number(id);
  return texts.join(QLatin1Char(','));
}

// Puts values into the statement: as $n with the values kept apart, or as literals.
class ValueWriter
{
public:
  ValueWriter(cQuerySearch::Values mode, QStringList& params) : mMode(mode), mParams(params) {}

  QString operator()(const QString& value, const QString& cast)
  {
    if (mMode == cQuerySearch::Values::Bound) {
      // The value is added first, so the size of the list is its number: the first value becomes
      // $1, with a date cast $1::date.
      mParams << StringExtensions::getAsSQLParameterText(value.isNull() ? QLatin1String("") : value);
      return QLatin1Char('$') + QString::number(mParams.size()) + cast;
    }
    if (!value.contains(u'\r'))
      return literalOf(value) + cast;
    // The literal helper writes a CR as a line feed, as texts are stored; a search must find the
    // CR it was given, as the bound form does.
    QStringList pieces;
    // A text of two pieces with a CR between them becomes (A || E'\r' || B), with A and B the
    // literals of the pieces. The parentheses make the cast apply to the whole text, as :: binds
    // tighter than ||.
    for (const QString& piece : value.split(u'\r'))
      pieces << literalOf(piece);
    return QLatin1Char('(') + pieces.join(QStringLiteral(" || E'\\r' || ")) + QLatin1Char(')') + cast;
  }

private:
  static QString literalOf(const QString& value)
  {
    return value.isEmpty() ? QStringLiteral("''")
                           : StringExtensions::getAsSQLFriendlyString(value, QStringLiteral("\\"));
  }

  cQuerySearch::Values mMode;
  QStringList& mParams;
};

// Turns one row into its SQL condition without outer parentheses, which Statement adds. rowNumber
// counts from 1 and serves only a message to the user. Ids are written before the value, which
// fixes their $n.
QString rowCondition(Kind kind, const cQueryRow& row, int rowNumber, ValueWriter& write)
{
  const Field* field = FindField(kind, row.field);
  // An unknown field gives an empty condition even when the row brings a template, so the check
  // below also guards every later use of field.
  QString condition = field ? row.condition.value_or(field->Template(kind)) : QString();
  if (condition.isEmpty())
    throw cQueryInputError(QStringLiteral("Das Suchfeld »%1« gibt es hier nicht.").arg(row.field));

  // Fields without a value and the picked-id fields take no comparator of their own.
  const Comparator* comparator = nullptr;
  const bool takesComparator = field->value != ValueKind::None && field->value != ValueKind::Departments &&
                               field->value != ValueKind::CompanyTypes;
  if (takesComparator) {
    comparator = FindComparator(*field, kind == Kind::Personen, row.comparator);
    if (!comparator)
      throw cQueryInputError(
        QStringLiteral("Der Vergleich »%1« passt nicht zum Feld »%2«.").arg(row.comparator, field->label));
  }
  // Noted before the replacement removes the marker; it also decides on the LIKE pattern and the
  // negation below.
  const bool usesFragment = comparator && condition.contains(kComparatorMarker);
  if (usesFragment)
    condition.replace(kComparatorMarker, comparator->fragment);

  if (condition.contains(kIdsMarker)) {
    if (row.ids.isEmpty())
      throw cQueryInputError(QStringLiteral("Bitte wählen Sie in Zeile %1 mindestens %2 aus.")
                               .arg(rowNumber)
                               .arg(field->value == ValueKind::Departments ? QStringLiteral("ein Ressort")
                                                                           : QStringLiteral("einen Firmentyp")));
    // All ids form one array value: 3 and 7 are passed as {3,7} with the cast ::integer[].
    condition.replace(kIdsMarker,
                      write(QLatin1Char('{') + idText(row.ids) + QLatin1Char('}'), QStringLiteral("::integer[]")));
  }

  // The value marker comes last: a literal may hold the other markers' words.
  if (condition.contains(kValueMarker)) {
    QString value = row.value;
    QString cast;
    switch (field->value) {
    case ValueKind::Text:
      // A template without comparator hands the plain text to its server function.
      if (usesFragment)
        value = likePattern(row.value, comparator->pattern);
      break;
    case ValueKind::Date: {
      // Read whole, as the editor reads it: Qt's ISO reading passes over what follows a valid
      // start, which the server would then refuse in its own words.
      const std::optional<QDate> date = QueryFields::ParseDate(row.value);
      if (!date)
        throw cQueryInputError(row.value + QStringLiteral(": Ungültige Datumsangabe"));
      value = date->toString(Qt::ISODate);
      cast = QStringLiteral("::date");
      break;
    }
    case ValueKind::Time: {
      const std::optional<QTime> time = QueryFields::ParseTime(row.value);
      if (!time)
        throw cQueryInputError(row.value + QStringLiteral(": Ungültige Zeitangabe"));
      value = time->toString(QStringLiteral("HH:mm:ss"));
      cast = QStringLiteral("::time");
      break;
    }
    case ValueKind::Month: {
      bool ok = false;
      // 13 and abc are refused; 05 is passed on as 5.
      const int month = row.value.toInt(&ok);
      if (!ok || month < 1 || month > 12)
        throw cQueryInputError(row.value + QStringLiteral(": Ungültiger Monat"));
      value = QString::number(month);
      cast = QStringLiteral("::integer");
      break;
    }
    case ValueKind::Category:
    case ValueKind::None:
    case ValueKind::Departments:
    case ValueKind::CompanyTypes:
      break;
    }
    // write is called once, so a template that holds the marker twice uses the same $n in both
    // places.
    condition.replace(kValueMarker, write(value, cast));
  }

  // The negation covers the whole row condition, since a template may hold more than the
  // comparison; the parentheses keep NOT from binding to its first part only.
  if (usesFragment && comparator->negated)
    condition = QStringLiteral("NOT (") + condition + QLatin1Char(')');
  return condition;
}

// FromJson compares with "oder", so a change of that word here alone would turn stored or rows
// into and rows.
QString joinText(bool orWithPrevious) { return orWithPrevious ? QStringLiteral("oder") : QStringLiteral("und"); }

[[noreturn]] void damaged() { throw cQueryInputError(QStringLiteral("Die gespeicherte Suche ist beschädigt.")); }

QList<qint64> idsFromJson(const QJsonValue& value)
{
  if (value.isUndefined() || value.isNull())
    return {};
  if (!value.isArray())
    damaged();
  QList<qint64> ids;
  for (const QJsonValue& id : value.toArray()) {
    // JSON numbers are read as doubles, exact for whole numbers up to 2^53, about 9.007e15; the
    // limit stays below that and keeps the cast to qint64 in range. 2.5 and texts are refused.
    const double number = id.toDouble(NAN);
    if (!id.isDouble() || std::trunc(number) != number || std::abs(number) > 9.0e15)
      damaged();
    ids << qint64(number);
  }
  return ids;
}

QJsonArray idsToJson(const QList<qint64>& ids)
{
  QJsonArray array;
  for (const qint64 id : ids)
    array.append(double(id));
  return array;
}

}  // namespace

cQuerySearch::cQuerySearch(QueryFields::Kind kind, std::vector<cQueryRow> rows) : mKind(kind), mRows(std::move(rows))
{
  // A row that holds its field's own template is the row its stored form reads back as.
  for (cQueryRow& row : mRows)
    if (const Field* field = FindField(kind, row.field); field && row.condition == field->Template(kind))
      row.condition.reset();
}

// Replaces any earlier selection. Table names are lowered, because restriction looks them up in
// lower case, and keys that differ only in case are merged: Jobs with 4 and jobs with 5 give jobs
// with 4 and 5. Empty lists are dropped, and mode None leaves no ids.
void cQuerySearch::SetSelection(SelectionMode mode, const QMap<QString, QList<qint64>>& idsByTable)
{
  mSelectionMode = mode;
  mSelectionIds.clear();
  if (mode == SelectionMode::None)
    return;
  for (auto it = idsByTable.cbegin(); it != idsByTable.cend(); ++it)
    if (!it.value().isEmpty())
      mSelectionIds[it.key().toLower()] += it.value();
}

// Persons may be chosen through their jobs or directly: job 4 and person 9 give two "in"
// conditions joined by or, so the caller must put parentheses around the result. Without ids the
// list is -1, as an empty one would not be valid SQL. Ids of tables that do not belong to the kind
// are ignored.
QString cQuerySearch::restriction() const
{
  const QString a = alias(mKind);
  if (mKind == Kind::Personen) {
    const QList<qint64> jobs = mSelectionIds.value(QStringLiteral("jobs"));
    const QList<qint64> persons = mSelectionIds.value(QStringLiteral("personen"));
    QString condition = a + QStringLiteral(".id in ");
    if (jobs.isEmpty() && persons.isEmpty())
      return condition + QStringLiteral("(-1)");
    if (!jobs.isEmpty())
      condition += QStringLiteral("(Select personen_id from jobs where id in (") + idText(jobs) + QStringLiteral("))");
    if (!persons.isEmpty())
      condition += (jobs.isEmpty() ? QString() : QStringLiteral(" or ") + a + QStringLiteral(".id in ")) +
                   QStringLiteral("(Select id from personen where id in (") + idText(persons) + QStringLiteral("))");
    return condition;
  }
  QList<qint64> ids;
  if (mKind == Kind::CompanyUnits)
    ids = mSelectionIds.value(QStringLiteral("companyunits"));
  else
    ids = mSelectionIds.value(QStringLiteral("clippings_companies")) + mSelectionIds.value(QStringLiteral("clippings"));
  return a + QStringLiteral(".id in (") + (ids.isEmpty() ? QStringLiteral("-1") : idText(ids)) + QLatin1Char(')');
}

cQueryStatement cQuerySearch::Statement(Values values) const
{
  if (mRows.empty())
    throw cQueryInputError(QStringLiteral("Die Suche hat keine Bedingung."));
  cQueryStatement statement;
  ValueWriter write(values, statement.params);
  QString conditions;
  for (size_t i = 0; i < mRows.size(); ++i) {
    const cQueryRow& row = mRows[i];
    // The rows are not grouped, so SQL's precedence holds: (t0)or (t1)and (t2) means t0, or t1 and
    // t2 together. The join of the first row is not used.
    if (i > 0)
      conditions += row.orWithPrevious ? QStringLiteral("or ") : QStringLiteral("and ");
    conditions += QLatin1Char('(') + rowCondition(mKind, row, int(i) + 1, write) + QLatin1Char(')');
  }
  statement.sql = openingText(mKind);
  switch (mSelectionMode) {
  case SelectionMode::None:
    statement.sql += conditions;
    break;
  case SelectionMode::Within:
    // Without the parentheses AND would bind only to the last row of an or chain. The ids of the
    // restriction stand in the text in both value modes and take no $n.
    statement.sql += QLatin1Char('(') + conditions + QStringLiteral(") AND (") + restriction() + QLatin1Char(')');
    break;
  case SelectionMode::Keep:
    statement.sql += QLatin1Char('(') + conditions + QStringLiteral(") OR (") + restriction() + QLatin1Char(')');
    break;
  }
  return statement;
}

// Leaves out a row's own template, so such a row is read back with the template of its field.
// Names are written only together with ids. A selection without ids is still written, because
// Within with no ids differs from None.
QJsonObject cQuerySearch::ToJson() const
{
  QJsonArray rows;
  for (const cQueryRow& row : mRows) {
    QJsonObject r{{QStringLiteral("field"), row.field},
                  {QStringLiteral("comparator"), row.comparator},
                  {QStringLiteral("value"), row.value},
                  {QStringLiteral("join"), joinText(row.orWithPrevious)}};
    if (!row.ids.isEmpty()) {
      r.insert(QStringLiteral("ids"), idsToJson(row.ids));
      r.insert(QStringLiteral("names"), row.names);
    }
    rows.append(r);
  }
  QJsonObject form{{QStringLiteral("rows"), rows}};
  if (mSelectionMode != SelectionMode::None) {
    QJsonObject ids;
    for (auto it = mSelectionIds.cbegin(); it != mSelectionIds.cend(); ++it)
      ids.insert(it.key(), idsToJson(it.value()));
    form.insert(QStringLiteral("selection"),
                QJsonObject{{QStringLiteral("mode"), mSelectionMode == SelectionMode::Within ? QStringLiteral("within")
                                                                                             : QStringLiteral("keep")},
                            {QStringLiteral("ids"), ids}});
  }
  return form;
}

cQuerySearch cQuerySearch::FromJson(QueryFields::Kind kind, const QJsonObject& form)
{
  const QJsonValue rowsValue = form.value(QStringLiteral("rows"));
  if (!rowsValue.isArray())
    damaged();
  std::vector<cQueryRow> rows;
  for (const QJsonValue& value : rowsValue.toArray()) {
    if (!value.isObject())
      damaged();
    const QJsonObject r = value.toObject();
    // toString gives an empty text for a value of another type, so wrong types are caught here
    // first. A missing key is allowed and reads as empty, which for join means and.
    for (const char* key : {"field", "comparator", "value", "join", "names"})
      if (r.contains(QLatin1String(key)) && !r.value(QLatin1String(key)).isString())
        damaged();
    cQueryRow row;
    row.field = r.value(QStringLiteral("field")).toString();
    row.comparator = r.value(QStringLiteral("comparator")).toString();
    row.value = r.value(QStringLiteral("value")).toString();
    row.orWithPrevious =
      r.value(QStringLiteral("join")).toString().compare(QStringLiteral("oder"), Qt::CaseInsensitive) == 0;
    row.ids = idsFromJson(r.value(QStringLiteral("ids")));
    row.names = r.value(QStringLiteral("names")).toString();
    rows.push_back(std::move(row));
  }
  cQuerySearch search(kind, std::move(rows));
  const QJsonValue selection = form.value(QStringLiteral("selection"));
  if (selection.isObject()) {
    const QJsonObject s = selection.toObject();
    const QString mode = s.value(QStringLiteral("mode")).toString();
    if (mode != QLatin1String("within") && mode != QLatin1String("keep"))
      damaged();
    QMap<QString, QList<qint64>> ids;
    const QJsonObject byTable = s.value(QStringLiteral("ids")).toObject();
    for (auto it = byTable.begin(); it != byTable.end(); ++it)
      ids[it.key()] = idsFromJson(it.value());
    search.SetSelection(mode == QLatin1String("within") ? SelectionMode::Within : SelectionMode::Keep, ids);
  } else if (!selection.isUndefined() && !selection.isNull()) {
    damaged();
  }
  return search;
}
