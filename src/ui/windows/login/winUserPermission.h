#pragma once

#include "db/cModelID.h"
#include "settings/cRVUser.h"

#include <QDialog>

#include <array>

#include <memory>
#include <optional>

class OKCancelControl;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class cUnitOfWork;

// The user rights dialog of one person or job: whether it is a user of the program, what it may
// create, change and delete among the core records and among the distribution lists (each change
// and delete right optionally narrowed to the records the user created), and its own login at the
// mail server. OK makes or removes the user and stores the rights at once, on an administrator
// connection; the server refuses whoever is no administrator. Cancel changes nothing.
class winUserPermission : public QDialog
{
  Q_OBJECT

public:
  static constexpr int kWidth = 604;

  // Builds the dialog for the person or job and fills it from its users row. Errors while reading
  // pass on to the caller; the dialog is then not shown.
  explicit winUserPermission(const cModelID& record, QWidget* parent = nullptr);
  ~winUserPermission() override;

  // The main window's user-rights command: refuses a missing record, one that is no person or
  // job, and a login without the administrator right, each with its message; otherwise shows the
  // dialog modally. True when OK saved.
  static bool HandleUserPermissionHandleRequest(const std::optional<cModelID>& record, QWidget* parent);

  // None before any OK and after Cancel, else the (empty) unit of work of the last OK: OK writes
  // everything itself.
  std::shared_ptr<cUnitOfWork> getUnitOfWork() const { return mUnitOfWork; }

  // The user state (true): rights, mail-server fields and "Alle Rechte" enabled; the non-user
  // state disables them and keeps their values.
  void EnableControls(bool enabled);

  QCheckBox* cb_IsRVUser = nullptr;
  QLineEdit* TF_MailserverUserName = nullptr;
  QLineEdit* TF_MailserverPassword = nullptr;
  QCheckBox* cb_MayCreateCoreRecords = nullptr;
  QCheckBox* cb_MayUpdateCoreRecords = nullptr;
  QCheckBox* cb_MayUpdateCoreRecordsOwnOnly = nullptr;
  QCheckBox* cb_MayDeleteCoreRecords = nullptr;
  QCheckBox* cb_MayDeleteCoreRecordsOwnOnly = nullptr;
  QCheckBox* cb_MayCreateVerteiler = nullptr;
  QCheckBox* cb_MayUpdateVerteiler = nullptr;
  QCheckBox* cb_MayUpdateVerteilerOwnOnly = nullptr;
  QCheckBox* cb_MayDeleteVerteiler = nullptr;
  QCheckBox* cb_MayDeleteVerteilerOwnOnly = nullptr;
  QPushButton* PB_AllPermissions = nullptr;
  OKCancelControl* OKCancelControl1 = nullptr;

public slots:
  // Escape and every other way to leave without OK.
  void reject() override;

private:
  void BuildControls();
  QGroupBox* BuildRightsGroup(const QString& caption, QCheckBox*& create, QCheckBox*& update, QCheckBox*& updateOwnOnly,
                              QCheckBox*& remove, QCheckBox*& removeOwnOnly, const QString& updateHelp);
  void Fill();
  // Ties an own-only box to its main box: cleared and disabled with it, enabled when it is ticked.
  void TieOwnOnlyBox(QCheckBox* main, QCheckBox* ownOnly);
  void PB_AllPermissions_Action();
  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  cPermissionValues CheckedRights() const;
  // The check box of each right, in the order of cPermissionValues::Columns().
  std::array<QCheckBox*, 10> RightBoxes() const;

  cModelID mUsersJobOrPersonID;
  cRVUser mLoaded;
  std::shared_ptr<cUnitOfWork> mUnitOfWork;
};
