#pragma once

#include "tools/cQuerySearch.h"

// A condition row of the tests: field, comparator, value and whether "oder" joins it.
inline cQueryRow row(const QString& field, const QString& comparator, const QString& value = QString(),
                     bool orJoin = false)
{
  cQueryRow r;
  r.field = field;
  r.comparator = comparator;
  r.value = value;
  r.orWithPrevious = orJoin;
  return r;
}
