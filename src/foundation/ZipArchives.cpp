#include "foundation/ZipArchives.h"

#include "foundation/PluginLoader.h"

namespace ZipArchives {

IF_ZipArchives& Get()
{
  static IF_ZipArchives& archives = PluginLoader::Get<IF_ZipArchives>(
    QStringLiteral("zip"), QStringLiteral("das Lesen und Schreiben von ZIP-Archiven (Excel-Export, Updates)"));
  return archives;
}

}  // namespace ZipArchives
