#pragma once

#include "foundation/RuntimeException.h"

// A record refuses a value it was asked to store (a malformed e-mail address, say). The message
// says why in German, naming the value, and is all the user needs: handlers show it as it is,
// with no error report.
class cInputRefusedException : public RuntimeException
{
public:
  explicit cInputRefusedException(const QString& message) : RuntimeException(message) {}
  QString kind() const override { return QStringLiteral("cInputRefusedException"); }
};
