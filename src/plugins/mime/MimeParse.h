/*
 * Declares the parse of raw mail source; blank source gives nullopt.
 */
#pragma once

#include "foundation/IF_MimeMessages.h"

namespace MimeParse {
std::optional<ParsedMimeMessage> Message(const QByteArray& rawSource);
}
