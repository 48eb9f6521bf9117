#include "mail/HtmlTags.h"

namespace HtmlTags {

namespace {

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

}  // namespace

const Attribute* Tag::attribute(QStringView attributeName) const
{
  for (const Attribute& a : attributes)
    if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
      return &a;
  return nullptr;
}

bool BeginsTag(const QString& html, qsizetype at)
{
  if (at < 0 || at + 1 >= html.size() || html[at] != u'<')
    return false;
  const QChar next = html[at + 1];
  return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
}

std::optional<Tag> TagAt(const QString& html, qsizetype at)
{
  const QStringView text(html);
  const qsizetype size = text.size();
  Tag tag;
  tag.start = at;
  if (text.mid(at, 4) == u"<!--") {
    const qsizetype end = html.indexOf(QStringView(u"-->"), at + 4);
    if (end < 0)
      return std::nullopt;
    tag.end = end + 3;
    return tag;
  }
  tag.closing = text[at + 1] == u'/';
  qsizetype i = at + (tag.closing ? 2 : 1);
  const qsizetype nameStart = i;
  while (i < size && text[i].isLetterOrNumber())
    ++i;
  tag.name = text.mid(nameStart, i - nameStart).toString().toLower();
  for (;;) {
    while (i < size && (isSpace(text[i]) || text[i] == u'/'))
      ++i;
    if (i >= size)
      return std::nullopt;
    if (text[i] == u'>') {
      tag.end = i + 1;
      return tag;
    }
    // A name runs to a blank, "/", ">" or an "=" after its first character.
    const qsizetype nameAt = i;
    while (i < size && !isSpace(text[i]) && text[i] != u'>' && text[i] != u'/' && (text[i] != u'=' || i == nameAt))
      ++i;
    Attribute attribute;
    attribute.name = text.mid(nameAt, i - nameAt);
    qsizetype j = i;
    while (j < size && isSpace(text[j]))
      ++j;
    if (j < size && text[j] == u'=') {
      ++j;
      while (j < size && isSpace(text[j]))
        ++j;
      if (j >= size)
        return std::nullopt;
      if (text[j] == u'"' || text[j] == u'\'') {
        const qsizetype close = html.indexOf(text[j], j + 1);
        if (close < 0)
          return std::nullopt;
        attribute.quote = text[j];
        attribute.valueAt = j + 1;
        attribute.value = text.mid(j + 1, close - j - 1);
        i = close + 1;
      } else {
        const qsizetype valueAt = j;
        while (j < size && !isSpace(text[j]) && text[j] != u'>')
          ++j;
        attribute.valueAt = valueAt;
        attribute.value = text.mid(valueAt, j - valueAt);
        i = j;
      }
    }
    tag.attributes.push_back(attribute);
  }
}

void ForEach(const QString& html, const std::function<void(const Tag&)>& visit)
{
  qsizetype from = 0;
  for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', from)) {
    if (!BeginsTag(html, at)) {
      from = at + 1;
      continue;
    }
    const std::optional<Tag> tag = TagAt(html, at);
    if (!tag)
      return;
    visit(*tag);
    from = tag->end;
  }
}

}  // namespace HtmlTags
