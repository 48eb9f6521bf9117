#pragma once

#include <QString>
#include <QStringList>

// Helpers on texts. The SQL forms write values for PostgreSQL escape string constants (E'...');
// every statement the program sends is built with them or with bound parameters.
namespace StringExtensions {

// ---- SQL literal forms ----

// The text escaped for the inside of an E'...' constant. Line endings of every kind become \n,
// TAB becomes \t, NUL characters are dropped (the server cannot store them) and unpaired UTF-16
// surrogates become U+FFFD. With escapeLikeWildcards the text is meant for a LIKE pattern: "_"
// and "%" match only themselves, and so does a backslash. Only a backslash is accepted as
// escape text; anything else would make the constant unsafe and raises RuntimeException.
QString getAsSQLEscapedString(const QString& text, const QString& escape = QStringLiteral("\\"),
                              bool escapeLikeWildcards = false);

// E'<escaped text>', or NULL for an empty text (the database holds NULL for an empty field).
QString getAsSQLFriendlyString(const QString& text, const QString& escape = QStringLiteral("\\"),
                               bool escapeLikeWildcards = false);

// Array[E'a',NULL,...]::text[]; an empty element becomes NULL, no elements give Array[]::text[].
QString getAsSQLfriendlyString(const QStringList& texts);
// The same for case-insensitive texts: Array[...]::citext[].
QString getAsSQLfriendlyCiTextArrayString(const QStringList& texts);

// The text between single quotes, nothing escaped: only for text that is already escaped or
// built by the program itself.
QString Quote(const QString& text);

// A column name between double quotes; double quotes and NULs inside the name are dropped.
QString DoubleQuote(const QString& name);

// True when the text is a complete quoted identifier that may go into SQL unchanged: one or more
// "..." parts joined by ".", with any double quote inside a part doubled.
bool IsDoubleQuoted(const QString& text);

// True when a column name cannot be written bare: it is empty, starts with a digit or holds
// anything other than letters, digits, "_" and "$".
bool NeedsToBeQuotedAsNameEntityForSQL(const QString& name);

// ---- file names and patterns ----

// The text made usable as a file name: < > ? " : | \ / * blank and U+201D are removed, and the
// rest is cut to 255 characters.
QString getFileNameFriendlyVersion(const QString& text);

// Whether the text matches the pattern, "*" standing for any run of characters, without regard
// to case. The pattern is anchored at the start unless it begins with "*" and at the end unless
// it ends with "*"; only the first occurrence of each piece from the search position counts.
bool Matches(const QString& text, const QString& pattern);

}  // namespace StringExtensions
