#include "mail/cMSOutlook.h"

#include "foundation/MimeMessages.h"
#include "mail/AppleScripts.h"
#include "mail/cMSOutlookMac.h"
#include "mail/cOutlookMessage.h"

std::shared_ptr<cMSOutlook> cMSOutlook::newInstance() { return std::make_shared<cMSOutlookMac>(); }

std::shared_ptr<cEMailFromExternalClient> cMSOutlook::getSelectedEMail()
{
  const QString source = AppleScripts::AS_GetSelectedMailFromOutlook({});
  if (source.isEmpty())
    return nullptr;
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(source.toUtf8());
  if (!parsed)
    return nullptr;
  auto mail = std::make_shared<cOutlookMessage>();
  // Kept for every program, so that the contact can store the mail as it came.
  mail->sourceAsReportedByExternalClient = source;
  mail->FillFrom(*parsed);
  if (mail->BodyPlainText.isEmpty())
    mail->BodyPlainText = cEMailFromExternalClient::HTMLToPlainText(mail->BodyHTML);
  return mail;
}
