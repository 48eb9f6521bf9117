/*
 * Reads a picture from a field's text by trying two encodings in turn.
 */
#include "DatabaseFieldPictures.h"

#include "db/IF_DatabaseField.h"
#include "platform/gui/StringExtensionsGui.h"

#include <algorithm>

namespace DatabaseFieldPictures {

QImage PictureValue(const IF_DatabaseField& field)
{
  const QString value = field.Stringvalue(true);
  if (value.isEmpty())
    return {};
  const QImage asText = StringExtensions::getAsPictureFromBinaryString(value.toUtf8());
  if (!asText.isNull())
    return asText;
  // Above U+00FF toLatin1 would lose characters. A JPEG's first byte, FF, is C3 BF in UTF-8 but FF
  // again in Latin-1.
  const bool bytes = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
  return bytes ? StringExtensions::getAsPictureFromBinaryString(value.toLatin1()) : QImage();
}

}  // namespace DatabaseFieldPictures
