#pragma once

#include <QString>

// Table and column names written into statements. A name that could change the statement
// (blanks, quotes, operators, a keyword) is written as a quoted identifier; a plain name stays
// bare, so that it resolves as before (folded to lower case).
namespace SQLIdentifiers {
// True for the keywords PostgreSQL does not accept as a bare column or table name.
bool IsReservedKeyword(const QString& name);
// The name as it goes into a statement: unchanged when it is plain or already a quoted
// identifier; a keyword in lower case between double quotes (what the bare word would mean);
// anything else between double quotes with its letter case kept (double quotes and NULs inside
// are dropped, so the name cannot end the identifier early). Unpaired surrogates become U+FFFD
// first, as in text literals.
QString Quoted(const QString& name);
}  // namespace SQLIdentifiers
