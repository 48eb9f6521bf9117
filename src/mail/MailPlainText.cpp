#include "mail/MailPlainText.h"

#include "foundation/StringExtensions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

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

// Where the tag that begins at `at` ends (just after its ">"): a ">" inside a quoted attribute
// value does not end it. -1 when the text ends first.
qsizetype tagEnd(const QString& html, qsizetype at)
{
  QChar quote;
  bool valueNext = false;
  for (qsizetype i = at + 1; i < html.size(); ++i) {
    const QChar c = html[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'>') {
      return i + 1;
    } else if (c == u'=') {
      valueNext = true;
    } else if (valueNext && (c == u'"' || c == u'\'')) {
      quote = c;
      valueNext = false;
    } else if (!isHTMLSpace(c)) {
      valueNext = false;
    }
  }
  return -1;
}

QString hrefOf(const QString& attributes)
{
  static const QRegularExpression href(QStringLiteral("(?:^|\\s)href\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = href.match(attributes);
  if (!match.hasMatch())
    return QString();
  for (int group = 1; group <= 3; ++group)
    if (match.capturedStart(group) >= 0)
      return decoded(match.captured(group)).trimmed();
  return QString();
}

// The text as it is being written: blanks collapsed, line ends where blocks end.
class Writer
{
public:
  void text(const QString& raw)
  {
    for (const QChar c : decoded(raw)) {
      if (!isHTMLSpace(c))
        mOut += c;
      else if (!mOut.isEmpty() && !mOut.endsWith(u' ') && !mOut.endsWith(u'\n'))
        mOut += u' ';
    }
  }
  // A line end of its own (a "br"): several make empty lines.
  void lineBreak()
  {
    dropTrailingBlank();
    mOut += u'\n';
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
      mOut += u'\n';
  }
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
  // Each line without blanks at its ends, one empty line at most between paragraphs.
  QString finished() const
  {
    static const QRegularExpression lineEnd(QStringLiteral("\n"));
    QStringList lines;
    int empty = 0;
    for (QString line : mOut.split(lineEnd)) {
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
    while (mOut.endsWith(u' '))
      mOut.chop(1);
  }

  struct Link
  {
    QString href;
    qsizetype start = 0;
  };
  QString mOut;
  std::optional<Link> mLink;
};

void takeTag(Writer& out, const QString& name, bool closing, const QString& attributes)
{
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
    closing ? out.closeLink() : out.openLink(hrefOf(attributes));
  if (!closing && name == QLatin1String("li"))
    out.text(QStringLiteral("- "));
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
    const QChar next = open >= 0 && open + 1 < html.size() ? html[open + 1] : QChar();
    // A "<" that starts no tag is text.
    if (open < 0 || !(next.isLetter() || next == u'/' || next == u'!' || next == u'?')) {
      const qsizetype stop = open < 0 ? html.size() : open + 1;
      out.text(html.mid(at, stop - at));
      at = stop;
      continue;
    }
    out.text(html.mid(at, open - at));
    if (html.mid(open, 4) == QLatin1String("<!--")) {
      const qsizetype end = html.indexOf(QStringLiteral("-->"), open + 4);
      at = end < 0 ? html.size() : end + 3;
      continue;
    }
    const qsizetype end = tagEnd(html, open);
    if (end < 0)
      break;
    const bool closing = next == u'/';
    qsizetype nameEnd = open + (closing ? 2 : 1);
    while (nameEnd < end && html[nameEnd].isLetterOrNumber())
      ++nameEnd;
    const QString name = html.mid(open + (closing ? 2 : 1), nameEnd - open - (closing ? 2 : 1)).toLower();
    at = end;
    if (!closing && hidden.contains(name)) {
      // Its content is not shown: on to the end of its closing tag.
      static const QRegularExpression anyClose(QStringLiteral("</([A-Za-z0-9]+)[^>]*>"));
      qsizetype skipTo = html.size();
      for (auto it = anyClose.globalMatch(html, at); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
          skipTo = match.capturedEnd();
          break;
        }
      }
      at = skipTo;
      continue;
    }
    takeTag(out, name, closing, html.mid(nameEnd, end - 1 - nameEnd));
  }
  return out.finished();
}

}  // namespace MailPlainText
