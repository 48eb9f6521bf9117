#include "MimeParse.h"

namespace MimeParse {

std::optional<ParsedMimeMessage> Message(const QByteArray&) { return std::nullopt; }

}  // namespace MimeParse
