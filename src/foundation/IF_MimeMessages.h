#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Building and reading MIME e-mail messages. The library that does it lives in the plugin "mime"
// (foundation/MimeMessages gets it); this is all the program sees of it.

// One part of a message to be built: an attachment, or with a content id an inline picture the
// HTML refers to as "cid:<contentId>".
struct MimeAttachment
{
  QByteArray data;
  QString fileName;
  QString mimeType;
  QString contentId;
};

struct MimeAddress
{
  QString address;
  QString name;
};

// A message to be built: an HTML body (and a plain one when not empty), its inline pictures and
// the attachments in order.
struct MimeMessageParts
{
  MimeAddress from;
  QList<MimeAddress> to;
  QString subject;
  QString html;
  QString plain;
  QList<MimeAttachment> attachments;
  // The recipient's own unsubscribe address (a URI): the message names it in List-Unsubscribe,
  // and an https one also for the one-click unsubscription of RFC 8058. Empty: neither header.
  QString unsubscribe;
};

// A message that was read.
struct ParsedMimeMessage
{
  QString from;
  QStringList to;
  QString subject;
  QString plainText;
  QString htmlText;
  QDateTime date;
  QByteArray rawSource;
};

// The plugin's root object. Both calls may run on any thread.
class IF_MimeMessages
{
public:
  virtual ~IF_MimeMessages() = default;
  // The whole message with its headers, lines ending in CRLF; empty when it cannot be built. Every
  // header value is one line of 7 bits (foundation/MailHeaderText), whatever the parts hold.
  virtual QByteArray Build(const MimeMessageParts& parts) = 0;
  // Nothing when the bytes are no message.
  virtual std::optional<ParsedMimeMessage> Parse(const QByteArray& rawSource) = 0;
};

#define IF_MimeMessages_iid "de.relavo.IF_MimeMessages/1"
Q_DECLARE_INTERFACE(IF_MimeMessages, IF_MimeMessages_iid)
