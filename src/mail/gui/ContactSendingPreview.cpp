#include "mail/gui/ContactSendingPreview.h"

#include "mail/cEMailSending.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/cContact.h"

namespace ContactSendingPreview {

void Open(const std::shared_ptr<cContact>& contact)
{
  const std::optional<cID> id = contact ? contact->EmailSendingsID() : std::nullopt;
  if (!id || !id->IsValid())
    return;
  const std::shared_ptr<cEMailSending> sending = cEMailSending::NewInstance(*id);
  if (!sending)
    return;
  sending->Show();
  if (auto* window = dynamic_cast<winEmailTemplate*>(sending->getInputWindow(false)))
    window->RenderWithcurContactPartner(contact->ContactPartner());
}

}  // namespace ContactSendingPreview
