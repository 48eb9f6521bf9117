#include "mail/cEmailTemplate.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/IF_winProgress.h"
#include "foundation/StringExtensions.h"
#include "mail/cEMailAttachment.h"
#include "model/MemberProperties.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/contactpartners/IF_ContactPartner.h"
#include "model/contactpartners/TemplatePlaceholders.h"
#include "settings/EmailSignature.h"
#include "settings/UnsubscribePage.h"
#include "settings/cCurUser.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const cModelRegistration<cEmailTemplate> registration(cEmailTemplate::kTableName(), ModelMadeBy::IDAndRow);

std::function<QString()>& customerNameSource()
{
  static std::function<QString()> source;
  return source;
}

QString senderOf(IF_ContactPartner& partner)
{
  const std::shared_ptr<cEMailAddress> address = partner.EMailAddress();
  return partner.Bezeichnung(false) + QStringLiteral(" <") + (address ? address->stringValue(false) : QString()) +
         QStringLiteral(">");
}

bool sameModelId(cEMailAttachment& attachment, const cModelID& id)
{
  return attachment.ModelId(true).stringValue() == id.stringValue();
}
}  // namespace

const QString& cEmailTemplate::kTableName()
{
  static const QString name = QStringLiteral("emailtemplates");
  return name;
}

QString cEmailTemplate::CustomerName() { return customerNameSource() ? customerNameSource()() : QString(); }

void cEmailTemplate::setCustomerNameSource(std::function<QString()> source)
{
  customerNameSource() = std::move(source);
}

std::optional<cTable> cEmailTemplate::evGetTable() const { return cTable(QStringLiteral("Emailtemplates")); }

std::shared_ptr<cEmailTemplate> cEmailTemplate::New() { return cModel::CreateNew<cEmailTemplate>(); }

std::shared_ptr<cEmailTemplate> cEmailTemplate::New(IF_ContactPartner& sender)
{
  std::shared_ptr<cEmailTemplate> emailTemplate = New();
  emailTemplate->mSenderAdresse = senderOf(sender);
  return emailTemplate;
}

std::shared_ptr<cEmailTemplate> cEmailTemplate::NewInstance(const cID& id) { return cModel::Load<cEmailTemplate>(id); }

const cModelProperties& cEmailTemplate::evGetProperties() const
{
  using namespace MemberProperties;
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddMemberProperty<cEmailTemplate>(p, QStringLiteral("mSubject"), &cEmailTemplate::mSubject);
    AddMemberProperty<cEmailTemplate>(p, QStringLiteral("mSenderAdresse"), &cEmailTemplate::mSenderAdresse);
    AddAccessorProperty<cEmailTemplate, QString>(
      p, QStringLiteral("mBody"), [](cEmailTemplate& t) { return t.mmBody; },
      [](cEmailTemplate& t, const QString& body) { t.setBody(body); });
    AddMemberProperty<cEmailTemplate>(p, QStringLiteral("mBodyAsHTML"), &cEmailTemplate::mBodyAsHTML);
    return p;
  }();
  return properties;
}

QString cEmailTemplate::evBezeichnung(bool /*singleLine*/) const { return mSubject; }

void cEmailTemplate::setBody(const QString& body)
{
  mmBody = body;
  QString html = StringExtensions::EncodingToHTML(body);
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<p>"));
  html.replace(QLatin1Char('\n'), QStringLiteral("<p>"));
  mBodyAsHTML = html;
}

QString cEmailTemplate::UnsubscribeLink(const QString& pageAddress, const QString& customerName)
{
  // The value parts are percent-encoded and the whole address HTML-escaped in a quoted attribute,
  // so that neither a "+" of the Base64 nor an "&" or a quote of the address breaks the link. The
  // three placeholders stay in their escaped form, which the rendering and the send fill in.
  const QString customer =
    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(customerName.toUtf8().toBase64())));
  QString address = pageAddress;
  address.remove(QLatin1Char('\r'));
  address.remove(QLatin1Char('\n'));
  const QString href = StringExtensions::EncodingToHTML(address + QStringLiteral("?rvcustomer=") + customer) +
                       QStringLiteral(
                         "&amp;e=&lt;E-MailadresseB64&gt;&amp;c_id=&lt;companies_id&gt;"
                         "&amp;cn=&lt;companiesname&gt;");
  return QStringLiteral("<a href=\"") + href + QStringLiteral("\">abbestellen</a>");
}

void cEmailTemplate::evInitDefaultValues()
{
  if (const std::shared_ptr<cCurUser> user = cCurUser::current())
    mSenderAdresse = senderOf(*user);
  const QString unsubscribePage = UnsubscribePage::getUnsubscribeURL();
  QString html =
    StringExtensions::EncodingToHTML(QStringLiteral("<Briefanrede>")) + QStringLiteral(",<p><p>Text<p><p>");
  if (!unsubscribePage.isEmpty()) {
    const QString customer = customerNameSource() ? customerNameSource()() : QString();
    html += UnsubscribeLink(unsubscribePage, customer);
  }
  html += EmailSignature::getEmailSignature(EmailSignature::kDefaultName);
  mBodyAsHTML = html;
}

std::vector<cField> cEmailTemplate::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  fields.push_back(cField::Text(QStringLiteral("SenderAdresse"), mSenderAdresse));
  fields.push_back(cField::Text(QStringLiteral("subject"), mSubject));
  fields.push_back(cField::Text(QStringLiteral("body"), mmBody));
  fields.push_back(cField::Text(QStringLiteral("bodyashtml"), mBodyAsHTML));
  fields.push_back(cField::Text(QStringLiteral("link_data"), mLinkdata));
  return fields;
}

bool cEmailTemplate::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  setBody(row.stringValue(QStringLiteral("body")));
  mSubject = row.stringValue(QStringLiteral("subject"));
  mSenderAdresse = row.stringValue(QStringLiteral("senderadresse"));
  mBodyAsHTML = row.stringValue(QStringLiteral("bodyashtml"));
  mBodyAsRTF = row.stringValue(QStringLiteral("bodyasrtf"));
  mLinkdata = row.stringValue(QStringLiteral("link_data"));
  mBodyAsXML = row.stringValue(QStringLiteral("bodyasxml"));
  mAttachments.clear();
  const qint64 id = row.getAsInteger(QStringLiteral("id"), true);
  const std::shared_ptr<cRecordSet> attachments = DB::DB_Select(
    QStringLiteral("Select * from vw_emailattachments_list where emailtemplate_id=") + QString::number(id));
  for (; attachments && !attachments->isEOF(); attachments->moveNext())
    RegisterAttachment(cModel::FromRow<cEMailAttachment>(*attachments));
  return true;
}

void cEmailTemplate::RegisterAttachment(const AttachmentPtr& attachment)
{
  if (attachment)
    mAttachments.push_back(attachment);
}

int cEmailTemplate::getIndexForModelId(const cModelID& id)
{
  for (size_t i = 0; i < mAttachments.size(); ++i)
    if (sameModelId(*mAttachments[i], id))
      return int(i);
  return -1;
}

cEmailTemplate::AttachmentPtr cEmailTemplate::getAttachmentForModelId(const cModelID& id)
{
  const int index = getIndexForModelId(id);
  return index < 0 ? nullptr : mAttachments[size_t(index)];
}

void cEmailTemplate::UnregisterEMailAttachment(const cModelID& id)
{
  const int index = getIndexForModelId(id);
  if (index >= 0)
    mAttachments.erase(mAttachments.begin() + index);
}

double cEmailTemplate::AttachmentsSizedAccumulatedinBytes()
{
  double total = 0;
  for (const AttachmentPtr& attachment : mAttachments)
    if (const std::optional<QFileInfo> file = attachment->File())
      total += double(QFileInfo(file->absoluteFilePath()).size());
  return total;
}

std::vector<cEmailTemplate::AttachmentPtr> cEmailTemplate::ImageAttachments() const
{
  std::vector<AttachmentPtr> images;
  for (const AttachmentPtr& attachment : mAttachments)
    if (attachment->IsInline())
      images.push_back(attachment);
  return images;
}

void cEmailTemplate::UpdateWinProgress()
{
  if (mWinSendProgress)
    mWinSendProgress->Update(-1, QStringLiteral("versendet"));
}

void cEmailTemplate::CloseWinProgress()
{
  if (mWinSendProgress)
    mWinSendProgress->Close();
}

QStringList cEmailTemplate::getSupportedFieldNames() { return TemplatePlaceholders::SupportedFieldNames(); }
