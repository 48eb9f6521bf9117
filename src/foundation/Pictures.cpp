/*
 * Binds the pictures plugin to a function static on first use; a load that throws is tried again
 * next time.
 */
#include "foundation/Pictures.h"

#include "foundation/PluginLoader.h"

namespace Pictures {

IF_Pictures& Get()
{
  static IF_Pictures& pictures =
    PluginLoader::Get<IF_Pictures>(QStringLiteral("pictures"), QStringLiteral("das Lesen von Bildern (Fotos)"));
  return pictures;
}

}  // namespace Pictures
