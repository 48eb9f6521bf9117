#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// The query editor's vocabulary: the fields a row can test, with one condition template per
// record kind, and the comparators that suit each field. A template is a condition written
// against the alias of its kind (p_Qeditor, cu_Qeditor, cl_Qeditor); "SYS_COMPWITHVALUE" stands
// for the comparator's fragment, "Q_VALUE" for the row's value and "Q_IDS" for the ids the user
// picked. The statement builder puts a bound parameter (or a literal) where a value goes, never
// the typed text itself.
namespace QueryFields {

// The record kinds a search finds; the key is the name in the stored form.
enum class Kind { Personen, CompanyUnits, Clippings };
QString KindKey(Kind kind);
std::optional<Kind> KindFromKey(const QString& key);

// How a row takes its value, and so which control shows and how the value is bound.
enum class ValueKind {
  Text,          // typed text, compared as a pattern
  Date,          // a typed date, bound as ::date
  Time,          // a typed time, bound as ::time
  Month,         // the months popup, bound as ::integer
  Category,      // the clipping categories popup, bound as text
  None,          // no comparator and no value ("hat facebook-Adresse")
  Departments,   // departments picked in their tree, bound as ::integer[]
  CompanyTypes,  // company types picked in their tree, bound as ::integer[]
};

struct Field
{
  QString label;
  ValueKind value;
  QString personen;
  QString companyUnits;
  QString clippings;
  // The persons template calls a server function that matches the beginning of the text, so a
  // persons search offers only "beginnt mit" for the field.
  bool personsPrefixOnly = false;

  const QString& Template(Kind kind) const;
};

// How a comparator turns the row's value into the bound text.
enum class Pattern { None, Prefix, Contains, Exact, Suffix };

struct Comparator
{
  QString label;
  // The fragment as the vocabulary states it and the popup's getSQL answers it, blanks and all:
  // "Q_VALUE" stands for the row's value, "Q_DATEVALUE" for its date.
  QString sql;
  // How the statement builder writes the comparison, the value bound instead of written in: the
  // positive fragment ("Q_VALUE" where the bound value goes), the pattern the value is made into
  // and whether the whole condition is negated, NOT (<template with the positive fragment>).
  // Empty for the kinds no field of the editor asks for.
  QString fragment;
  Pattern pattern = Pattern::None;
  bool negated = false;
  bool TakesValue() const
  {
    return sql.contains(QLatin1String("Q_VALUE")) || sql.contains(QLatin1String("Q_DATEVALUE"));
  }
};

// The 29 fields of a persons or companies search, and the 14 of a clippings search.
const std::vector<Field>& CRMFields();
const std::vector<Field>& ClippingFields();
const std::vector<Field>& FieldsFor(Kind kind);
// The field of the label (letter case ignored) in the kind's table; none for another label.
const Field* FindField(Kind kind, const QString& label);
// The entry the field popup selects when the table is loaded: "Ort" and "Kunde".
int DefaultFieldIndex(Kind kind);

// The comparators of a kind as the popup offers them (letter case ignored): "StringFull",
// "Equals Only", "StringEquals Only", "EqualsNotEquals", "Date in year", "TrueOrFalse",
// "TrueOrFalseOrIgnore", "Numbers Full", "Date Full", "Time Full", "contains only", "is one of",
// "is or is Sub", and "StringBegins" for the place fields of a persons search. An unknown kind
// gives none.
const std::vector<Comparator>& ComparatorsOfKind(const QString& kind);
// The comparator kind of a field; the place fields of a persons search take "StringBegins".
QString ComparatorKind(const Field& field, bool personsSearched);
// The comparator of the label that the field offers; none for any other.
const Comparator* FindComparator(const Field& field, bool personsSearched, const QString& label);

// The months "Januar" .. "Dezember", and the clipping categories.
const QStringList& MonthNames();
const QStringList& Categories();

// A date as the user types it: the German short and long forms (d.M.yy, d.M.yyyy), ISO
// (yyyy-MM-dd). None for anything else, also for an empty text.
std::optional<QDate> ParseDate(const QString& text);
// A time: H:mm or H:mm:ss, with ":" or "."; none for anything else.
std::optional<QTime> ParseTime(const QString& text);

}  // namespace QueryFields
