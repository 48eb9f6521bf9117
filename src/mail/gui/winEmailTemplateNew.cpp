// A new mailing from the main window: a new template in a new window, with its recipients.
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"

winEmailTemplate* winEmailTemplate::OpenNew(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  winEmailTemplate* window = winDetail::Make<winEmailTemplate>(recipients);
  // Without a mail server the window has closed itself already.
  if (window->mWithoutServer)
    return nullptr;
  window->InitModelData(cEmailTemplate::New());
  window->ShowWindow(false);
  return window;
}
