/*
 * Resolves the mime plugin once and keeps the reference; if loading throws, the next call tries
 * again.
 */
#include "foundation/MimeMessages.h"

#include "foundation/PluginLoader.h"

namespace MimeMessages {

IF_MimeMessages& Get()
{
  static IF_MimeMessages& messages =
    PluginLoader::Get<IF_MimeMessages>(QStringLiteral("mime"), QStringLiteral("das Erstellen und Lesen von E-Mails"));
  return messages;
}

}  // namespace MimeMessages
