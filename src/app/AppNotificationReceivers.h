#pragma once

#include "db/IF_NotificationReceivers.h"

// What the application refreshes when the server announces a change of another client. Until the
// main windows exist, that is the logged-in user's rights.
class AppNotificationReceivers : public IF_NotificationReceivers
{
public:
  // The open main windows.
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override;
  // The company-types window the application holds (wincompanytypes::Held).
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool create) override;
  void ReloadPermissionvalues() override;
  // Each open company window's unit tree.
  void ReloadCompanyUnitTrees() override;
};
