#pragma once

#include "foundation/IF_MimeMessages.h"

namespace MimeMessages {
// The plugin's messages, loaded on the first call; raises PluginLoader::PluginMissingException.
IF_MimeMessages& Get();
}  // namespace MimeMessages
