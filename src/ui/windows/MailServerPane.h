#pragma once

#include "db/cModelID.h"
#include "settings/gui/MailServerPage.h"
#include "ui/lists/IF_CC_ListboxHost.h"

#include <QHash>

#include <memory>

class CC_Listbox;
class QCheckBox;
class QLineEdit;
class cSMTPServer;
class cUnitOfWork;

// The mail-server page of the preferences window: the installation's SMTP servers in an inline
// table editor whose address cells are edited in place, and beside it the account of the selected
// server (user name, password, port, SSL). Every change goes into the page's unit of work, which
// the window's OK commits; nothing reaches the database before.
//
// The rows carry the servers' record ids; the server records (which hold the account and a new
// password until they are saved) are found by record id, so the rows may be in any order. The
// page fills the list, adds and removes servers and writes address edits through the records
// itself: a password typed for a server is saved encrypted with its record.
class MailServerPane : public MailServerPage, private IF_CC_ListboxHost
{
  Q_OBJECT

public:
  explicit MailServerPane(QWidget* parent = nullptr);
  ~MailServerPane() override;

  // Fills the list from vw_smtpmailservers and selects the first server.
  void InitLBMailServers() override;
  const std::shared_ptr<cUnitOfWork>& UOW() override;
  void FlushPendingEdits() override;

  // The server the account fields show; none while no row is selected.
  const std::shared_ptr<cSMTPServer>& CurrentServer() const { return mCurSMTPServer; }
  int ServerCount() const;
  // The server of the row; none for a row outside the list.
  std::shared_ptr<cSMTPServer> Server(int row) const;

  // The list's buttons (the action bar's + and −, or Insert and Delete in the list).
  void LB_Mailservers_AddButtonPressed();
  void LB_Mailservers_RemoveButtonPressed();

  CC_Listbox* LB_Mailservers = nullptr;
  QLineEdit* TF_SMTP_Benutzername = nullptr;
  QLineEdit* TF_SMTP_PWD = nullptr;
  QLineEdit* TF_SMTP_Port = nullptr;
  QCheckBox* CB_SSL = nullptr;

private:
  // --- the inline editor's host
  QStringList evGetHeaders(CC_Listbox&) override;
  QString evGetUserFriendlyTableName(CC_Listbox&) override;
  QString evGetSQLFriendlyTableName(CC_Listbox&) override;
  QStringList evGetSQLFriendlyFieldNames(CC_Listbox&) override;
  bool evHasAddButton(CC_Listbox&) override { return true; }
  bool evHasRemoveButton(CC_Listbox&) override { return true; }
  std::vector<int> evColumnNumbersWithInlineEditing(CC_Listbox&) override { return {0}; }
  std::shared_ptr<cUnitOfWork> evGetUnitOfWork(CC_Listbox&) override { return UOW(); }
  bool evAddButtonPressedSpecialCase(CC_Listbox&) override;
  bool evRemoveButtonPressedSpecialCase(CC_Listbox&) override;
  bool evCellLostFocus(CC_Listbox&, int row, int column) override;
  void evChange(CC_Listbox&) override;

  void TF_SMTP_Benutzername_LostFocus();
  void TF_SMTP_PWD_LostFocus();
  void TF_SMTP_Port_LostFocus();
  void CB_SSL_Action();

  void AppendRow(const std::shared_ptr<cSMTPServer>& server);
  void ShowServer(const std::shared_ptr<cSMTPServer>& server);
  // Files a changed stored server among the records to update; a new one is written whole by
  // its insert.
  void RegisterChange(const std::shared_ptr<cSMTPServer>& server);

  std::shared_ptr<cUnitOfWork> mUOW;
  std::shared_ptr<cSMTPServer> mCurSMTPServer;
  // The servers shown, by their record ids.
  QHash<cModelID, std::shared_ptr<cSMTPServer>> mServers;
  // Set while the program itself fills the list or the fields.
  bool mFilling = false;
};
