#pragma once

#include "foundation/IF_ZipArchives.h"

namespace ZipArchives {
// The plugin's archives, loaded on the first call; raises PluginLoader::PluginMissingException.
IF_ZipArchives& Get();
}  // namespace ZipArchives
