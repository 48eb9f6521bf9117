/*
 * Builds a mail object from the selection in a mail program, from a file or from raw bytes. A file
 * is read whole and handed on as bytes, which are parsed as MIME before FillFrom copies the parsed
 * parts into the new object. A file that cannot be opened and bytes that cannot be parsed both
 * give null, without a message from here.
 */
#include "mail/cEMailFromExternalClient.h"

#include "foundation/MimeMessages.h"
#include "foundation/UIStuff.h"
#include "mail/MailPlainText.h"
#include "mail/cAppleMailMessage.h"
#include "mail/cMSOutlook.h"

#include <QFile>

std::shared_ptr<cEMailFromExternalClient> cEMailFromExternalClient::NewInstance(const QString& clientName)
{
  if (clientName.compare(QStringLiteral("Outlook"), Qt::CaseInsensitive) == 0)
    return cMSOutlook::newInstance()->getSelectedEMail();
  if (clientName.compare(QStringLiteral("Apple Mail"), Qt::CaseInsensitive) == 0)
    return cAppleMailMessage::getSelectedEMail();
  UIStuff::gMessage(QStringLiteral("Bitte geben Sie in den Einstellungen ihr E-Mailprogramm an."), QString(),
                    QStringLiteral("Ok"));
  return nullptr;
}

std::shared_ptr<cEMailFromExternalClient> cEMailFromExternalClient::NewInstanceFromFile(const QFileInfo& file)
{
  QFile in(file.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    return nullptr;
  return NewInstanceFromSource(in.readAll());
}

std::shared_ptr<cEMailFromExternalClient> cEMailFromExternalClient::NewInstanceFromSource(const QByteArray& source)
{
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(source);
  if (!parsed)
    return nullptr;
  auto mail = std::make_shared<cEMailFromExternalClient>();
  // The file's bytes are the source, whichever program wrote it.
  mail->sourceAsReportedByExternalClient = QString::fromUtf8(source);
  mail->FillFrom(*parsed);
  return mail;
}

void cEMailFromExternalClient::FillFrom(const ParsedMimeMessage& parsed)
{
  FromAddress = parsed.from;
  // The whole list as one recipient text, once.
  const QString to = parsed.to.join(QStringLiteral(", "));
  // Recipients a and b become the one text "a, b", and the check looks for that joined text, not
  // for a or b singly. An empty list adds nothing, so no blank recipient appears.
  if (!to.isEmpty() && !Recipients().contains(to))
    AddRecipient(to);
  Subject = parsed.subject;
  BodyPlainText = parsed.plainText;
  BodyHTML = parsed.htmlText;
  // SendDate and the inherited Date take the same parsed value; a change to one assignment alone
  // would make them differ.
  SendDate = parsed.date;
  Date = parsed.date;
}

QString cEMailFromExternalClient::HTMLToPlainText(const QString& html) { return MailPlainText::FromHTML(html); }
