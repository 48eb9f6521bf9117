#pragma once

#include "platform/gui/IF_Printing.h"

namespace Printing {
// The plugin's printing, loaded on the first call; raises PluginLoader::PluginMissingException.
IF_Printing& Get();
}  // namespace Printing
