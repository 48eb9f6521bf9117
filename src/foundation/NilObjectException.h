#pragma once

#include "foundation/RuntimeException.h"

// A required object is not there: a file or window not given, a column a result does not have,
// a record set without a result, a row past the end.
class NilObjectException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("NilObjectException"); }
};
