#pragma once

#include "model/cModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IF_ContactPartner;
class IF_winProgress;
class cEMailAttachment;

// One mail template (table emailtemplates, read through vw_emailtemplates_detail): the sender as
// "Name <address>", the subject (which is its name), the body as plain text and as HTML, link
// data kept as it is, two bodies of older formats that are only read, and its attachments, which
// it keeps in memory in the order they were registered. A new template starts with the logged-in
// user as sender and an HTML body of the letter salutation, room for the text, the unsubscribe link
// of the installation's customer and the user's signature "default".
class cEmailTemplate : public cModel
{
public:
  using AttachmentPtr = std::shared_ptr<cEMailAttachment>;

  static const QString& kTableName();

  // A new template (create right asked, cUserPermissionViolationException) with its defaults.
  static std::shared_ptr<cEmailTemplate> New();
  // The same with the partner as sender.
  static std::shared_ptr<cEmailTemplate> New(IF_ContactPartner& sender);
  // The stored template with its attachments; cRecordNotFoundException when there is none.
  static std::shared_ptr<cEmailTemplate> NewInstance(const cID& id);

  // The installation customer's name, for the unsubscribe link; the application installs its own.
  static void setCustomerNameSource(std::function<QString()> source);
  // The installation's own customer, as the source names it; empty without one.
  static QString CustomerName();

  // --- data
  QString Subject() const { return mSubject; }
  void setSubject(const QString& subject) { mSubject = subject; }
  QString SenderAdresse() const { return mSenderAdresse; }
  void setSenderAdresse(const QString& sender) { mSenderAdresse = sender; }
  QString Body() const { return mmBody; }
  // Also makes the HTML body: the text with character entities, each line ending a "<p>".
  void setBody(const QString& body);
  QString BodyAsHTML() const { return mBodyAsHTML; }
  void setBodyAsHTML(const QString& html) { mBodyAsHTML = html; }
  QString BodyAsRTF() const { return mBodyAsRTF; }
  QString BodyAsXML() const { return mBodyAsXML; }
  QString Linkdata() const { return mLinkdata; }
  void setLinkdata(const QString& data) { mLinkdata = data; }
  QString Source() const { return mSource; }
  void setSource(const QString& source) { mSource = source; }

  // --- attachments
  void RegisterAttachment(const AttachmentPtr& attachment);
  AttachmentPtr getAttachmentForModelId(const cModelID& id);
  void UnregisterEMailAttachment(const cModelID& id);
  int getIndexForModelId(const cModelID& id);
  bool HasAttachments() const { return !mAttachments.empty(); }
  // The registry itself: what is added to or taken from it changes the template's attachments.
  std::vector<AttachmentPtr>& Attachments() { return mAttachments; }
  // The bytes of every attachment's file, measured anew; an attachment without a file counts 0.
  double AttachmentsSizedAccumulatedinBytes();
  bool HasInlinePictures() const { return !ImageAttachments().empty(); }
  // The inline attachments in registry order, in a new array.
  std::vector<AttachmentPtr> ImageAttachments() const;

  // --- progress window of a send
  void setWinSendProgress(IF_winProgress* progress) { mWinSendProgress = progress; }
  void UpdateWinProgress();
  void CloseWinProgress();

  // The placeholders offered for insertion into the body, in a new list.
  static QStringList getSupportedFieldNames();

  // The unsubscribe link of a new template's body for the page and the customer's name.
  static QString UnsubscribeLink(const QString& pageAddress, const QString& customerName);

protected:
  std::optional<cTable> evGetTable() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_emailtemplates_detail"); }
  const cModelProperties& evGetProperties() const override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  void evInitDefaultValues() override;
  QString evBezeichnung(bool singleLine) const override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("E-Mail Vorlage"); }
  int evGetGender() const override { return 2; }

private:
  QString mmBody;
  QString mSubject;
  QString mSenderAdresse;
  std::vector<AttachmentPtr> mAttachments;
  IF_winProgress* mWinSendProgress = nullptr;
  QString mBodyAsHTML;
  QString mSource;
  QString mBodyAsRTF;
  QString mLinkdata;
  QString mBodyAsXML;
};
