#pragma once

#include "foundation/RuntimeException.h"

// A picture a body shows from a local file cannot be sent: the user has been told already, so the
// caller gives up without a message of its own and the last-resort handler stays silent.
class InlineAttachmentNotFoundException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("InlineAttachmentNotFoundException"); }
};
