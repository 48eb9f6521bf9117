#include "mail/gui/winEmailTemplate.h"

bool winEmailTemplate::checkForUnsubscribers(bool showMessage)
{
  Q_UNUSED(showMessage);
  return true;
}
