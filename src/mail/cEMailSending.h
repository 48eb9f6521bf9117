#pragma once

#include "model/cModel.h"
#include "model/contacts/IF_EMailSending.h"

#include <QDateTime>

#include <memory>
#include <optional>

class cContact;
class cContactSelection;

// One mass e-mail sending of one template ("E-Mailversandaktion", table emailsendings, read
// through vw_emailsendings_detail): the template that is sent, the client company it is sent for,
// whether opens are tracked and when it was last sent. Its recipients are its delivery records,
// contacts of type 6 naming it in emailsendings_id; one without a sent time is still queued.
//
// The template is held as a record of table emailtemplates; while no record class is registered
// for that table the sending keeps the template's id and subject only. Its detail window is the
// template window, which the application's window factory makes (cModel::Show).
class cEMailSending : public cModel, public IF_EMailSending
{
public:
  static const QString& kTableName();

  // A new sending of the template (a record of emailtemplates): asks the create right
  // (cUserPermissionViolationException), draws its id at once so that its delivery records can
  // name it before its row is written.
  static std::shared_ptr<cEMailSending> New(const std::shared_ptr<cModel>& emailTemplate);
  // The stored sending; cRecordNotFoundException when there is none.
  static std::shared_ptr<cEMailSending> NewInstance(const cID& id);

  // The template record, loaded by its id when first asked for; none while no class makes
  // template records.
  std::shared_ptr<cModel> EmailTemplate();
  std::optional<cID> EmailTemplateID() const { return mEmailTemplateId; }
  std::optional<cID> CustomersID() const;
  void setCustomersID(const std::optional<cID>& customer);
  bool IsTracked() const { return mTracked; }
  void setTracked(bool tracked) { mTracked = tracked; }
  std::optional<QDateTime> SentOnAt() const { return mSentOnAt; }
  void setSentOnAt(const std::optional<QDateTime>& when) { mSentOnAt = when; }
  // Not stored: the current send goes only to recipients who have not received the mailing yet.
  bool SkipAlreadySentOnes() const { return mSkipAlreadySentOnes; }
  void setSkipAlreadySentOnes(bool skip) { mSkipAlreadySentOnes = skip; }

  // The delivery records. With useLoaded and records loaded before: a new selection of the
  // loaded ones (only the unsent with onlyUnsent); the loaded ones stay. Otherwise read anew
  // (only the unsent with onlyUnsent) and kept as the loaded ones.
  std::shared_ptr<cContactSelection> getContacts(bool onlyUnsent, bool useLoaded);
  // Takes a delivery record out of the loaded ones; the database is not touched.
  void removeContact(const std::shared_ptr<cContact>& contact);

  // --- IF_EMailSending
  cModelID EMailSendingModelID() override { return ModelId(true); }
  std::optional<cID> EMailSendingCustomersID() const override { return CustomersID(); }
  QString EMailSendingBezeichnung(bool singleLine) const override { return Bezeichnung(singleLine); }

protected:
  std::optional<cTable> evGetTable() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_emailsendings_detail"); }
  const cModelProperties& evGetProperties() const override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  QString evBezeichnung(bool singleLine) const override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("E-Mailversandaktion"); }
  int evGetGender() const override { return 2; }

private:
  std::optional<cID> mEmailTemplateId;
  std::shared_ptr<cModel> mEmailTemplate;
  // The template's subject as the detail row carries it.
  QString mEmailTemplateSubject;
  std::optional<cID> mCustomers_id;
  std::shared_ptr<cContactSelection> mContacts;
  bool mTracked = false;
  std::optional<QDateTime> mSentOnAt;
  bool mSkipAlreadySentOnes = false;
};
