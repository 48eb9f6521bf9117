#pragma once

#include "foundation/IF_Pictures.h"

namespace Pictures {
// The plugin's pictures, loaded on the first call; raises PluginLoader::PluginMissingException.
IF_Pictures& Get();
}  // namespace Pictures
