#pragma once

#include "foundation/IF_MimeMessages.h"

namespace MimeBuild {
QByteArray Message(const MimeMessageParts& parts);
}
