/*
 * Turns the raw source of a mail into a ParsedMimeMessage: a memory stream feeds GMime's parser,
 * and headers and bodies are copied out of the resulting message as Qt values. Smart pointers hold
 * the objects and strings GMime hands over, so early returns release them too. A header that is
 * absent leaves its field at the default.
 */
#include "MimeParse.h"

#include <QTimeZone>

#include <gmime/gmime.h>

#include <memory>

namespace MimeParse {

namespace {

// Gives back one GObject reference. Owned is therefore for objects the caller owns; address lists,
// subject and date are borrowed from the message and stay raw pointers.
struct ObjectUnref
{
  void operator()(gpointer object) const
  {
    if (object)
      g_object_unref(object);
  }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectUnref>;

struct FreeText
{
  void operator()(char* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;

// Takes ownership of a string GLib allocated and frees it after the copy; null gives a null
// QString.
QString taken(char* text)
{
  const OwnedText owned(text);
  return owned ? QString::fromUtf8(owned.get()) : QString();
}

struct Bodies
{
  QString plain;
  QString html;
};

// The first plain and the first HTML text that are no attachment, in document order.
void collect(GMimeObject* /*parent*/, GMimeObject* part, gpointer data)
{
  if (!GMIME_IS_TEXT_PART(part))
    return;
  // A part without a disposition counts as body text.
  const char* disposition = g_mime_object_get_disposition(part);
  if (disposition && g_ascii_strcasecmp(disposition, GMIME_DISPOSITION_ATTACHMENT) == 0)
    return;
  auto* bodies = static_cast<Bodies*>(data);
  GMimeContentType* type = g_mime_object_get_content_type(part);
  auto* text = GMIME_TEXT_PART(part);
  if (g_mime_content_type_is_type(type, "text", "html")) {
    // Emptiness marks "not found yet", so an empty first HTML part gives way to a later one with
    // text.
    if (bodies->html.isEmpty())
      bodies->html = taken(g_mime_text_part_get_text(text));
  } else if (g_mime_content_type_is_type(type, "text", "plain")) {
    if (bodies->plain.isEmpty())
      bodies->plain = taken(g_mime_text_part_get_text(text));
  }
}

}  // namespace

std::optional<ParsedMimeMessage> Message(const QByteArray& rawSource)
{
  if (rawSource.trimmed().isEmpty())
    return std::nullopt;
  const Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(rawSource.constData(), size_t(rawSource.size())));
  const Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  const Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message || !g_mime_message_get_mime_part(message.get()))
    return std::nullopt;

  ParsedMimeMessage parsed;
  parsed.rawSource = rawSource;
  if (InternetAddressList* from = g_mime_message_get_from(message.get()))
    parsed.from = taken(internet_address_list_to_string(from, nullptr, FALSE));
  if (InternetAddressList* to = g_mime_message_get_to(message.get()))
    for (int i = 0; i < internet_address_list_length(to); ++i)
      parsed.to << taken(internet_address_to_string(internet_address_list_get_address(to, i), nullptr, FALSE));
  if (const char* subject = g_mime_message_get_subject(message.get()))
    parsed.subject = QString::fromUtf8(subject);
  // GLib gives the offset in microseconds, QTimeZone takes seconds: for +02:00, 7200000000 /
  // 1000000 = 7200.
  if (GDateTime* date = g_mime_message_get_date(message.get()))
    parsed.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date),
                                                QTimeZone(int(g_date_time_get_utc_offset(date) / G_TIME_SPAN_SECOND)));
  Bodies bodies;
  g_mime_message_foreach(message.get(), &collect, &bodies);
  parsed.plainText = bodies.plain;
  parsed.htmlText = bodies.html;
  return parsed;
}

}  // namespace MimeParse
