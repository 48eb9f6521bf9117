/*
 * Keeps one reference to the printing plugin; a load that throws leaves it unset, so the next call
 * tries again.
 */
#include "platform/gui/Printing.h"

#include "foundation/PluginLoader.h"

namespace Printing {

IF_Printing& Get()
{
  static IF_Printing& printing =
    PluginLoader::Get<IF_Printing>(QStringLiteral("print"), QStringLiteral("das Drucken und die Seiteneinrichtung"));
  return printing;
}

}  // namespace Printing
