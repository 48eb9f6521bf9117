#pragma once

#include "mail/cEMailFromExternalClient.h"

// A mail taken over from Outlook.
class cOutlookMessage : public cEMailFromExternalClient
{};
