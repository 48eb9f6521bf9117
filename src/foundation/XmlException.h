#pragma once

#include "foundation/RuntimeException.h"

// A text that should be XML is not well-formed; the message says where.
class XmlException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("XmlException"); }
};
