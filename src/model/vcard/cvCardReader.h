#pragma once

#include <QString>

class cvCard;

// Reads the text of one card (its lines, BEGIN included, END not needed) into a cvCard. Each
// property the import reads has its reader, whether the line has a group prefix or not; every
// other line that holds something of the person is named in the card's notTaken, so that nothing
// a card brings is dropped without a word. Only the lines about the card itself (its version, the
// program that wrote it, its revision and identifier) are passed over.
namespace cvCardReader {

void Read(const QString& cardText, cvCard& card);

}  // namespace cvCardReader
