#pragma once

#include <memory>

class cContact;

// What "E-Mail anzeigen" does for one recipient's copy of a mass e-mail: the sending opens in the
// template window, and the preview shows the mail as that recipient got it.
namespace ContactSendingPreview {

// Nothing for a contact without a sending, or when the sending's window cannot open.
void Open(const std::shared_ptr<cContact>& contact);

}  // namespace ContactSendingPreview
