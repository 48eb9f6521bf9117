#pragma once

#include "db/ConnectFailure.h"

#include <QDialog>

class DatabaseConnectionNotAvailableException;
class OKCancelControl;
class QLabel;
class QLineEdit;
class QProgressBar;

// The login dialog and the login loop that every run of the program begins with. The dialog asks
// for the server, its port, the database, the login name and the password; the four connection
// fields come back from the preferences at the next start, the password never does. On the
// demonstration server the demonstration login gets the demonstration password filled in (both
// settings of the installation).
//
// The start-up makes one dialog and calls getCurUser(); when no current user is installed
// afterwards (cCurUser::current()), the user cancelled and the program ends.
//
// OK connects while the dialog stays open: the fields and OK are switched off, a busy line shows
// what happens, and the dialog keeps painting, since the connection waits for the server in
// short slices and lets the event loop run between them (ConnectWait). Cancel (or Escape) then
// ends the attempt and gives the fields back; the connect time-out ends it with a message. The
// attempt stays on the GUI thread: the connection, the user and the messages that follow all
// belong there, and a worker would have to hand each of them over.
class winLogIn : public QDialog
{
  Q_OBJECT

public:
  static constexpr int kWidth = 774;
  static constexpr int kHeight = 199;

  // Preference keys of the four connection fields.
  static inline const QString kServerKey = QStringLiteral("server_ip");
  static inline const QString kPortKey = QStringLiteral("server_port");
  static inline const QString kDatabaseKey = QStringLiteral("server_dbName");
  static inline const QString kLoginNameKey = QStringLiteral("username");

  // Builds the dialog and fills its fields from the preferences.
  explicit winLogIn(QWidget* parent = nullptr);

  // The login loop: shows the dialog until the user is connected and known as a registered user
  // (then the user connection is open and the current user installed) or cancels; closes the
  // dialog at its end. Errors other than a refused connection or an unknown user pass on.
  void getCurUser();
  // One login with what the fields hold, the dialog staying open; true when the user is logged
  // in. A refusal or a time-out is told; a cancelled attempt is not.
  bool Attempt();
  // Whether an attempt is waiting for the server.
  bool isConnecting() const { return mConnecting; }
  // Makes and installs the current user for the login name; false, after telling the user, when
  // the login is no user of the program or may not use it.
  bool RegisterUser();

  // Set when the user cancels or the dialog is closed; never reset.
  bool mUserCancelled = false;

  // The decimal number a port text begins with, a fraction cut off; 0 when it begins with none.
  static int PortNumber(const QString& text);
  // What a refused connection is shown as: a German sentence for why it failed, then what libpq or
  // the server said, as the detail.
  static QString ConnectionFailureMessage(const QString& errorMessage, ConnectFailure why);

  QLineEdit* TF_ServerIP = nullptr;
  QLineEdit* TF_DB_Name = nullptr;
  QLineEdit* TF_ServerPort = nullptr;
  QLineEdit* TF_LoginName = nullptr;
  QLineEdit* TF_password = nullptr;
  QLabel* ST_VersionString = nullptr;
  QLabel* ST_Busy = nullptr;
  QProgressBar* PB_Busy = nullptr;
  OKCancelControl* OKCancelControl1 = nullptr;

public slots:
  void reject() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void TF_LoginName_TextChange();
  void TF_password_TextChange();
  void OKCancelControl1_OKAction();
  void DemonstrationCheck();
  void UpdateOKButton();
  void SetBusy(bool busy);
  QString ShownVersion() const;

  bool mConnecting = false;
  bool mAttemptCancelled = false;
};
