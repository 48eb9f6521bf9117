#pragma once

#include "foundation/IF_MimeMessages.h"
#include "mail/TrackingCode.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The message of a mass e-mail for one recipient, put together from values prepared on the main
// thread, so that the sending worker needs no record, no widget and no database.
namespace PersonalMessage {

// What every recipient's message shares.
struct Mailing
{
  QString fromAddress;
  QString fromName;
  // As typed; line ends become blanks.
  QString subject;
  // The template's attachments, then the body's local pictures (with content ids), read once.
  QList<MimeAttachment> attachments;
  // The client company's id as SQL text ("NULL" for none) and its name.
  QString customerId;
  QString customerName;
  // The open pixel and the signing of its links.
  TrackingCode::Links tracking;
};

// One recipient, rendered on the main thread.
struct Recipient
{
  QString modelId;      // "personen:12"
  QString displayName;  // Bezeichnung(false)
  QString name;         // for the To header
  QString address;      // the bare address; may be empty
  QString html;         // the body rendered for the recipient
  bool addressValid = false;
  // Why the recipient's data could not be read for its message; empty when it could.
  QString preparationError;
  // The delivery record the send claimed for the recipient; 0 for none (a test mail).
  qint64 deliveryId = 0;
};

// Line ends become one blank each (CR LF, CR, LF).
QString OneLineSubject(const QString& subject);
// A subject is refused only for control characters left after OneLineSubject; length is no
// reason, as the subject is folded into encoded words.
bool SubjectAcceptable(const QString& subject);

// The messages for refused values.
QString SubjectRefusedText(const QString& subject);
QString SenderRefusedText(const QString& fromAddress);
QString RecipientRefusedText(const QString& address, const QString& name);

// Fills in every "&lt;companies_id&gt;" and "&lt;companiesname&gt;", in whichever form the editor
// stored it (TemplatePlaceholders::Canonical): escaped as HTML in text, percent-encoded inside a tag
// (an address).
QString FillInCustomer(const QString& html, const QString& customerId, const QString& customerName);

// The parts of the recipient's message (exactly one To, the HTML with its own tracked and
// unsubscribe links signed, those of others not, and the open pixel last, and with an unsubscribe
// page and a key the recipient's own signed unsubscribe address, the one the body's unsubscribe
// link has for the recipient).
MimeMessageParts Parts(const Mailing& mailing, const Recipient& recipient);

}  // namespace PersonalMessage
