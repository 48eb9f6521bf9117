#pragma once

#include "db/IF_NotificationReceivers.h"

#include <QPointer>

class cModel;
class cNotification;
class winMain;

// How a main window follows changes: records saved or deleted in this client (the window keeps
// its lists in step with committed changes), and changes of other clients that the server
// announces (the tree, the clippings list, the sent history).
class MainWindowChanges : public IF_MainWindowNotifications
{
public:
  explicit MainWindowChanges(winMain& window);

  // A committed delete removes the record's row from the shown page's list; any other committed
  // change of a record the CRM page lists loads the CRM list again while that page is shown.
  // Nothing escapes towards the sender.
  void HandleNotification(const cNotification& notification);
  // Whether changes of the record matter to the window now.
  bool IsAModelICareFor(const cModel& record) const;

  void HandleVerteilerNotification() override;
  void HandleClippingNotification() override;
  // An empty payload (after the connection was renewed) reloads the sent history once.
  void HandleContactsNotification(const QString& payload) override;

private:
  QPointer<winMain> mWindow;
};
