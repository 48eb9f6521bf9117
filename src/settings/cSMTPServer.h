#pragma once

#include "db/IF_Model.h"
#include "db/cModelID.h"

#include <QString>

#include <memory>
#include <vector>

class cRecordSet;

// One SMTP server of the installation, a row of smtpmailservers: address, account (user name,
// password), port and SSL. Its designation is its address.
//
// The password stays on the server: a loaded server only knows whether one is stored. It is
// written when the program sets one, encrypted with the installation's key (SmtpPasswordCipher,
// which the database never sees), and read (for sending) through FetchPassword, which the server
// answers only for an active user. Neither this class nor its callers log or show it.
class cSMTPServer : public IF_Model
{
public:
  static inline const QString kTableName = QStringLiteral("smtpmailservers");
  static constexpr int kDefaultPort = 25;

  // A new, unsaved server: empty texts, port 25, no SSL, with an id drawn from the database.
  static std::shared_ptr<cSMTPServer> NewServer();
  // The server of the record set's current row (columns of vw_smtpmailservers, each name
  // preceded by the prefix).
  cSMTPServer(cRecordSet& rs, const QString& prefix = QString());

  // Every server, in the order of vw_smtpmailservers.
  static std::vector<std::shared_ptr<cSMTPServer>> LoadAll();
  // The servers for sending: with useCache the list read before (when there is one), else read
  // anew and kept.
  static std::vector<std::shared_ptr<cSMTPServer>> SMTPServers(bool useCache);
  // Forgets the kept list (logout, tests).
  static void ForgetCachedServers();

  const QString& Address() const { return mAddress; }
  void setAddress(const QString& address) { mAddress = address; }
  const QString& UserName() const { return mUserName; }
  void setUserName(const QString& name) { mUserName = name; }
  int Port() const { return mPort; }
  void setPort(int port) { mPort = port; }
  bool UseSSL() const { return mUseSSL; }
  void setUseSSL(bool on) { mUseSSL = on; }

  // True when the server stores a password or one was set since loading.
  bool HasPassword() const;
  // Replaces the stored password at the next save; an empty text removes it.
  void setPassword(const QString& password);
  // Whether the password was set to this text since loading.
  bool IsNewPassword(const QString& password) const { return mPasswordChanged && mNewPassword == password; }
  // The password to send with: the one set since loading, else the server's answer for this
  // login (empty when it has none or the login may not send).
  QString FetchPassword();

  // IF_Model
  std::vector<cField> getDBFields() const override;
  QString TableName() const override { return kTableName; }
  cModelID ModelId(bool fetchIfInvalid) override;
  bool IsNew() const override { return mIsNew; }
  void SetClean() override;
  QString Bezeichnung(bool singleLine) const override;
  // The client holds no rights table for this yet; the server's privileges decide.
  bool PermissionToDeleteGranted(bool) override { return true; }

private:
  explicit cSMTPServer(const cModelID& id);

  cModelID mModelID;
  bool mIsNew = false;
  QString mAddress;
  QString mUserName;
  int mPort = kDefaultPort;
  bool mUseSSL = false;
  bool mHasStoredPassword = false;
  // Set by the program since loading; only then is the column written.
  bool mPasswordChanged = false;
  QString mNewPassword;
};
