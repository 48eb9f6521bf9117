#include "app/AppNotificationReceivers.h"

#include "foundation/RuntimeException.h"
#include "settings/cCurUser.h"
#include "ui/windows/company/CompanyUnitTree.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/pickers/wincompanytypes.h"

#include <QApplication>
#include <QPointer>
#include <QtGlobal>

void AppNotificationReceivers::ReloadPermissionvalues()
{
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  if (!user)
    return;
  try {
    user->ReloadPermissionvalues();
  } catch (const RuntimeException& e) {
    // The row is gone: the user was removed, and the server ends its sessions. The rights in hand
    // stay until then; the server refuses what they would allow.
    qWarning("reloading the rights failed: %s", e.what());
  }
}

IF_CompanyTypesWindowNotifications* AppNotificationReceivers::getWinCompanyTypes(bool create)
{
  return wincompanytypes::Held(create);
}

std::vector<IF_MainWindowNotifications*> AppNotificationReceivers::getNewwinMains()
{
  std::vector<IF_MainWindowNotifications*> windows;
  for (winMain* window : winMain::Instances())
    windows.push_back(window);
  return windows;
}

void AppNotificationReceivers::ReloadCompanyUnitTrees()
{
  std::vector<QPointer<winCompany>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* company = qobject_cast<winCompany*>(window))
      windows.emplace_back(company);
  for (const QPointer<winCompany>& window : windows)
    if (window && window->UnitTree())
      window->UnitTree()->RefreshFromServer();
}
