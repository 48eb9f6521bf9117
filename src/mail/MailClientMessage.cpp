#include "mail/MailClientMessage.h"

#include "foundation/MailHeaderText.h"
#include "foundation/StringExtensions.h"
#include "mail/EmailMessageTD.h"
#include "mail/LinkAddresses.h"
#include "mail/MailPlainText.h"
#include "mail/PersonalMessage.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"

#include <QRegularExpression>

namespace MailClientMessage {

namespace {

// What the recipient's own links name; nobody's without a recipient.
TrackingCode::Addressee ownLinksOf(const std::shared_ptr<cContactPartner>& recipient, const QString& company)
{
  TrackingCode::Addressee own;
  own.company = company;
  if (!recipient)
    return own;
  own.name = recipient->Bezeichnung(false);
  own.modelId = recipient->ModelId(true).stringValue();
  if (const std::shared_ptr<cEMailAddress> to = recipient->getEmailAddress())
    own.address = to->stringValue(false);
  return own;
}

}  // namespace

std::unique_ptr<EmailMessageTD> Build(const Request& request, const std::shared_ptr<cContactPartner>& recipient)
{
  auto message = std::make_unique<EmailMessageTD>();
  // A line end in the subject or the sender's name would end its header line: it becomes a blank.
  message->Subject = StringExtensions::getAsMailHeaderFriendlyStringUTF8(MailHeaderText::OneLine(request.subject));
  message->FromAddress =
    StringExtensions::getAsMailHeaderFriendlyStringUTF8(MailHeaderText::OneLine(request.fromName)) +
    QStringLiteral(" <") + request.fromAddress + u'>';
  for (const std::optional<QFileInfo>& file : request.attachments) {
    if (!file)
      continue;
    EmailAttachment attachment;
    // A file that went missing fails loudly instead of sending the mail without it.
    if (!attachment.LoadFromFile(*file))
      throw std::runtime_error(
        ("Der Anhang " + file->absoluteFilePath() + " konnte nicht gelesen werden.").toStdString());
    message->Attachments << attachment;
  }
  message->AppendHeader(QStringLiteral("User-Agent"), QStringLiteral("Relavo Mail"));
  const bool html = !request.htmlTemplate.isEmpty() || !request.attachments.isEmpty();
  if (html) {
    message->AppendHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=\"UTF-8\""));
    message->BodyHTML =
      request.tracking.Sign(PersonalMessage::FillInCustomer(
                              recipient ? recipient->RenderTemplateHTML(request.htmlTemplate) : request.htmlTemplate,
                              request.customerId, request.customerName),
                            ownLinksOf(recipient, request.customerId));
  } else {
    const QString plain = recipient ? recipient->RenderTemplatePlainText(request.plainTemplate) : request.plainTemplate;
    message->AppendHeader(QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("quoted-printable"));
    message->AppendHeader(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=\"UTF-8\""));
    message->BodyPlainText = EmailMessage::QuotedPrintable(plain);
  }
  if (request.tracking.openPixel && html) {
    // Without a recipient there is nobody the pixel could name.
    TrackingCode::Links tracking = request.tracking;
    tracking.personal = tracking.personal && recipient;
    const QString pixel =
      recipient ? tracking.OpenPixelElement(recipient->Bezeichnung(false), recipient->ModelId(true).stringValue())
                : tracking.OpenPixelElement(QString(), QString());
    const qsizetype end = message->BodyHTML.indexOf(QStringLiteral("</html>"));
    if (end >= 0)
      message->BodyHTML.insert(end, pixel);
    else
      message->BodyHTML += pixel;
  }
  message->BodyHTML = LinkAddresses::AsURIs(message->BodyHTML);
  // Made from the finished HTML, so that it names the same filled-in and signed addresses.
  if (html)
    message->BodyPlainText = MailPlainText::FromHTML(message->BodyHTML);
  if (recipient)
    if (const std::shared_ptr<cEMailAddress> to = recipient->getEmailAddress())
      message->AddRecipient(to->stringValue(false));
  if (!request.inlinePictures.isEmpty()) {
    for (const QFileInfo& picture : request.inlinePictures) {
      EmailAttachment attachment;
      if (!attachment.LoadFromFile(picture))
        throw std::runtime_error(("Das Bild " + picture.absoluteFilePath() + " wurde nicht gefunden.").toStdString());
      message->Attachments << attachment;
    }
    message->setContentIDs(request.inlinePictures);
    for (const QFileInfo& picture : request.inlinePictures)
      message->setContentDisposition(EmailMessage::FileNameParameter(QStringLiteral("filename"), picture.fileName()),
                                     QStringLiteral("inline"));
  }
  message->mContactpartner = recipient;
  message->setCustomSource(message->Source());
  return message;
}

}  // namespace MailClientMessage
