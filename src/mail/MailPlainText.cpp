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

// The elements that hold blocks of text, open as HTML 5 keeps them, so that preformatted text ends
// where its element ends: at its own end tag, or at the end of an element it stands in (a "div", a
// list item, a cell), but not at an end tag that has a table or a cell between it and its element.
// Inline elements and paragraphs never hold a "pre" (its start ends a paragraph) and are not kept.
// Each open element knows the nearest of its kind and the nearest edges below it, so that a mail
// of many elements (or one written to be slow) is read in one pass.
class OpenElements
{
public:
  static bool Kept(const QString& name) { return blocks().contains(name) || isHeading(name); }

  // The elements a start tag of this name ends, innermost first: a list item the open one, a cell
  // the open cell, a heading the heading it would stand in.
  QStringList start(const QString& name)
  {
    QStringList ended;
    const qsizetype top = mOpen.size() - 1;
    if (name == QLatin1String("li") || name == QLatin1String("dd") || name == QLatin1String("dt")) {
      // Through "div" and "address" only, as a list item in a "div" of a list item ends it.
      const qsizetype below = top < 0 ? -1 : mOpen[top].notDiv;
      const QString item = below < 0 ? QString() : mOpen[below].name;
      if (name == QLatin1String("li") ? item == name : item == QLatin1String("dd") || item == QLatin1String("dt"))
        ended = closedFrom(below);
    } else if (cellStarts().contains(name)) {
      const qsizetype cell = std::max(lastOpen(QStringLiteral("td")), lastOpen(QStringLiteral("th")));
      if (cell >= 0 && cell > edge(Scope::Table))
        ended = closedFrom(cell);
    } else if (isHeading(name) && top >= 0 && isHeading(mOpen[top].name)) {
      ended = closedFrom(top);
    }
    if (Kept(name))
      push(name);
    return ended;
  }

  // The elements this end tag ends, innermost first and its own last; none when its element is
  // not open within reach.
  QStringList end(const QString& name)
  {
    qsizetype open = lastOpen(name);
    if (isHeading(name))
      for (const char* heading : {"h1", "h2", "h3", "h4", "h5", "h6"})
        open = std::max(open, lastOpen(QString::fromLatin1(heading)));
    const Scope scope = tableParts().contains(name)   ? Scope::Table
                        : name == QLatin1String("li") ? Scope::ListItem
                                                      : Scope::Default;
    if (open < 0 || open < edge(scope))
      return {};
    return closedFrom(open);
  }

private:
  // Where the search for an element to end stops: at a table, a cell or an object for most, at a
  // list too for a list item, at a table alone for the parts of a table.
  enum class Scope { Default, ListItem, Table };
  struct Element
  {
    QString name;
    qsizetype sameBelow;  // the element of that name open before it
    qsizetype notDiv;     // the nearest element that is no "div" or "address", itself included
    qsizetype edges[3];   // the nearest edge of each scope, itself included
  };

  static bool isHeading(const QString& name)
  {
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
  }
  static bool isEdge(Scope scope, const QString& name)
  {
    static const QSet<QString> edges{QStringLiteral("applet"), QStringLiteral("caption"), QStringLiteral("table"),
                                     QStringLiteral("td"),     QStringLiteral("th"),      QStringLiteral("marquee"),
                                     QStringLiteral("object")};
    if (scope == Scope::Table)
      return name == QLatin1String("table");
    return edges.contains(name) ||
           (scope == Scope::ListItem && (name == QLatin1String("ol") || name == QLatin1String("ul")));
  }
  static const QSet<QString>& tableParts()
  {
    static const QSet<QString> parts{QStringLiteral("table"), QStringLiteral("caption"), QStringLiteral("tbody"),
                                     QStringLiteral("thead"), QStringLiteral("tfoot"),   QStringLiteral("tr"),
                                     QStringLiteral("td"),    QStringLiteral("th")};
    return parts;
  }
  static const QSet<QString>& blocks()
  {
    static const QSet<QString> names =
      tableParts() +
      QSet<QString>{QStringLiteral("address"),    QStringLiteral("article"),  QStringLiteral("aside"),
                    QStringLiteral("blockquote"), QStringLiteral("button"),   QStringLiteral("center"),
                    QStringLiteral("details"),    QStringLiteral("dialog"),   QStringLiteral("dir"),
                    QStringLiteral("div"),        QStringLiteral("dl"),       QStringLiteral("dd"),
                    QStringLiteral("dt"),         QStringLiteral("fieldset"), QStringLiteral("figcaption"),
                    QStringLiteral("figure"),     QStringLiteral("footer"),   QStringLiteral("header"),
                    QStringLiteral("hgroup"),     QStringLiteral("li"),       QStringLiteral("listing"),
                    QStringLiteral("main"),       QStringLiteral("menu"),     QStringLiteral("nav"),
                    QStringLiteral("ol"),         QStringLiteral("pre"),      QStringLiteral("search"),
                    QStringLiteral("section"),    QStringLiteral("summary"),  QStringLiteral("ul"),
                    QStringLiteral("applet"),     QStringLiteral("marquee"),  QStringLiteral("object")};
    return names;
  }
  // The start tags that end the cell they stand in.
  static const QSet<QString>& cellStarts()
  {
    static const QSet<QString> names{QStringLiteral("td"),      QStringLiteral("th"),    QStringLiteral("tr"),
                                     QStringLiteral("tbody"),   QStringLiteral("thead"), QStringLiteral("tfoot"),
                                     QStringLiteral("caption"), QStringLiteral("col"),   QStringLiteral("colgroup")};
    return names;
  }

  qsizetype lastOpen(const QString& name) const { return mLast.value(name, -1); }
  qsizetype edge(Scope scope) const { return mOpen.isEmpty() ? -1 : mOpen.back().edges[int(scope)]; }

  void push(const QString& name)
  {
    const qsizetype at = mOpen.size();
    const Element* below = mOpen.isEmpty() ? nullptr : &mOpen.back();
    Element element{name, lastOpen(name), -1, {-1, -1, -1}};
    element.notDiv =
      name != QLatin1String("div") && name != QLatin1String("address") ? at : (below ? below->notDiv : -1);
    for (const Scope scope : {Scope::Default, Scope::ListItem, Scope::Table})
      element.edges[int(scope)] = isEdge(scope, name) ? at : (below ? below->edges[int(scope)] : -1);
    mOpen << element;
    mLast.insert(name, at);
  }
  QStringList closedFrom(qsizetype index)
  {
    QStringList closed;
    while (mOpen.size() > index) {
      const Element element = mOpen.takeLast();
      if (element.sameBelow < 0)
        mLast.remove(element.name);
      else
        mLast.insert(element.name, element.sameBelow);
      closed << element.name;
    }
    return closed;
  }

  QList<Element> mOpen;
  // The innermost open element of each name.
  QHash<QString, qsizetype> mLast;
};

bool isPreformatting(const QString& name) { return name == QLatin1String("pre") || name == QLatin1String("listing"); }

void takeTag(Writer& out, const QString& name, bool closing, const HtmlTags::Tag* tag = nullptr)
{
  static const QSet<QString> paragraphs{QStringLiteral("p"),       QStringLiteral("h1"),         QStringLiteral("h2"),
                                        QStringLiteral("h3"),      QStringLiteral("h4"),         QStringLiteral("h5"),
                                        QStringLiteral("h6"),      QStringLiteral("blockquote"), QStringLiteral("ul"),
                                        QStringLiteral("ol"),      QStringLiteral("table"),      QStringLiteral("pre"),
                                        QStringLiteral("listing"), QStringLiteral("hr")};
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
    closing ? out.closeLink() : out.openLink(tag ? hrefOf(*tag) : QString());
  if (!closing && name == QLatin1String("li"))
    out.text(QStringLiteral("- "));
  if (isPreformatting(name))
    closing ? out.endPreformatted() : out.beginPreformatted();
}

// The ends of elements, innermost first.
void takeEnds(Writer& out, const QStringList& ended)
{
  for (const QString& name : ended)
    takeTag(out, name, true);
}

bool isBlank(QStringView text) { return std::all_of(text.begin(), text.end(), isHTMLSpace); }

}  // namespace

QString FromHTML(const QString& html)
{
  // Never shown, in the head or after it: on to the end of their own end tag.
  static const QSet<QString> hidden{QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("title"),
                                    QStringLiteral("template"), QStringLiteral("noframes"), QStringLiteral("noembed"),
                                    QStringLiteral("iframe")};
  // What a head holds without ending; a mail reader runs no scripts, so "noscript" is no more than
  // its content.
  static const QSet<QString> inHead{QStringLiteral("html"),     QStringLiteral("head"),    QStringLiteral("base"),
                                    QStringLiteral("basefont"), QStringLiteral("bgsound"), QStringLiteral("link"),
                                    QStringLiteral("meta"),     QStringLiteral("noscript")};
  Writer out;
  OpenElements open;
  // Up to the first text or element of the body, which HTML 5 lets end the head with or without
  // its end tag.
  bool head = true;
  const auto text = [&](QStringView raw) {
    if (head && isBlank(raw))
      return;
    head = false;
    out.text(raw.toString());
  };
  qsizetype at = 0;
  while (at < html.size()) {
    const qsizetype lt = html.indexOf(u'<', at);
    // A "<" that starts no tag is text.
    if (lt < 0 || !HtmlTags::BeginsTag(html, lt)) {
      const qsizetype stop = lt < 0 ? html.size() : lt + 1;
      text(QStringView(html).mid(at, stop - at));
      at = stop;
      continue;
    }
    text(QStringView(html).mid(at, lt - at));
    const std::optional<HtmlTags::Tag> tag = HtmlTags::TagAt(html, lt);
    if (!tag)
      break;
    at = tag->end;
    const QString& name = tag->name;
    if (name.isEmpty())
      continue;  // a comment or a declaration
    if (!tag->closing && hidden.contains(name)) {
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
    if (head) {
      // Any other end tag in the head is ignored, as HTML 5 does, except those of the body.
      const bool bodyEnd =
        name == QLatin1String("body") || name == QLatin1String("html") || name == QLatin1String("br");
      if ((!tag->closing && inHead.contains(name)) || (tag->closing && !bodyEnd))
        continue;
      head = false;
    }
    if (tag->closing) {
      if (!OpenElements::Kept(name))
        takeTag(out, name, true, &*tag);
      else
        takeEnds(out, open.end(name));  // nothing when its element is not open
      continue;
    }
    takeEnds(out, open.start(name));
    takeTag(out, name, false, &*tag);
  }
  return out.finished();
}

}  // namespace MailPlainText
