#pragma once

#include "foundation/RuntimeException.h"

// Ends an action the user has no right to; whoever refused has already told the user why, so
// handlers swallow it without a further message.
class cUserPermissionViolationException : public RuntimeException
{
public:
  cUserPermissionViolationException() = default;
  QString kind() const override { return QStringLiteral("cUserPermissionViolationException"); }
};
