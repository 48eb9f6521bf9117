#pragma once

#include <QString>
#include <QStringList>

// Texts of several lines (address texts, address blocks): the platform line end between the
// lines and none after the last. Texts written by other clients may break their lines with CR.
namespace AddressLines {

inline const QString kLineEnd = QStringLiteral("\n");

// The lines of a text: split at every CR when it holds one, otherwise at every LF; empty lines
// between two breaks stay.
QStringList SplitLines(const QString& text);

}  // namespace AddressLines
