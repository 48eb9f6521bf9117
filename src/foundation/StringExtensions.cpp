#include "StringExtensions.h"

#include "RuntimeException.h"

namespace StringExtensions {

namespace {

const QChar kBackslash = QLatin1Char('\\');

void requireBackslash(const QString& escape)
{
  if (escape != QStringView(u"\\"))
    throw RuntimeException(QStringLiteral("SQL-Texte können nur mit dem Backslash als Escape-Zeichen geschrieben werden."));
}

// True when the character needs more than a plain copy.
inline bool isSpecial(char16_t c, bool like)
{
  switch (c) {
  case u'\\': case u'\'': case u'"': case u'\0': case u'\r': case u'\n': case u'\t':
    return true;
  case u'_': case u'%':
    return like;
  default:
    return c >= 0xD800 && c <= 0xDFFF;
  }
}

// One pass over the text. Backslashes inserted for line endings, TABs, quotes and wildcards are
// written once; backslashes of the text are doubled (and doubled again in a LIKE pattern, where
// the pattern reads one level of backslashes itself).
void appendEscaped(QString& out, QStringView text, bool like)
{
  const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
  const qsizetype n = text.size();
  qsizetype run = 0;  // start of the pending run of plain characters
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (!isSpecial(c, like))
      continue;
    if (i > run)
      out.append(QStringView(p + run, i - run));
    run = i + 1;
    switch (c) {
    case u'\\': out.append(like ? QStringView(u"\\\\\\\\") : QStringView(u"\\\\")); break;
    case u'\'': out.append(QStringView(u"''")); break;
    case u'"': out.append(QStringView(u"\\\"")); break;
    case u'\0': break;
    case u'\r':
      if (i + 1 < n && p[i + 1] == u'\n') {
        ++i;
        run = i + 1;
      }
      out.append(QStringView(u"\\n"));
      break;
    case u'\n': out.append(QStringView(u"\\n")); break;
    case u'\t': out.append(QStringView(u"\\t")); break;
    case u'_': out.append(QStringView(u"\\\\_")); break;
    case u'%': out.append(QStringView(u"\\\\%")); break;
    default:  // a surrogate: keep a proper pair, replace a lone half
      if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
        out.append(QStringView(p + i, 2));
        ++i;
        run = i + 1;
      } else {
        out.append(QChar(QChar::ReplacementCharacter));
      }
      break;
    }
  }
  if (n > run)
    out.append(QStringView(p + run, n - run));
}

QString textArray(const QStringList& texts, QStringView type)
{
  QString out;
  qsizetype size = 16;
  for (const QString& t : texts)
    size += t.size() + 5;
  out.reserve(size);
  out.append(QStringView(u"Array["));
  bool first = true;
  for (const QString& t : texts) {
    if (!first)
      out.append(QLatin1Char(','));
    first = false;
    if (t.isEmpty()) {
      out.append(QStringView(u"NULL"));
      continue;
    }
    out.append(QStringView(u"E'"));
    appendEscaped(out, t, false);
    out.append(QLatin1Char('\''));
  }
  out.append(QStringView(u"]::"));
  out.append(type);
  out.append(QStringView(u"[]"));
  return out;
}

bool isQuotedPart(QStringView part)
{
  if (part.size() < 2 || part.front() != u'"' || part.back() != u'"')
    return false;
  const QStringView inner = part.mid(1, part.size() - 2);
  if (inner.isEmpty() || inner.contains(QChar(0)))
    return false;
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] != u'"')
      continue;
    if (i + 1 >= inner.size() || inner[i + 1] != u'"')
      return false;
    ++i;
  }
  return true;
}

}  // namespace

QString getAsSQLEscapedString(const QString& text, const QString& escape, bool escapeLikeWildcards)
{
  requireBackslash(escape);
  QString out;
  out.reserve(text.size() + text.size() / 8 + 4);
  appendEscaped(out, text, escapeLikeWildcards);
  return out;
}

QString getAsSQLFriendlyString(const QString& text, const QString& escape, bool escapeLikeWildcards)
{
  requireBackslash(escape);
  if (text.isEmpty())
    return QStringLiteral("NULL");
  QString out;
  out.reserve(text.size() + text.size() / 8 + 4);
  out.append(QStringView(u"E'"));
  appendEscaped(out, text, escapeLikeWildcards);
  out.append(QLatin1Char('\''));
  return out;
}

QString getAsSQLfriendlyString(const QStringList& texts)
{
  return textArray(texts, u"text");
}

QString getAsSQLfriendlyCiTextArrayString(const QStringList& texts)
{
  return textArray(texts, u"citext");
}

QString Quote(const QString& text)
{
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString DoubleQuote(const QString& name)
{
  QString inner = name;
  inner.remove(QLatin1Char('"'));
  inner.remove(QChar(0));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool IsDoubleQuoted(const QString& text)
{
  if (text.isEmpty())
    return false;
  // Split at the dots between parts; a dot inside quotes belongs to the name.
  qsizetype start = 0;
  bool inQuotes = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'"')
      inQuotes = !inQuotes;  // a doubled quote toggles twice
    else if (text[i] == u'.' && !inQuotes) {
      if (!isQuotedPart(QStringView(text).mid(start, i - start)))
        return false;
      start = i + 1;
    }
  }
  return !inQuotes && isQuotedPart(QStringView(text).mid(start));
}

bool NeedsToBeQuotedAsNameEntityForSQL(const QString& name)
{
  if (name.isEmpty() || name.front().isDigit() || name.front() == u'$')
    return true;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'_' || u == u'$';
    if (!plain)
      return true;
  }
  return false;
}

// ---- file names and patterns ----

QString getFileNameFriendlyVersion(const QString& text)
{
  static const char16_t kRemoved[] = {u'<', u'>', u'?', u'"', u':', u'|', u'\\', u'/', u'*', u' ', u'\u201D'};
  QString name = text;
  for (const char16_t c : kRemoved)
    name.remove(QChar(c));
  qsizetype length = qMin<qsizetype>(name.size(), 255);
  if (length < name.size() && name.at(length - 1).isHighSurrogate())
    --length;  // never cut a character in half
  return name.left(length);
}

bool Matches(const QString& text, const QString& pattern)
{
  const bool anchoredAtStart = !pattern.startsWith(u'*');
  const bool anchoredAtEnd = !pattern.endsWith(u'*');
  const QStringList pieces = pattern.split(u'*', Qt::SkipEmptyParts);
  qsizetype position = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    const qsizetype found = text.indexOf(piece, position, Qt::CaseInsensitive);
    if (found < 0)
      return false;
    if (i == 0 && anchoredAtStart && found != 0)
      return false;
    if (i == pieces.size() - 1 && anchoredAtEnd && found != text.size() - piece.size())
      return false;
    position = found + piece.size();
  }
  return true;
}

}  // namespace StringExtensions
