/*
 * Brings up the template window for a contact's sending: one found among the application's
 * top-level widgets is raised, otherwise the sending is fetched by id and shown. Both paths end by
 * handing the window the contact's partner.
 */
#include "mail/gui/ContactSendingPreview.h"

#include "mail/cEMailSending.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/cContact.h"

#include <QApplication>

namespace ContactSendingPreview {

namespace {

// The template window already open on the mailing, if any.
winEmailTemplate* openWindowOf(const cID& sending)
{
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<winEmailTemplate*>(widget);
    // A closing window counts as not open, so Open shows the sending anew instead of raising it.
    if (!window || window->IsClosing())
      continue;
    const auto shown = std::dynamic_pointer_cast<cEMailSending>(window->getModel(false));
    if (shown && shown->Id().getAsInteger() == sending.getAsInteger())
      return window;
  }
  return nullptr;
}

}  // namespace

void Open(const std::shared_ptr<cContact>& contact)
{
  const std::optional<cID> id = contact ? contact->EmailSendingsID() : std::nullopt;
  if (!id || !id->IsValid())
    return;
  // One window per mailing: the one open already comes to the front.
  winEmailTemplate* window = openWindowOf(*id);
  if (window) {
    window->show();
    window->raise();
    window->activateWindow();
  } else {
    const std::shared_ptr<cEMailSending> sending = cEMailSending::NewInstance(*id);
    if (!sending)
      return;
    sending->Show();
    window = dynamic_cast<winEmailTemplate*>(sending->getInputWindow(false));
  }
  // The cast gives null for any other kind of window. The contact is non-null here: a null one
  // yields no id and returned above.
  if (window)
    window->ShowRecipient(contact->ContactPartner());
}

}  // namespace ContactSendingPreview
