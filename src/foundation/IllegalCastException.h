#pragma once

#include "foundation/RuntimeException.h"

// An object is not of the kind a guarded conversion requires: a record in a set that holds only
// contact partners, say. It points at a fault of the program, not of the data.
class IllegalCastException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("IllegalCastException"); }
};
