#include "foundation/AppStrings.h"

QString AppStrings::kCancel() { return QStringLiteral("Abbrechen"); }
