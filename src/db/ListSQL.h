#pragma once

#include <QString>
#include <QStringList>

// Pieces shared by the list SQL of the record kinds: patterns of the quick searches, select
// items from the columns a user chose, and the SELECT texts of stored queries.
namespace ListSQL {

// The quick-search pattern of a text: lower-cased, "%" appended, as an escaped E'...' literal.
// "%" and "_" the user typed stay wildcards; quotes, backslashes and line breaks are escaped.
QString PrefixPattern(const QString& text);
// The same pattern between two "%", for a search anywhere in the column.
QString ContainsPattern(const QString& text);

// A chosen column as a select item: a complete quoted identifier unchanged, a plain name bare
// (so that it folds to lower case as the server's own names do), anything else quoted.
QString ColumnItem(const QString& column);
// A chosen column that is always quoted: a complete quoted identifier unchanged, anything else
// between double quotes with the double quotes inside dropped.
QString QuotedColumnItem(const QString& column);
// The items followed by each extra item that they do not hold yet, compared without regard to
// letter case.
QStringList AppendMissing(QStringList items, const QStringList& extra);

// A stored query's SELECT text, checked to be a single SELECT that can stand inside parentheses:
// it begins with SELECT, its parentheses, quotes and identifiers are closed, and it holds no ";",
// comment or dollar quote outside them. Quotes, names and numbers are read as the server reads
// them. Raises RuntimeException otherwise, so that such text never reaches a statement.
QString CheckedSubSelect(const QString& text);

// The server function that runs a stored query: the transaction it runs in can no longer write.
inline constexpr char kStoredQueryFunction[] = "f_stored_query_ids";
// How long a statement that runs a stored query may take; the database connection sets it.
inline constexpr int kStoredQueryTimeoutMs = 60000;
// The checked stored query as a sub-select of the ids it finds, run by kStoredQueryFunction:
// "select * from f_stored_query_ids(E'<text>')". Raises as CheckedSubSelect does.
QString StoredQuerySubSelect(const QString& text);

}  // namespace ListSQL
