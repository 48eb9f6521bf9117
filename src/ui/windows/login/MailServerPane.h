#pragma once

#include "model/IF_DetailWindow.h"
#include "settings/gui/MailServerPage.h"
#include "ui/lists/IF_CC_ListboxHost.h"

#include <memory>

class CC_Listbox;
class cModelEditField;
class cModelcheckbox;
class cSMTPServer;
class cUnitOfWork;

// The mail-server page of the preferences window: the installation's SMTP servers in the program's
// list, whose address cells are edited in place, and beside it the account of the selected server
// (user name, password, port, SSL) in bound controls. Every change goes into the page's unit of
// work, which the window's OK commits; nothing reaches the database before.
//
// Each row carries its server's record id, so the rows may be sorted in any order. The account
// controls are bound to the selected server: the page stands as their record window, answering
// that server and its unit of work, and each keystroke or click is written into the record at once.
class MailServerPane : public MailServerPage, public IF_DetailWindow, private IF_CC_ListboxHost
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
  // The server of the row (-2: the selected one); none for a row outside the list.
  std::shared_ptr<cSMTPServer> Server(int row) const;

  // The list's buttons (the action bar's + and −, or Insert and Delete in the list).
  void LB_Mailservers_AddButtonPressed();
  void LB_Mailservers_RemoveButtonPressed();

  CC_Listbox* LB_Mailservers = nullptr;
  cModelEditField* TF_SMTP_Benutzername = nullptr;
  cModelEditField* TF_SMTP_PWD = nullptr;
  cModelEditField* TF_SMTP_Port = nullptr;
  cModelcheckbox* CB_SSL = nullptr;

  // --- the bound controls' record window
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return true; }
  bool IsClosing() const override { return false; }
  void InitModelData(const std::shared_ptr<cModel>& record) override;
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
  void ShowWindow(bool) override {}
  std::shared_ptr<cModel> getModel(bool) override;
  std::shared_ptr<cUnitOfWork> UnitOfWork() override { return UOW(); }

private:
  // --- the list's host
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

  void AppendRow(const std::shared_ptr<cSMTPServer>& server);
  // Shows the server in the account controls (none: empty and disabled).
  void ShowServer(const std::shared_ptr<cSMTPServer>& server);

  std::shared_ptr<cUnitOfWork> mUOW;
  std::shared_ptr<cSMTPServer> mCurSMTPServer;
  // The servers shown, which hold their edits until OK; found by the record id of a row.
  std::vector<std::shared_ptr<cSMTPServer>> mServers;
};
