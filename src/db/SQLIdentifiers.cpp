/*
 * Turns a table or column name into the form in which it can stand in an SQL statement, adding
 * double quotes only where the bare name would not do. Quoted first repairs the text, then takes
 * the first of its cases that fits: already quoted, in need of quotes, a keyword, or plain.
 * IsReservedKeyword supplies the keyword test from a fixed word list, while the tests on
 * characters and the quoting itself come from StringExtensions. No state changes between calls
 * apart from building that list once.
 */
#include "SQLIdentifiers.h"

#include "foundation/StringExtensions.h"

#include <QSet>

namespace SQLIdentifiers {

// The set is built on the first call, which C++ guards against concurrent initialisation, and is
// only read afterwards, so threads may call this at the same time. Entries must be written in
// lower case, because the lookup folds the name and not the list: an entry "Order" would never
// match.
bool IsReservedKeyword(const QString& name)
{
  // The reserved keywords and those that may not be a column name (PostgreSQL 15, appendix C).
  static const QSet<QString> keywords = {"all",
                                         "analyse",
                                         "analyze",
                                         "and",
                                         "any",
                                         "array",
                                         "as",
                                         "asc",
                                         "asymmetric",
                                         "authorization",
                                         "binary",
                                         "both",
                                         "case",
                                         "cast",
                                         "check",
                                         "collate",
                                         "collation",
                                         "column",
                                         "concurrently",
                                         "constraint",
                                         "create",
                                         "cross",
                                         "current_catalog",
                                         "current_date",
                                         "current_role",
                                         "current_schema",
                                         "current_time",
                                         "current_timestamp",
                                         "current_user",
                                         "default",
                                         "deferrable",
                                         "desc",
                                         "distinct",
                                         "do",
                                         "else",
                                         "end",
                                         "except",
                                         "false",
                                         "fetch",
                                         "for",
                                         "foreign",
                                         "freeze",
                                         "from",
                                         "full",
                                         "grant",
                                         "group",
                                         "having",
                                         "ilike",
                                         "in",
                                         "initially",
                                         "inner",
                                         "intersect",
                                         "into",
                                         "is",
                                         "isnull",
                                         "join",
                                         "lateral",
                                         "leading",
                                         "left",
                                         "like",
                                         "limit",
                                         "localtime",
                                         "localtimestamp",
                                         "natural",
                                         "not",
                                         "notnull",
                                         "null",
                                         "offset",
                                         "on",
                                         "only",
                                         "or",
                                         "order",
                                         "outer",
                                         "overlaps",
                                         "placing",
                                         "primary",
                                         "references",
                                         "returning",
                                         "right",
                                         "select",
                                         "session_user",
                                         "similar",
                                         "some",
                                         "symmetric",
                                         "table",
                                         "tablesample",
                                         "then",
                                         "to",
                                         "trailing",
                                         "true",
                                         "union",
                                         "unique",
                                         "user",
                                         "using",
                                         "variadic",
                                         "verbose",
                                         "when",
                                         "where",
                                         "window",
                                         "with"};
  // The whole name is compared, in any letter case: "Order" is folded to "order" and found, while
  // "orders" and an empty name are not.
  return keywords.contains(name.toLower());
}

// The order of the tests matters, since the first match decides both whether quotes are added and
// whether the letter case survives. All of them work on the repaired copy, so even a name that
// arrives in quotes has its surrogates replaced.
QString Quoted(const QString& original)
{
  // A lone surrogate has no UTF-8 form: it would reach the server as "?" outside any quotes.
  const QString name = StringExtensions::ReplaceUnpairedSurrogates(original);
  // Tested before the other cases so that quoting a name twice gives the same result as quoting it
  // once; a second pass through DoubleQuote would treat the enclosing quotes as part of the name.
  if (StringExtensions::IsDoubleQuoted(name))
    return name;
  // The letter case stays as given, because PostgreSQL compares quoted identifiers exactly.
  if (StringExtensions::NeedsToBeQuotedAsNameEntityForSQL(name))
    return StringExtensions::DoubleQuote(name);
  // PostgreSQL folds bare names to lower case but not quoted ones, so the folding has to happen
  // here: User becomes "user" in quotes and still finds a column created as user, whereas "User"
  // in quotes would name a different one.
  if (IsReservedKeyword(name))
    return StringExtensions::DoubleQuote(name.toLower());
  // Left without quotes on purpose: the server reads Customer_Id as customer_id, and quotes would
  // make the capitals count and miss that column.
  return name;
}

}  // namespace SQLIdentifiers
