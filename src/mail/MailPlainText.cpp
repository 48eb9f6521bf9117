#include "mail/MailPlainText.h"

#include "foundation/StringExtensions.h"
#include "mail/HtmlTags.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace MailPlainText {

namespace {

// The names of German typography beyond those StringExtensions decodes (Latin-1 and the five of
// XML); an editor or an older template may write them so.
QString typographicName(const QString& reference)
{
  static const QHash<QString, char16_t> names{
    {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},  {QStringLiteral("euro"), 0x20AC},
    {QStringLiteral("bdquo"), 0x201E},  {QStringLiteral("ldquo"), 0x201C},  {QStringLiteral("rdquo"), 0x201D},
    {QStringLiteral("sbquo"), 0x201A},  {QStringLiteral("lsquo"), 0x2018},  {QStringLiteral("rsquo"), 0x2019},
    {QStringLiteral("lsaquo"), 0x2039}, {QStringLiteral("rsaquo"), 0x203A}, {QStringLiteral("hellip"), 0x2026},
    {QStringLiteral("bull"), 0x2022},   {QStringLiteral("trade"), 0x2122},  {QStringLiteral("minus"), 0x2212},
    {QStringLiteral("thinsp"), 0x2009}, {QStringLiteral("ensp"), 0x2002},   {QStringLiteral("emsp"), 0x2003},
    {QStringLiteral("OElig"), 0x0152},  {QStringLiteral("oelig"), 0x0153},  {QStringLiteral("Scaron"), 0x0160},
    {QStringLiteral("scaron"), 0x0161}, {QStringLiteral("dagger"), 0x2020}, {QStringLiteral("permil"), 0x2030}};
  const auto found = names.constFind(reference.mid(1, reference.size() - 2));
  return found == names.constEnd() ? reference : QString(QChar(*found));
}

QString decoded(const QString& text) { return StringExtensions::DecodeHTMLCharacterReferences(text, &typographicName); }

bool isHTMLSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

QString hrefOf(const HtmlTags::Tag& tag)
{
  const HtmlTags::Attribute* href = tag.attribute(u"href");
  return href ? decoded(href->value.toString()).trimmed() : QString();
}

// The text as it is being written: blanks collapsed, line ends where blocks end.
class Writer
{
public:
  void text(const QString& raw)
  {
    if (mPreformatted > 0) {
      preformatted(decoded(raw));
      return;
    }
    for (const QChar c : decoded(raw)) {
      if (!isHTMLSpace(c))
        mOut += c;
      else if (!mOut.isEmpty() && !mOut.endsWith(u' ') && !mOut.endsWith(u'\n'))
        mOut += u' ';
    }
    mPreStart = false;
  }
  // A line end of its own (a "br"): several make empty lines.
  void lineBreak()
  {
    dropTrailingBlank();
    newLine();
  }
  // At least `count` line ends here, none at the start.
  void blockBreak(int count)
  {
    dropTrailingBlank();
    if (mOut.isEmpty())
      return;
    int have = 0;
    for (qsizetype i = mOut.size() - 1; i >= 0 && mOut[i] == u'\n'; --i)
      ++have;
    for (; have < count; ++have)
      newLine();
  }
  // Text of a "pre" keeps its blanks and line ends, as its reader shows them.
  void beginPreformatted()
  {
    ++mPreformatted;
    mPreStart = true;
  }
  void endPreformatted() { mPreformatted = std::max(0, mPreformatted - 1); }
  void separate()
  {
    if (!mOut.isEmpty() && !mOut.endsWith(u' ') && !mOut.endsWith(u'\n'))
      mOut += u' ';
  }
  void openLink(const QString& href) { mLink = Link{href, mOut.size()}; }
  // The address after the link's text, unless the text says it already.
  void closeLink()
  {
    if (!mLink)
      return;
    const Link link = *mLink;
    mLink.reset();
    const QString shown = mOut.mid(link.start).trimmed();
    const QString bare =
      link.href.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive) ? link.href.mid(7) : link.href;
    if (link.href.isEmpty() || link.href.startsWith(u'#') ||
        link.href.startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive) ||
        shown.compare(link.href, Qt::CaseInsensitive) == 0 || shown.compare(bare, Qt::CaseInsensitive) == 0)
      return;
    separate();
    mOut += u'<' + link.href + u'>';
  }
  // Each line without blanks at its ends, one empty line at most between paragraphs; preformatted
  // lines as they are.
  QString finished() const
  {
    QStringList lines;
    int empty = 0;
    qsizetype number = -1;
    for (QString line : mOut.split(u'\n')) {
      if (mPreLines.contains(++number)) {
        lines << line;
        empty = 0;
        continue;
      }
      const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); };
      while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
      qsizetype lead = 0;
      while (lead < line.size() && blank(line[lead]))
        ++lead;
      line.remove(0, lead);
      empty = line.isEmpty() ? empty + 1 : 0;
      if (empty < 2)
        lines << line;
    }
    while (!lines.isEmpty() && lines.first().isEmpty())
      lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
      lines.removeLast();
    return lines.join(u'\n');
  }

private:
  void dropTrailingBlank()
  {
    if (mPreformatted > 0)
      return;
    while (mOut.endsWith(u' '))
      mOut.chop(1);
  }
  void newLine()
  {
    mOut += u'\n';
    ++mLine;
  }
  void preformatted(QString text)
  {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // A line end right after the opening tag is not shown.
    if (mPreStart && text.startsWith(u'\n'))
      text.remove(0, 1);
    mPreStart = false;
    if (text.isEmpty())
      return;
    // Where it begins, a line of its own.
    if (!mOut.isEmpty() && !mOut.endsWith(u'\n') && !mPreLines.contains(mLine))
      newLine();
    for (const QChar c : text) {
      mPreLines.insert(mLine);
      if (c == u'\n')
        newLine();
      else
        mOut += c;
    }
  }

  struct Link
  {
    QString href;
    qsizetype start = 0;
  };
  QString mOut;
  std::optional<Link> mLink;
  // Inside how many "pre" elements; the numbers of the lines with their text.
  int mPreformatted = 0;
  bool mPreStart = false;
  qsizetype mLine = 0;
  QSet<qsizetype> mPreLines;
};

void takeTag(Writer& out, const HtmlTags::Tag& tag)
{
  const QString& name = tag.name;
  const bool closing = tag.closing;
  static const QSet<QString> paragraphs{QStringLiteral("p"),  QStringLiteral("h1"),         QStringLiteral("h2"),
                                        QStringLiteral("h3"), QStringLiteral("h4"),         QStringLiteral("h5"),
                                        QStringLiteral("h6"), QStringLiteral("blockquote"), QStringLiteral("ul"),
                                        QStringLiteral("ol"), QStringLiteral("table"),      QStringLiteral("pre"),
                                        QStringLiteral("hr")};
  static const QSet<QString> lines{QStringLiteral("div"),     QStringLiteral("tr"),      QStringLiteral("li"),
                                   QStringLiteral("dt"),      QStringLiteral("dd"),      QStringLiteral("address"),
                                   QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("header"),
                                   QStringLiteral("footer"),  QStringLiteral("center")};
  if (name == QLatin1String("br"))
    out.lineBreak();
  else if (paragraphs.contains(name))
    out.blockBreak(2);
  else if (lines.contains(name))
    out.blockBreak(1);
  else if (closing && (name == QLatin1String("td") || name == QLatin1String("th")))
    out.separate();
  else if (name == QLatin1String("a"))
    closing ? out.closeLink() : out.openLink(hrefOf(tag));
  if (!closing && name == QLatin1String("li"))
    out.text(QStringLiteral("- "));
  if (name == QLatin1String("pre"))
    closing ? out.endPreformatted() : out.beginPreformatted();
}

}  // namespace

QString FromHTML(const QString& html)
{
  static const QSet<QString> hidden{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("head"),
                                    QStringLiteral("title")};
  Writer out;
  qsizetype at = 0;
  while (at < html.size()) {
    const qsizetype open = html.indexOf(u'<', at);
    // A "<" that starts no tag is text.
    if (open < 0 || !HtmlTags::BeginsTag(html, open)) {
      const qsizetype stop = open < 0 ? html.size() : open + 1;
      out.text(html.mid(at, stop - at));
      at = stop;
      continue;
    }
    out.text(html.mid(at, open - at));
    const std::optional<HtmlTags::Tag> tag = HtmlTags::TagAt(html, open);
    if (!tag)
      break;
    at = tag->end;
    if (tag->name.isEmpty())
      continue;  // a comment or a declaration
    if (!tag->closing && hidden.contains(tag->name)) {
      // Its content is not shown: on to the end of its closing tag.
      static const QRegularExpression anyClose(QStringLiteral("</([A-Za-z0-9]+)[^>]*>"));
      qsizetype skipTo = html.size();
      for (auto it = anyClose.globalMatch(html, at); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(tag->name, Qt::CaseInsensitive) == 0) {
          skipTo = match.capturedEnd();
          break;
        }
      }
      at = skipTo;
      continue;
    }
    takeTag(out, *tag);
  }
  return out.finished();
}

}  // namespace MailPlainText
