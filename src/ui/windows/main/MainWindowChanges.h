#pragma once

#include <QPointer>

class cModel;
class cNotification;
class IF_MainWindowHost;
class QWidget;

// How a main window follows records saved or deleted in this client: it keeps its lists in step
// with committed changes. Changes of other clients arrive through the server's notifications.
class MainWindowChanges
{
public:
  explicit MainWindowChanges(IF_MainWindowHost& host);

  // A committed delete removes the record's row from the shown page's list; any other committed
  // change of a record the CRM page lists loads the CRM list again while that page is shown.
  // Nothing escapes towards the sender.
  void HandleNotification(const cNotification& notification);
  // Whether changes of the record matter to the window now.
  bool IsAModelICareFor(const cModel& record) const;

private:
  // The sent-history rows of a saved mailing, or of the mailings of a saved template, read anew;
  // a new mailing loads the list again.
  void RefreshSentHistoryRows(cModel& record, bool inserted);

  IF_MainWindowHost& mHost;
  // Gone with the window: nothing is asked of the host after that.
  QPointer<QWidget> mWindow;
};
