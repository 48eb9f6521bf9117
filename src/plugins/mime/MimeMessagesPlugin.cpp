/*
 * Starts GMime on construction, then passes building and parsing on to the functions of MimeBuild
 * and MimeParse.
 */
#include "MimeMessagesPlugin.h"

#include "MimeBuild.h"
#include "MimeParse.h"

#include <gmime/gmime.h>

MimeMessagesPlugin::MimeMessagesPlugin() { g_mime_init(); }

QByteArray MimeMessagesPlugin::Build(const MimeMessageParts& parts) { return MimeBuild::Message(parts); }

std::optional<ParsedMimeMessage> MimeMessagesPlugin::Parse(const QByteArray& rawSource)
{
  return MimeParse::Message(rawSource);
}
