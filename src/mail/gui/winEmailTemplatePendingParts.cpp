// Stand-ins for template-window functions that other work provides; replaced when it lands.
#include "mail/gui/winEmailTemplate.h"

bool winEmailTemplate::isUnsubscribeLandingPageStillMissing() { return false; }
