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

}  // namespace Grammatik
