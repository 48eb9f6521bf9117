#pragma once

#include "foundation/IF_MimeMessages.h"

namespace MimeBuild {
QByteArray Message(const MimeMessageParts& parts);
// The domain of the message id: the sender address's, in its ASCII form.
QByteArray messageIdDomain(const QString& senderAddress);
}  // namespace MimeBuild
