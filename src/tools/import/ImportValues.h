#pragma once

#include <QString>

#include <optional>

// The cells of an import grid as the values of their fields.
namespace ImportValues {

// A whole number as users type it (German grouping: "12.000" and "12 000" are 12000; a fraction of
// zeros, "12,0", is whole too); 0 for an empty cell; none for a cell that is not wholly a number,
// whose number has a fraction ("3,5" in a circulation often means millions, so it is not cut), is
// below 0 (the import's numbers are figures and ids) or is too large for the database's integers.
std::optional<qint32> Integer(const QString& cell);
// Why Integer() gives none.
QString IntegerProblem(const QString& cell);

// Why an e-mail cell cannot be imported (the reason of the address check); none when it is empty
// or a valid address (alone or as "Name <address>").
std::optional<QString> EmailProblem(const QString& cell);

}  // namespace ImportValues
