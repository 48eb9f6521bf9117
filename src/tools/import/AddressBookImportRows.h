#pragma once

#include <QStringList>

class cABPersonMBS;

// The grid rows of the import from the address book: 22 columns headed by the field labels
// that assign them, so that the rows can be imported without assigning columns by hand.
namespace AddressBookImportRows {

// The 22 headings. The business web address goes under "Webseite", the label the import takes
// it by.
const QStringList& Headings();
// The 22 cells of one person: the notes on one line, the groups' names joined by "," (a name
// that holds a comma in double quotes, so that the import keeps it whole).
QStringList Cells(const cABPersonMBS& person);

}  // namespace AddressBookImportRows
