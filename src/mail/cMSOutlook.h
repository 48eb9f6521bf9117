#pragma once

#include <memory>

class cEMailFromExternalClient;

// Access to Outlook: the mail selected in it.
class cMSOutlook
{
public:
  virtual ~cMSOutlook() = default;
  static std::shared_ptr<cMSOutlook> newInstance();
  // The selected mail, its plain body rendered from the HTML when it has none; none when Outlook
  // hands none over.
  virtual std::shared_ptr<cEMailFromExternalClient> getSelectedEMail();
};
