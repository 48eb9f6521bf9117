#pragma once

#include "mail/EmailAttachment.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// An e-mail message as the mail-program road builds it and the intake fills it: addresses,
// subject, the two bodies, the message's own header lines and the attachments. Source() writes
// the whole message as MIME text:
// - lines end in CR LF;
// - with attachments it is multipart/mixed, its Content-Type header "multipart/mixed;
//   boundary=" with the boundary in double quotes (that header then replaces any earlier one in
//   Headers), each part after a line "--" boundary, the body part first, then one part per
//   attachment naming its file in name="..." and in a "Content-disposition: attachment" line
//   (RFC 2231 encoded, name*=UTF-8''..., when the name is not plain ASCII; without control
//   characters);
// - every header is one line of 7 bits (MailHeaderText): a field given as encoded words stays as
//   it is, any other is made one line, and goes out as encoded words where it needs them (of a
//   mailbox only its name, folded between its words; its address with the domain in ASCII);
// - the bodies stand in it unencoded, as set (8bit) with their line ends made CR LF, unless the
//   headers name a transfer encoding of their own, which the body is then taken to be in already;
//   a body with a line longer than a mail line may be (998 octets) goes quoted-printable instead,
//   unless the source is to be edited as text (VerbatimBodies).
class EmailMessage
{
public:
  virtual ~EmailMessage() = default;

  QList<EmailAttachment> Attachments;
  QString BodyHTML;
  QString BodyPlainText;
  QString Subject;
  QString FromAddress;
  QDateTime Date;

  void AddRecipient(const QString& address);
  // The recipients joined by ", ".
  QString ToAddress() const { return mRecipients.join(QStringLiteral(", ")); }
  const QStringList& Recipients() const { return mRecipients; }

  // --- the message's own header lines, in the order added
  void AppendHeader(const QString& name, const QString& value);
  // The value of the first header of that name (letter case ignored); empty for none.
  QString HeaderValue(const QString& name) const;
  // Replaces every header of that name by one with the value, where the first one stood.
  void SetHeader(const QString& name, const QString& value);
  const QList<QPair<QString, QString>>& Headers() const { return mHeaders; }

  virtual QString Source();
  // Reads a complete message into the fields (through the mime plugin, which raises
  // PluginLoader::PluginMissingException when missing); nothing changes when it is no message.
  virtual void setSource(const QString& source);

  // RFC 2045 quoted-printable of the text's UTF-8, lines ending in CR LF, none over 76 characters.
  static QString QuotedPrintable(const QString& text);

  // A file-name parameter as Source writes it (MailHeaderText::FileNameParameter).
  static QString FileNameParameter(const QString& parameter, const QString& name);

  // The delimiter of the parts this message writes; one per message, kept for its life.
  QString GeneratedBoundary();

protected:
  // The bodies stand in the source as set, whatever their lines: the source is a text to edit.
  bool VerbatimBodies = false;

private:
  QList<QPair<QString, QString>> mHeaders;
  QStringList mRecipients;
  QString mGeneratedBoundary;
};
