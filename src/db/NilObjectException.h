#pragma once

#include "foundation/RuntimeException.h"

// Use of something that is not there: a column a result does not have, a record set without a
// result, a row past the end.
class NilObjectException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("NilObjectException"); }
};
