#include "MimeBuild.h"

#include "foundation/MailHeaderText.h"

#include <gmime/gmime.h>

#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace MimeBuild {

namespace {

template <class T>
struct Unref
{
  void operator()(T* object) const
  {
    if (object)
      g_object_unref(object);
  }
};
template <class T>
using Ref = std::unique_ptr<T, Unref<T>>;

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// A text part in UTF-8, quoted-printable or base64 as GMime finds best for its content. The bytes
// go in as they are: g_mime_text_part_set_text would convert them to the smallest charset that
// holds them (ISO-8859-1 for German text), and the label must name the bytes' own charset.
GMimePart* textPart(const char* subtype, const QString& text)
{
  GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
  // Every line end as LF, which the message's DOS form writes as CR LF: a bare CR would otherwise
  // stand raw in a 7bit part, where only CR LF may.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QByteArray bytes = utf8(lines);
  Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), gsize(bytes.size())));
  Ref<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(part), content.get());
  g_mime_text_part_set_charset(part, "UTF-8");
  g_mime_part_set_content_encoding(
    GMIME_PART(part), g_mime_part_get_best_content_encoding(GMIME_PART(part), GMIME_ENCODING_CONSTRAINT_7BIT));
  return GMIME_PART(part);
}

// A parameter that needs encoding goes as RFC 2231 in UTF-8 (GMime would pick the smallest
// charset that holds it).
void inUtf8(GMimeParamList* parameters, const char* name)
{
  if (GMimeParam* parameter = parameters ? g_mime_param_list_get_parameter(parameters, name) : nullptr) {
    g_mime_param_set_encoding_method(parameter, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    g_mime_param_set_charset(parameter, "UTF-8");
  }
}

GMimePart* filePart(const MimeAttachment& attachment)
{
  const MailHeaderText::ContentType labelled = MailHeaderText::AttachmentType(attachment.mimeType, attachment.data);
  const QByteArray type = labelled.type.toUtf8();
  const qsizetype slash = type.indexOf('/');
  GMimePart* part = g_mime_part_new_with_type(type.left(slash).constData(), type.mid(slash + 1).constData());
  if (!labelled.charset.isEmpty())
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", labelled.charset.toUtf8().constData());
  Ref<GMimeStream> stream(
    g_mime_stream_mem_new_with_buffer(attachment.data.constData(), gsize(attachment.data.size())));
  Ref<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  // Without control characters (a line end would end the header and start the part's body), and
  // in UTF-8 by RFC 2231 when not plain ASCII, as on the mail-program road.
  const QByteArray name = MailHeaderText::FileName(attachment.fileName).toUtf8();
  if (!name.isEmpty()) {
    g_mime_part_set_filename(part, name.constData());
    inUtf8(g_mime_content_type_get_parameters(g_mime_object_get_content_type(GMIME_OBJECT(part))), "name");
    inUtf8(g_mime_content_disposition_get_parameters(g_mime_object_get_content_disposition(GMIME_OBJECT(part))),
           "filename");
  }
  if (attachment.contentId.isEmpty()) {
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  } else {
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_INLINE);
    g_mime_part_set_content_id(part, attachment.contentId.toUtf8().constData());
  }
  return part;
}

void addAddress(GMimeMessage* message, GMimeAddressType type, const MimeAddress& address)
{
  InternetAddressList* list = g_mime_message_get_addresses(message, type);
  const QByteArray name = utf8(address.name);
  const QByteArray mailbox = utf8(MailHeaderText::AsciiAddress(address.address).value_or(address.address));
  InternetAddress* entry =
    internet_address_mailbox_new(name.isEmpty() ? nullptr : name.constData(), mailbox.constData());
  internet_address_set_charset(entry, "UTF-8");
  internet_address_list_add(list, entry);
  g_object_unref(entry);
}

// The header's value as MailHeaderText writes it, in place of GMime's: GMime leaves a display
// name's "=" beside a letter it encodes as it is, puts a line end of a name into its words, and
// leaves a subject's literal "=?" and the blanks before an encoded word to the reader's guess.
void setRawHeader(GMimeObject* object, const char* name, const QString& value)
{
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  if (!g_mime_header_list_contains(headers, name))
    g_mime_object_append_header(object, name, "", nullptr);
  GMimeHeader* header = g_mime_header_list_get_header(headers, name);
  if (!header)
    return;
  // GMime's raw form: a blank after the colon, each fold and the end as LF, which the DOS form
  // writes as CR LF.
  QByteArray raw = ' ' + value.toUtf8() + '\n';
  raw.replace("\r\n", "\n");
  g_mime_header_set_raw_value(header, raw.constData());
}

void writeHeaders(GMimeMessage* message, const MimeMessageParts& parts)
{
  GMimeObject* object = GMIME_OBJECT(message);
  setRawHeader(object, "From", MailHeaderText::Mailbox(QStringLiteral("From"), parts.from.name, parts.from.address));
  if (!parts.to.isEmpty()) {
    QStringList to;
    for (const MimeAddress& address : parts.to)
      to << MailHeaderText::Mailbox(QStringLiteral("To"), address.name, address.address);
    setRawHeader(object, "To", to.join(QStringLiteral(",\r\n ")));
  }
  setRawHeader(object, "Subject", MailHeaderText::Unstructured(QStringLiteral("Subject"), parts.subject));
  const QString unsubscribe = MailHeaderText::OneLine(parts.unsubscribe).trimmed();
  if (unsubscribe.isEmpty())
    return;
  setRawHeader(object, "List-Unsubscribe", QLatin1Char('<') + unsubscribe + QLatin1Char('>'));
  // The one click of RFC 8058 posts to an https address only.
  if (unsubscribe.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
    setRawHeader(object, "List-Unsubscribe-Post", QStringLiteral("List-Unsubscribe=One-Click"));
}

}  // namespace

QByteArray messageIdDomain(const QString& senderAddress)
{
  const qsizetype at = senderAddress.lastIndexOf(QLatin1Char('@'));
  const QByteArray domain = at < 0 ? QByteArray() : QUrl::toAce(senderAddress.mid(at + 1).trimmed());
  // Only a plain host name goes into the header; anything else gets a name that is no host.
  static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
  if (domain.isEmpty() || !host.match(QString::fromLatin1(domain)).hasMatch())
    return QByteArrayLiteral("relavo.invalid");
  return domain;
}

QByteArray Message(const MimeMessageParts& parts)
{
  // An address without a 7-bit form (a local part beyond ASCII) cannot stand in a header.
  if (!MailHeaderText::AsciiAddress(parts.from.address))
    return {};
  for (const MimeAddress& to : parts.to)
    if (!MailHeaderText::AsciiAddress(to.address))
      return {};
  Ref<GMimeMessage> message(g_mime_message_new(TRUE));
  addAddress(message.get(), GMIME_ADDRESS_TYPE_FROM, parts.from);
  for (const MimeAddress& to : parts.to)
    addAddress(message.get(), GMIME_ADDRESS_TYPE_TO, to);
  // Written anew by writeHeaders.
  g_mime_message_set_subject(message.get(), utf8(parts.subject).constData(), "UTF-8");
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);
  // The sender's domain: the sending machine's name stays out of the message, and receivers
  // that check the id's domain find the sender's.
  char* id = g_mime_utils_generate_message_id(messageIdDomain(parts.from.address).constData());
  g_mime_message_set_message_id(message.get(), id);
  g_free(id);

  // The body: the HTML (with the plain text as its alternative when there is one), related to
  // its inline pictures; the attachments beside it in a mixed part.
  GMimeObject* body = GMIME_OBJECT(textPart("html", parts.html));
  if (!parts.plain.isEmpty()) {
    GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
    Ref<GMimePart> plain(textPart("plain", parts.plain));
    g_mime_multipart_add(alternative, GMIME_OBJECT(plain.get()));
    g_mime_multipart_add(alternative, body);
    g_object_unref(body);
    body = GMIME_OBJECT(alternative);
  }
  bool hasInline = false;
  bool hasAttachments = false;
  for (const MimeAttachment& attachment : parts.attachments)
    (attachment.contentId.isEmpty() ? hasAttachments : hasInline) = true;
  if (hasInline) {
    GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
    g_mime_multipart_add(related, body);
    g_object_unref(body);
    for (const MimeAttachment& attachment : parts.attachments) {
      if (attachment.contentId.isEmpty())
        continue;
      Ref<GMimePart> part(filePart(attachment));
      g_mime_multipart_add(related, GMIME_OBJECT(part.get()));
    }
    body = GMIME_OBJECT(related);
  }
  if (hasAttachments) {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body);
    g_object_unref(body);
    for (const MimeAttachment& attachment : parts.attachments) {
      if (!attachment.contentId.isEmpty())
        continue;
      Ref<GMimePart> part(filePart(attachment));
      g_mime_multipart_add(mixed, GMIME_OBJECT(part.get()));
    }
    body = GMIME_OBJECT(mixed);
  }
  g_mime_message_set_mime_part(message.get(), body);
  g_object_unref(body);
  writeHeaders(message.get(), parts);

  GMimeFormatOptions* format = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
  char* text = g_mime_object_to_string(GMIME_OBJECT(message.get()), format);
  g_mime_format_options_free(format);
  if (!text)
    return {};
  QByteArray result(text);
  g_free(text);
  return result;
}

}  // namespace MimeBuild
