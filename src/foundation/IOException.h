#pragma once

#include "foundation/RuntimeException.h"

// A file could not be opened, read or written; the message names the file.
class IOException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("IOException"); }
};
