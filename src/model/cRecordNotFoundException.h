#pragma once

#include "foundation/RuntimeException.h"

// A record to load has no row (another client deleted it, or the id was never stored). The
// factories turn it into "no record".
class cRecordNotFoundException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("cRecordNotFoundException"); }
};
