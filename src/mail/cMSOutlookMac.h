#pragma once

#include "mail/cMSOutlook.h"

// The form of Outlook access this program builds; it adds nothing to the common one.
class cMSOutlookMac : public cMSOutlook
{};
