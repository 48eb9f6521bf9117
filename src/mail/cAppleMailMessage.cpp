/*
 * Takes the mail selected in Apple Mail as source text, parses it as MIME and fills a mail object
 * that keeps this text; empty or unparsable source gives null.
 */
#include "mail/cAppleMailMessage.h"

#include "foundation/MimeMessages.h"
#include "mail/AppleScripts.h"

std::shared_ptr<cEMailFromExternalClient> cAppleMailMessage::getSelectedEMail()
{
  const QString source = AppleScripts::AS_GetSelectedMailFromAppleMail({});
  if (source.isEmpty())
    return nullptr;
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(source.toUtf8());
  if (!parsed)
    return nullptr;
  auto mail = std::make_shared<cAppleMailMessage>();
  mail->sourceAsReportedByExternalClient = source;
  mail->FillFrom(*parsed);
  return mail;
}
