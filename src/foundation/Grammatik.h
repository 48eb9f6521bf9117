#pragma once

#include <QString>

namespace Grammatik {

// The German definite article for a record kind's gender code: 1 der, 2 die, 3 das, else "????".
QString getNominativForGender(int gender);

}  // namespace Grammatik
