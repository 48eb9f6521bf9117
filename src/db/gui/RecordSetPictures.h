#pragma once

#include <QImage>
#include <QString>

class cRecordSet;

// The record set's picture getters, which need the graphics system: a column holds the bytes of
// an image file as Base64 text.
namespace RecordSetPictures {

// The picture of the column's display text in the current row; null for an empty column or bytes
// that are no picture. Failures of the column lookup pass to the caller, as with the text getters.
QImage getAsPictureFromBinaryString(const cRecordSet& rs, int column);
// The same by column name, from the unformatted text.
QImage getAsPictureFromBinaryString(const cRecordSet& rs, const QString& name);

}  // namespace RecordSetPictures
