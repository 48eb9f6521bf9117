#pragma once

#include "mail/TrackingCode.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <memory>

class EmailMessageTD;
class cContactPartner;

// Builds the message for one recipient that goes to a mail program: the template's subject and
// bodies filled in for the recipient, sender, recipient, attachments, the pictures the HTML
// embeds by file (then by content id, their parts inline), the links signed and on request the
// open pixel. The message comes back customised.
namespace MailClientMessage {

struct Request
{
  QString subject;
  // The body of a plain-text mail; a mail with HTML takes its plain part from its own HTML.
  QString plainTemplate;
  // Empty (with no attachments) asks for a plain-text mail.
  QString htmlTemplate;
  QString fromName;
  QString fromAddress;
  // The open pixel and the signing of the tracked and unsubscribe links.
  TrackingCode::Links tracking;
  // The template's attachment files in order (none for a record without a file: it is skipped,
  // but it still asks for the HTML form).
  QList<std::optional<QFileInfo>> attachments;
  // The pictures the editor's HTML refers to by file, in document order.
  QList<QFileInfo> inlinePictures;
  // The client company chosen for the mailing: its id as SQL text ("NULL" for none) and its name.
  QString customerId = QStringLiteral("NULL");
  QString customerName;
};

std::unique_ptr<EmailMessageTD> Build(const Request& request, const std::shared_ptr<cContactPartner>& recipient);

}  // namespace MailClientMessage
