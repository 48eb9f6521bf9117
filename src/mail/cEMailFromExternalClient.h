#pragma once

#include "mail/EmailMessage.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>
#include <optional>

struct ParsedMimeMessage;

// A mail taken over from a mail program into the contact history: sender, recipients, subject,
// date, the two bodies, and the source as the program handed it over (stored with the contact
// as "storedEmail.eml" when not empty).
class cEMailFromExternalClient : public EmailMessage
{
public:
  QDateTime SendDate;
  QString sourceAsReportedByExternalClient;

  // The mail selected in the named program ("Outlook", "Apple Mail", letter case ignored); none
  // when it hands none over. Any other name tells the user to choose a program and gives none.
  static std::shared_ptr<cEMailFromExternalClient> NewInstance(const QString& clientName);
  // A mail from an .eml file the user picked or dropped; none when it is no mail or unreadable.
  static std::shared_ptr<cEMailFromExternalClient> NewInstanceFromFile(const QFileInfo& file);
  // The same for the bytes of such a file.
  static std::shared_ptr<cEMailFromExternalClient> NewInstanceFromSource(const QByteArray& source);

  // Sender, recipients (the whole list in one), subject, bodies and date from the parsed mail.
  void FillFrom(const ParsedMimeMessage& parsed);
  // A plain-text rendering of an HTML body, as the plain part of a mail of ours is made.
  static QString HTMLToPlainText(const QString& html);
};
