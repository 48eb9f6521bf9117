/*
 * Converts ids to text and back, with 0 and the null id as the special cases.
 */
#include "cID.h"

#include <charconv>

cID cID::NewInstance(qint64 value)
{
  if (value == 0)
    return cNullId();
  return cID(value, false);
}

QString cID::stringValue() const
{
  if (mIsNullId)
    return QStringLiteral("NULL");
  return QString::number(mID);
}

QString cID::getAsSQLFriendlyString() const
{
  // Tests the number, not the flag, so a plain 0 gives NULL here but "0" in stringValue.
  if (mID == 0)
    return QStringLiteral("NULL");
  return QString::number(mID);
}

qint64 cID::LeadingNumber(const QString& piece)
{
  const QByteArray bytes = piece.trimmed().toLatin1();
  const char* p = bytes.constData();
  const char* end = p + bytes.size();
  if (p < end && *p == '+')
    ++p;
  qint64 value = 0;
  // Reading stops at the first other character, so "+12.7" gives 12; a number beyond qint64 gives
  // 0.
  return std::from_chars(p, end, value).ec == std::errc() ? value : 0;
}
