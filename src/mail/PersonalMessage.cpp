#include "mail/PersonalMessage.h"

#include "foundation/StringExtensions.h"
#include "foundation/TrackingCodes.h"
#include "mail/LinkAddresses.h"
#include "mail/cEmailTemplate.h"
#include "model/contactpartners/TemplatePlaceholders.h"

#include <QUrl>

namespace PersonalMessage {

namespace {

// Every occurrence, each escaped for where it stands.
QString fillAll(const QString& html, const QString& placeholder, const QString& value)
{
  const QString inText = value.toHtmlEscaped();
  const QString inAddress = QString::fromLatin1(QUrl::toPercentEncoding(value));
  QString result;
  qsizetype from = 0;
  for (qsizetype at = html.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0;
       at = html.indexOf(placeholder, from, Qt::CaseInsensitive)) {
    // Inside a tag the placeholder stands in an attribute, which for these is an address.
    const qsizetype open = html.lastIndexOf(QLatin1Char('<'), at);
    const qsizetype close = html.lastIndexOf(QLatin1Char('>'), at);
    const bool inTag = open >= 0 && open > close;
    result += QStringView(html).mid(from, at - from);
    result += inTag ? inAddress : inText;
    from = at + placeholder.size();
  }
  if (from == 0)
    return html;
  result += QStringView(html).mid(from);
  return result;
}

// The recipient's unsubscribe link as a new template's body has it, filled in and signed as the
// body's links are: the address the body's link has for this recipient. Empty without a page, or
// without a key to sign it (the service takes no unsigned one).
QString unsubscribeAddress(const Mailing& mailing, const Recipient& recipient)
{
  const TrackingCode::Links& links = mailing.tracking;
  if (links.unsubscribePage.isEmpty() || links.key.isEmpty() || recipient.address.isEmpty())
    return {};
  QString link = cEmailTemplate::UnsubscribeLink(links.unsubscribePage, links.customer);
  link.replace(QStringLiteral("&lt;E-MailadresseB64&gt;"), TemplatePlaceholders::LinkBase64(recipient.address));
  const QString html = links.Sign(LinkAddresses::AsURIs(FillInCustomer(link, mailing.customerId, mailing.customerName)),
                                  {recipient.displayName, recipient.modelId, recipient.address, mailing.customerId});
  QString address;
  LinkAddresses::Rewritten(html, [&address](const QString& href) -> std::optional<QString> {
    address = href;
    return std::nullopt;
  });
  const QString signature = u'&' + QString::fromLatin1(TrackingCodes::kSignatureField) + u'=';
  return address.contains(signature) ? address : QString();
}

}  // namespace

QString OneLineSubject(const QString& subject)
{
  QString line = subject;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

bool SubjectAcceptable(const QString& subject)
{
  for (const QChar c : OneLineSubject(subject))
    if (c.category() == QChar::Other_Control)
      return false;
  return true;
}

QString SubjectRefusedText(const QString& subject)
{
  return QStringLiteral("Der Betreff:") + subject +
         QStringLiteral(" ist ungültig. Bitte entfernen Sie eventuelle Steuerzeichen.");
}

QString SenderRefusedText(const QString& fromAddress)
{
  return QStringLiteral("Ungültige Absenderadresse ") + fromAddress;
}

QString RecipientRefusedText(const QString& address, const QString& name)
{
  return QStringLiteral("Die E-Mailadresse ") + StringExtensions::SingleLine(address) +
         QStringLiteral(" des Empfängers ") + StringExtensions::SingleLine(name) + QStringLiteral(" ist ungültig.");
}

QString FillInCustomer(const QString& html, const QString& customerId, const QString& customerName)
{
  const QString canonical = TemplatePlaceholders::Canonical(html);
  return fillAll(fillAll(canonical, QStringLiteral("&lt;companies_id&gt;"), customerId),
                 QStringLiteral("&lt;companiesname&gt;"), customerName);
}

MimeMessageParts Parts(const Mailing& mailing, const Recipient& recipient)
{
  MimeMessageParts parts;
  parts.from = {mailing.fromAddress, mailing.fromName};
  parts.to = {{recipient.address, recipient.name}};
  parts.subject = OneLineSubject(mailing.subject);
  parts.html = mailing.tracking.Sign(
    LinkAddresses::AsURIs(FillInCustomer(recipient.html, mailing.customerId, mailing.customerName)),
    {recipient.displayName, recipient.modelId, recipient.address, mailing.customerId});
  parts.html += mailing.tracking.OpenPixelElement(recipient.displayName, recipient.modelId);
  parts.attachments = mailing.attachments;
  parts.unsubscribe = unsubscribeAddress(mailing, recipient);
  return parts;
}

}  // namespace PersonalMessage
