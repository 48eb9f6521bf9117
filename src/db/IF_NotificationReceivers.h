#pragma once

#include <QString>

#include <vector>

// The parts of the program that refresh when another client changes something. The
// application installs its receivers at start-up (cClientNotificationHandler::SetReceivers);
// without them a notification from the server changes nothing. After a lost connection has been
// renewed every receiver of a channel the client listened on is called once, since changes may
// have been missed.

// A main window: its tree of lists, departments and company types, its clippings list and its
// sent-history list.
class IF_MainWindowNotifications
{
public:
  virtual ~IF_MainWindowNotifications() = default;
  virtual void HandleVerteilerNotification() = 0;
  virtual void HandleClippingNotification() = 0;
  // The payload is the id of the changed contact, in decimal digits; empty after the connection
  // was renewed, when any contact may have changed unseen.
  virtual void HandleContactsNotification(const QString& payload) = 0;
  // Another client changed persons, jobs, companies, units or the members of a list: the CRM
  // list shows them again. Not called for this client's own commits, which reload it already.
  virtual void HandleRecordsNotification() = 0;
};

// The company-types window.
class IF_CompanyTypesWindowNotifications
{
public:
  virtual ~IF_CompanyTypesWindowNotifications() = default;
  virtual bool IsVisible() const = 0;
  virtual void ReloadFromDB() = 0;
};

class IF_NotificationReceivers
{
public:
  virtual ~IF_NotificationReceivers() = default;
  // The open main windows, in the application's order; possibly none.
  virtual std::vector<IF_MainWindowNotifications*> getNewwinMains() = 0;
  // The company-types window; with create false none when it does not exist.
  virtual IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool create) = 0;
  // The logged-in user reads its rights again; nothing before the login.
  virtual void ReloadPermissionvalues() = 0;
  // Another client changed company units: the open company windows show their trees again.
  virtual void ReloadCompanyUnitTrees() {}
};
