#include "Grammatik.h"

namespace Grammatik {

QString getNominativForGender(int gender)
{
  switch (gender) {
  case 1:
    return QStringLiteral("der");
  case 2:
    return QStringLiteral("die");
  case 3:
    return QStringLiteral("das");
  default:
    return QStringLiteral("????");
  }
}

QString ForCount(qint64 count, const QString& one, const QString& many) { return count == 1 ? one : many; }

QString Counted(qint64 count, const QString& one, const QString& many)
{
  return QString::number(count) + u' ' + ForCount(count, one, many);
}

}  // namespace Grammatik
