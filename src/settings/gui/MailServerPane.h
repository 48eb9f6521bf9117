#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class cSMTPServer;
class cUnitOfWork;

// The mail-server page of the preferences window: the installation's SMTP servers in a list
// whose address cells are edited in place, and beside it the account of the selected server
// (user name, password, port, SSL). Every change goes into the page's unit of work, which the
// window's OK commits; nothing reaches the database before.
class MailServerPane : public QWidget
{
  Q_OBJECT

public:
  explicit MailServerPane(QWidget* parent = nullptr);
  ~MailServerPane() override;

  // Fills the list from vw_smtpmailservers and selects the first server.
  void InitLBMailServers();
  // The page's unit of work, made on first use and kept for the page's life.
  const std::shared_ptr<cUnitOfWork>& UOW();
  // Hands what is still typed in a field or cell to its server (before a commit).
  void FlushPendingEdits();

  // The server the account fields show; none while no row is selected.
  const std::shared_ptr<cSMTPServer>& CurrentServer() const { return mCurSMTPServer; }
  int ServerCount() const { return int(mServers.size()); }
  const std::shared_ptr<cSMTPServer>& Server(int row) const { return mServers.at(size_t(row)); }

  // The list's buttons.
  void LB_Mailservers_AddButtonPressed();
  void LB_Mailservers_RemoveButtonPressed();

  QTableWidget* LB_Mailservers = nullptr;
  QPushButton* BB_Add = nullptr;
  QPushButton* BB_Remove = nullptr;
  QLineEdit* TF_SMTP_Benutzername = nullptr;
  QLineEdit* TF_SMTP_PWD = nullptr;
  QLineEdit* TF_SMTP_Port = nullptr;
  QCheckBox* CB_SSL = nullptr;

private:
  void LB_Mailservers_evChange();
  void LB_Mailservers_CellEdited(int row);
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
  // One server per list row, in row order.
  std::vector<std::shared_ptr<cSMTPServer>> mServers;
  // Set while the program itself fills the list or the fields.
  bool mFilling = false;
};
