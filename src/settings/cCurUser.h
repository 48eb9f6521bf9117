#pragma once

#include "db/IF_CurrentUser.h"
#include "db/cID.h"
#include "db/cModelID.h"
#include "model/contactpartners/IF_ContactPartner.h"
#include "settings/RightsCheck.h"
#include "settings/cPermissionValues.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class cContactPartner;
class cRecordSet;
class QWidget;

// The logged-in user: the login role of the user connection and its row in rvusers, which makes
// one person or one job the user and holds its rights and its own SMTP account. The login makes
// it and installs it as the program's current user (IF_CurrentUser), which the records, the unit
// of work and the windows ask before they create, change or delete. Its rights are those of its
// row, read at login and again whenever the row changes (the rights channel).
//
// As a contact partner (the sender of mails, the author of contact entries) it answers for its
// job or person record, which it loads when first asked; without that record it answers empty
// values and the null e-mail address.
class cCurUser : public IF_CurrentUser, public IF_ContactPartner
{
public:
  // Loads the user of the login role loginName, the role of the user connection's session (role
  // names are compared exactly, as the server compares them). cRecordNotFoundException when the
  // role has no users row; cLoginRefusedException when the row is switched off or names a person
  // or job that does not exist. Makes the user connection listen on the user's rights channel.
  explicit cCurUser(const QString& loginName);

  // The logged-in user; none before the login.
  static std::shared_ptr<cCurUser> current();

  // The users row of the session's role, when it is named loginName: jobs_id, personen_id and
  // the other columns as rvusers_<column>. cRecordNotFoundException when there is none.
  static std::shared_ptr<cRecordSet> getInitRecordSet(const QString& loginName);

  // --- who the user is
  const QString& LoginName() const { return mLoginName; }
  // The user's job, or its person when it is no job.
  const cModelID& ModelId() const { return mModelId; }
  cID ID() const { return mModelId.ID(); }
  // The id of the users row: the user's rights channel is "rvusers_id_" and this id.
  const cID& RVUserID() const { return mRVUserID; }
  // The user's person (a job user's person is the job's), asked from the server once.
  std::optional<cID> PersonID() override;
  std::optional<cModelID> UserModelID() override
  {
    return mModelId.looksValid() ? std::optional<cModelID>(mModelId) : std::nullopt;
  }
  // The display name of the user's job or person.
  QString Bezeichnung(bool singleLine) const override;
  QString Name() const { return Bezeichnung(false); }
  bool IsActive() const { return true; }

  // --- the user as a contact partner: its job or person record, loaded on first use; none when
  // the record cannot be loaded.
  std::shared_ptr<cContactPartner> getAsContactPartner();
  QString getFaxNummer() override;
  QString getAnredeAdresse() override;
  QString getPhone() override;
  std::shared_ptr<cEMailAddress> EMailAddress() override;
  std::shared_ptr<cAnschrift> getAnschriftPreferred() override;
  QString getAnredeBrief() override;
  std::shared_ptr<cHouseAddressVirtual> getHouseAddress() override;
  bool IsContactGesperrt() override;
  std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() override;
  // The user's record, whatever flag is given.
  cModelID ModelId(bool fetchIfInvalid) override;
  QString getCompanyName() override;
  QString getVorname() override;
  QString getNachname() override;
  QByteArray getPicture() override;
  std::shared_ptr<cContactSelection> getContactSelection() override;
  // The record's mobile number.
  QString getPhoneMobile() override;
  bool IsActive() override { return true; }
  QString Name() override { return Bezeichnung(false); }
  // The user's letter salutation is not changed through the current user.
  void SetBriefanrede(const QString&) override {}

  // --- the own SMTP account (also read by the sending thread)
  QString SMTPUsername() const;
  QString SMTPPassword() const;

  // --- the e-mail signature of the user's person
  QString getEmailSignature(const QString& name) const;
  void SetEmailSignature(const QString& html, const QString& name);

  // --- rights; with tell true a refusal is explained to the user
  cPermissionValues Permissions() const;
  bool MayCreateModel(IF_Model& record, bool tell) override;
  bool MayUpdateModel(IF_Model& record, bool tell) override;
  bool MayDeleteModel(IF_Model& record, bool tell) override;
  // True for a record that is still new or that the user's person created (the server's stamp
  // personen_create_id).
  bool isCreatedByCurrentUser(IF_Model& record);
  // Whether the user may do administrators' work: the server decides, by the administrator
  // right of the user's own login and of the login that administrator work runs on. A refusal is
  // told within parent.
  bool IsAdmin(QWidget* parent);
  // The administrator right of the user's login as the server told it at login and with the last
  // reload of the rights.
  bool IsAdministrator() override;

  // Takes the rights and the SMTP account from the current row of a users-table record set whose
  // columns carry the prefix (names without regard to letter case; a missing or NULL flag is
  // false).
  void InitPermissionvalues(cRecordSet& row, const QString& prefix);
  // Reads the user's row again and takes its rights and SMTP account anew.
  void ReloadPermissionvalues();

private:
  bool Check(RightsCheck::Action action, IF_Model& record, bool tell);

  QString mLoginName;
  cModelID mModelId;
  std::shared_ptr<cContactPartner> mInternalModel;
  bool mInternalModelLoaded = false;
  cID mRVUserID;
  QString mBezeichnung;
  std::optional<std::optional<cID>> mPersonID;

  mutable std::mutex mMutex;
  cPermissionValues mRights;
  bool mIsAdministrator = false;
  QString mSMTPUsername;
  QString mSMTPPassword;
};
