#pragma once

#include "model/cModel.h"

#include <QString>

#include <memory>
#include <vector>

class cRecordSet;

// One SMTP server of the installation, a row of smtpmailservers: address, account (user name,
// password), port and SSL. Its designation is its address. Loading, saving and deleting through a
// unit of work, the user's rights and the model cache are the record base's.
//
// The password stays on the server: a loaded server only knows whether one is stored. It is
// written when the program sets one, encrypted with the installation's key (SmtpPasswordCipher,
// which the database never sees), and read (for sending) through FetchPassword, which the server
// answers only for an active user. Neither this class nor its callers log or show it; its bound
// property "mPassword" reads as empty text.
class cSMTPServer : public cModel
{
public:
  static inline const QString kTableName = QStringLiteral("smtpmailservers");
  static constexpr int kDefaultPort = 25;

  // A new, unsaved server: empty texts, port 25, no SSL, with an id drawn from the database.
  // Asks the create right (cUserPermissionViolationException when refused; the user was told).
  static std::shared_ptr<cSMTPServer> NewServer();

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
  // Replaces the stored password at the next save. An empty text keeps the stored one (an empty
  // password field means "unchanged").
  void setPassword(const QString& password);
  // The password to send with: the one set since loading, else the server's answer for this
  // login (empty when it has none or the login may not send).
  QString FetchPassword();

  // After a save: a password written is the stored one now.
  void RowWritten() override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_smtpmailservers"); }
  QString evGetIDFieldNameInDetailView() const override { return QStringLiteral("id"); }
  // The columns by their plain names; the prefix is not used.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  QString evBezeichnung(bool singleLine) const override;
  std::vector<cField> evGetDBFields() const override;
  void evInitDefaultValues() override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Mailserver"); }
  QString evGetSingularForm() const override { return QStringLiteral("Mailserver"); }
  int evGetGender() const override { return 1; }

private:
  QString mAddress;
  QString mUserName;
  int mPort = kDefaultPort;
  bool mUseSSL = false;
  bool mHasStoredPassword = false;
  // Set by the program since loading; only then is the column written.
  bool mPasswordChanged = false;
  QString mNewPassword;
};
