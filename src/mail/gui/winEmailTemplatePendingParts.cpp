// Stand-ins for template-window functions that other work provides; replaced when it lands.
#include "mail/gui/winEmailTemplate.h"

bool winEmailTemplate::checkForUnsubscribers(bool) { return true; }

bool winEmailTemplate::isUnsubscribeLandingPageStillMissing() { return false; }

bool winEmailTemplate::SendViaEMailClient(bool) { return false; }
