/*
 * Decodes Base64 column text into pictures; both getters share one helper and differ in how they
 * find the column.
 */
#include "RecordSetPictures.h"

#include "db/cRecordSet.h"
#include "platform/gui/StringExtensionsGui.h"

namespace RecordSetPictures {

namespace {
QImage fromBase64(const QString& text)
{
  if (text.isEmpty())
    return {};
  // Base64 consists of ASCII characters, so toLatin1 loses nothing of valid text.
  return StringExtensions::getAsPictureFromBinaryString(QByteArray::fromBase64(text.toLatin1()));
}
}  // namespace

QImage getAsPictureFromBinaryString(const cRecordSet& rs, int column) { return fromBase64(rs.stringValue(column)); }

QImage getAsPictureFromBinaryString(const cRecordSet& rs, const QString& name)
{
  return fromBase64(rs.stringValue(name));
}

}  // namespace RecordSetPictures
