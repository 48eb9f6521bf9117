#pragma once

#include "foundation/RuntimeException.h"

// A position outside a list or array: a caller's error.
class OutOfBoundsException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("OutOfBoundsException"); }
};
