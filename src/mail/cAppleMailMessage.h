#pragma once

#include "mail/cEMailFromExternalClient.h"

// A mail taken over from Apple Mail: its source is kept as the program handed it over.
class cAppleMailMessage : public cEMailFromExternalClient
{
public:
  // The mail selected in Apple Mail; none when it hands none over.
  static std::shared_ptr<cEMailFromExternalClient> getSelectedEMail();
};
