#include "MimeBuild.h"

namespace MimeBuild {

QByteArray Message(const MimeMessageParts&) { return {}; }

}  // namespace MimeBuild
