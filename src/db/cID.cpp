#include "cID.h"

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
  if (mID == 0)
    return QStringLiteral("NULL");
  return QString::number(mID);
}
