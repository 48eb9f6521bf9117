#pragma once

#include "foundation/RuntimeException.h"

// The login role has a users row, but may not work with the program: the row is switched off, or
// the person or job it names does not exist. The message says so to the user.
class cLoginRefusedException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("cLoginRefusedException"); }
};
