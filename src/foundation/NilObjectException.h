#pragma once

#include "foundation/RuntimeException.h"

// A required object (a file, a window) was not given.
class NilObjectException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("NilObjectException"); }
};
