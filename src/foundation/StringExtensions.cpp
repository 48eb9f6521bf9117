/*
 * Brings text into the forms its receivers need (SQL literals and bound parameters, HTML, CSV,
 * mail headers, file names) and tests, cuts and decodes text. The functions are free and share no
 * changing state, just constant tables. SQL literals take one path: requireBackslash checks the
 * escape sign, appendEscaped makes room for the worst case and writeEscaped fills it in one pass.
 * Bound parameters are not escaped as literals; they pass through withPairedSurrogates, which the
 * CSV and mail header forms use too, because half a surrogate pair has no valid UTF-8 form.
 */
#include "StringExtensions.h"

#include "MailHeaderText.h"
#include "RuntimeException.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>

namespace StringExtensions {

namespace {

// The escaping below is built on backslashes inside E'' literals, so another escape sign is
// refused before anything is written instead of being ignored.
void requireBackslash(const QString& escape)
{
  if (escape != QStringView(u"\\"))
    throw RuntimeException(
      QStringLiteral("SQL-Texte können nur mit dem Backslash als Escape-Zeichen geschrieben werden."));
}

// Characters below 128 that need more than a plain copy: 1 always, 2 only in LIKE patterns.
constexpr auto kSpecial = [] {
  std::array<unsigned char, 128> table{};
  for (const char c : {'\\', '\'', '"', '\0', '\r', '\n', '\t'})
    table[size_t(c)] = 1;
  table['_'] = table['%'] = 2;
  return table;
}();

// The most characters one character of the text can become.
constexpr qsizetype maxGrowth(bool like) { return like ? 4 : 2; }

// Writes the escaped text to dst, which has room for maxGrowth(like) characters per character of
// the text, in one pass; returns the number of characters written. Backslashes of the text are
// doubled (and doubled again in a LIKE pattern, where the pattern reads one level of backslashes
// itself); the backslashes written for line endings, TABs, quotes and wildcards are not.
qsizetype writeEscaped(char16_t* dst, QStringView text, bool like)
{
  const char16_t* src = reinterpret_cast<const char16_t*>(text.data());
  const qsizetype n = text.size();
  // Selects bits of kSpecial: 3 lets the entries 1 and 2 through, 1 leaves the wildcards "_" and
  // "%" as plain characters.
  const unsigned char mask = like ? 3 : 1;
  char16_t* const begin = dst;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = src[i];
    // The fast path: below 128 the table decides, above it everything but a surrogate is copied as
    // it is.
    if (c < 128 ? !(kSpecial[c] & mask) : (c < 0xD800 || c > 0xDFFF)) {
      *dst++ = c;
      continue;
    }
    switch (c) {
    case u'\\':
      *dst++ = u'\\';
      *dst++ = u'\\';
      // In a LIKE pattern one backslash becomes four: the E'' literal reads them as two, and the
      // pattern reads those two as one ordinary backslash. This is the worst case that maxGrowth
      // counts as 4.
      if (like) {
        *dst++ = u'\\';
        *dst++ = u'\\';
      }
      break;
    case u'\'':
      *dst++ = u'\'';
      *dst++ = u'\'';
      break;
    case u'"':
      *dst++ = u'\\';
      *dst++ = u'"';
      break;
    // PostgreSQL text cannot hold this character, so it is dropped.
    case u'\0':
      break;
    case u'\r':
      // CR LF is taken as one line end: "a", CR, LF, "b" gets a single backslash and "n" between
      // the letters, not two.
      if (i + 1 < n && src[i + 1] == u'\n')
        ++i;
      Q_FALLTHROUGH();
    case u'\n':
      *dst++ = u'\\';
      *dst++ = u'n';
      break;
    case u'\t':
      *dst++ = u'\\';
      *dst++ = u't';
      break;
    // Reached for LIKE patterns alone. The literal reads the two backslashes as one, and that one
    // makes the wildcard an ordinary character of the pattern.
    case u'_':
    case u'%':
      *dst++ = u'\\';
      *dst++ = u'\\';
      *dst++ = c;
      break;
    default:  // a surrogate: keep a proper pair, replace a lone half
      if (c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
        *dst++ = c;
        *dst++ = src[++i];
      } else {
        *dst++ = u'\uFFFD';
      }
      break;
    }
  }
  return dst - begin;
}

// Appends the escaped text, optionally between prefix and suffix, to out.
void appendEscaped(QString& out, QStringView text, bool like, QStringView prefix = {}, QStringView suffix = {})
{
  // Grown to the worst case first, so that writeEscaped needs no bounds checks, and cut at the end
  // to what was written. For "it's" between E' and ' there is room for 2 + 4 * 2 + 1 = 11
  // characters, of which E'it''s' uses 8. The text must not be a view into out, since the resize
  // may move its buffer.
  const qsizetype base = out.size();
  out.resize(base + prefix.size() + text.size() * maxGrowth(like) + suffix.size());
  char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + base;
  std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), dst);
  dst += prefix.size();
  dst += writeEscaped(dst, text, like);
  std::copy(suffix.utf16(), suffix.utf16() + suffix.size(), dst);
  dst += suffix.size();
  out.resize(dst - reinterpret_cast<char16_t*>(out.data()));
}

// Builds an array constructor with a cast: "a" and an empty text with the type text give
// Array[E'a',NULL]::text[]. The cast is also what makes an empty list valid, since PostgreSQL
// cannot tell the element type of a bare Array[].
QString textArray(const QStringList& texts, QStringView type)
{
  QString out;
  qsizetype size = 16;
  // The 5 covers what surrounds a text: E, two quotes and a comma make 4, and NULL with its comma
  // makes 5.
  for (const QString& t : texts)
    size += t.size() * maxGrowth(false) + 5;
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
    appendEscaped(out, t, false, u"E'", u"'");
  }
  out.append(QStringView(u"]::"));
  out.append(type);
  out.append(QStringView(u"[]"));
  return out;
}

// The text with every unpaired UTF-16 surrogate replaced by U+FFFD, so that it has a proper
// UTF-8 form.
QString withPairedSurrogates(const QString& text)
{
  // Read without a copy first: nearly every text holds no unpaired half and comes back as it is
  // (bound parameters of many thousand addresses pass through here).
  const QChar* in = text.constData();
  const qsizetype size = text.size();
  qsizetype i = 0;
  for (; i < size; ++i) {
    if (!in[i].isSurrogate())
      continue;
    // A proper pair is stepped over as a whole; the first half without a partner ends the loop,
    // and i stays on it.
    if (in[i].isHighSurrogate() && i + 1 < size && in[i + 1].isLowSurrogate())
      ++i;
    else
      break;
  }
  if (i == size)
    return text;
  // The second pass works on a copy and goes on from i, since everything before it is known to be
  // paired. Calling data() detaches the copy, so the caller's text stays as it was.
  QString out = text;
  QChar* data = out.data();
  for (; i < size; ++i) {
    if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate())
      ++i;
    else if (data[i].isSurrogate())
      data[i] = QChar(QChar::ReplacementCharacter);
  }
  return out;
}

// One part of a quoted name: quotes at both ends, at least one character between them, no NUL, and
// each quote inside doubled. "a""b" holds, while "a"b" and a bare pair of quotes do not.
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

// Returns the escaped text without quotes around it. It belongs inside an E'' literal, because a
// standard '' literal takes backslashes as ordinary characters.
QString getAsSQLEscapedString(const QString& text, const QString& escape, bool escapeLikeWildcards)
{
  requireBackslash(escape);
  QString out;
  appendEscaped(out, text, escapeLikeWildcards);
  return out;
}

// Returns a complete literal: "it's" gives E'it''s'. A null and an empty text both give the word
// NULL, so the result must be placed where SQL accepts NULL; a comparison with "=" is not true for
// it.
QString getAsSQLFriendlyString(const QString& text, const QString& escape, bool escapeLikeWildcards)
{
  requireBackslash(escape);
  if (text.isEmpty())
    return QStringLiteral("NULL");
  QString out;
  appendEscaped(out, text, escapeLikeWildcards, u"E'", u"'");
  return out;
}

QString getAsSQLfriendlyString(const QStringList& texts) { return textArray(texts, u"text"); }

// For a value that is bound and not written into the statement, so nothing is escaped. A null text
// stays null and an empty one stays empty, unlike in getAsSQLFriendlyString, where both become
// NULL.
QString getAsSQLParameterText(const QString& text)
{
  if (text.isNull())
    return text;
  QString out = withPairedSurrogates(text);
  if (out.contains(QChar(0)))
    out.remove(QChar(0));
  return out;
}

// Writes PostgreSQL's input form of an array, to be bound as one parameter: the texts a, an empty
// one and x"y give {"a",NULL,"x\"y"}. Quoting each non-empty text keeps commas, braces and the
// word NULL inside a text from being read as syntax.
QString getAsSQLArrayParameterText(const QStringList& texts)
{
  // Measured first, then written in one go: the list may hold many thousand addresses. The
  // parameter as a whole goes through getAsSQLParameterText when it is bound.
  const auto escaped = [](QChar c) { return c == u'"' || c == u'\\'; };
  // Two braces and the commas between the texts; without the max an empty list would count -1
  // commas and leave no room for "{}".
  qsizetype size = 2 + std::max<qsizetype>(texts.size() - 1, 0);
  // This sum must equal exactly what the loop below writes, since the buffer starts uninitialised
  // and is not cut afterwards. The 4 is NULL, the 2 are the quotes, and the count is one backslash
  // per quote or backslash: x"y needs 3 + 2 + 1 = 6. Whoever changes the writing must change this
  // line with it.
  for (const QString& t : texts)
    size += t.isEmpty() ? 4 : t.size() + 2 + std::count_if(t.cbegin(), t.cend(), escaped);
  QString out(size, Qt::Uninitialized);
  QChar* dst = out.data();
  *dst++ = u'{';
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i > 0)
      *dst++ = u',';
    if (texts[i].isEmpty()) {
      for (const QChar c : QStringView(u"NULL"))
        *dst++ = c;
      continue;
    }
    *dst++ = u'"';
    for (const QChar c : texts[i]) {
      if (escaped(c))
        *dst++ = u'\\';
      *dst++ = c;
    }
    *dst++ = u'"';
  }
  *dst++ = u'}';
  return out;
}

QString ReplaceUnpairedSurrogates(const QString& text) { return withPairedSurrogates(text); }

QString getAsSQLfriendlyCiTextArrayString(const QStringList& texts) { return textArray(texts, u"citext"); }

QString Quote(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// Quotes inside the name are removed, not doubled: a"b becomes "ab".
QString DoubleQuote(const QString& name)
{
  QString inner = withPairedSurrogates(name);
  inner.remove(QLatin1Char('"'));
  inner.remove(QChar(0));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

// True for one or more quoted parts joined by dots, such as "schema"."table". Each part goes
// through isQuotedPart, so a bare part, an empty part (as after a dot at the end) or an unclosed
// quote gives false.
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

// my_table and größe give false; 1st, $a, a-b and the empty name give true.
bool NeedsToBeQuotedAsNameEntityForSQL(const QString& name)
{
  // The server's own rule for bare names: ASCII letters, digits, "_" and "$", and any character
  // beyond ASCII; no digit or "$" first.
  if (name.isEmpty() || name.front().isDigit() || name.front() == u'$')
    return true;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool plain = u >= 0x80 || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'_' || u == u'$';
    if (!plain)
      return true;
  }
  return false;
}

// ---- tests ----

bool Contains(const QString& text, const QString& part) { return text.contains(part, Qt::CaseInsensitive); }

// An empty list gives false here but true in ContainsAll. An empty part is contained in every
// text.
bool ContainsAny(const QString& text, const QStringList& parts)
{
  for (const QString& part : parts)
    if (Contains(text, part))
      return true;
  return false;
}

bool ContainsAll(const QString& text, const QStringList& parts)
{
  for (const QString& part : parts)
    if (!Contains(text, part))
      return false;
  return true;
}

// Both ways ignore case. By bytes, the text is first cut to the length of the prefix in UTF-8, so
// "ä" takes two bytes; a cut that falls inside a character decodes to U+FFFD.
bool BeginsWith(const QString& text, const QString& prefix, bool byBytes)
{
  if (!byBytes)
    return text.startsWith(prefix, Qt::CaseInsensitive);
  const QByteArray bytes = prefix.toUtf8();
  return QString::fromUtf8(text.toUtf8().left(bytes.size())).compare(prefix, Qt::CaseInsensitive) == 0;
}

// By bytes it works like BeginsWith, cutting from the end of the text.
bool EndsWith(const QString& text, const QString& suffix, bool byBytes)
{
  if (!byBytes)
    return text.endsWith(suffix, Qt::CaseInsensitive);
  const QByteArray bytes = suffix.toUtf8();
  return QString::fromUtf8(text.toUtf8().right(bytes.size())).compare(suffix, Qt::CaseInsensitive) == 0;
}

bool BeginsWithAny(const QString& text, const QStringList& prefixes)
{
  for (const QString& prefix : prefixes)
    if (BeginsWith(text, prefix))
      return true;
  return false;
}

bool EndsWithAnyOf(const QString& text, const QStringList& suffixes)
{
  for (const QString& suffix : suffixes)
    if (EndsWith(text, suffix))
      return true;
  return false;
}

bool IsAnyOf(const QString& text, const QStringList& values) { return values.contains(text, Qt::CaseInsensitive); }

// Looks at the first UTF-16 unit, so an umlaut written as a letter and a combining diaeresis gives
// false.
bool BeginsWithUmlaut(const QString& text) { return !text.isEmpty() && QStringView(u"äöüÄÖÜ").contains(text.front()); }

bool BeginsWithDigit(const QString& text) { return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9'; }

bool IsDigit(const QString& text) { return !text.isEmpty() && QStringView(u"0123456789").contains(text); }

// With the system's reading the text must be a real date in the locale's short format, in the same
// with a four-digit year, or in the long format. Without it just the shape counts.
bool looksLikeDate(const QString& text, bool useSystemDateReading)
{
  if (useSystemDateReading) {
    const QLocale locale;
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString fullYear = shortFormat;
    // Without this test a format that has "yyyy" already would end up with eight of them, since
    // "yy" occurs in it twice.
    if (!fullYear.contains(QStringLiteral("yyyy")))
      fullYear.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    for (const QString& format : {shortFormat, fullYear, locale.dateFormat(QLocale::LongFormat)})
      if (locale.toDate(text.trimmed(), format).isValid())
        return true;
    return false;
  }
  const QByteArray bytes = text.toUtf8();
  // The length is tested first, so that the bytes 2 and 5 exist. "31.12.99" and "31.12.1999" hold,
  // "00.12.1999" does not; beyond the two dots and the leading "00" the characters are not looked
  // at.
  return (bytes.size() == 10 || bytes.size() == 8) && bytes[2] == '.' && bytes[5] == '.' && !bytes.startsWith("00");
}

namespace {

// The number a text begins with, cut toward zero; 0 when it begins with none.
double leadingNumber(const QString& text)
{
  // "7.9 h" gives 7, "-3" gives -3 and "abc" gives 0.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? std::trunc(m.captured(0).toDouble()) : 0.0;
}

bool onlyOf(QStringView text, QStringView allowed)
{
  for (const QChar c : text)
    if (!allowed.contains(c))
      return false;
  return true;
}

}  // namespace

// Hours and minutes are read by leadingNumber, so text behind the digits does no harm: "8:30 Uhr"
// holds, "24:00" does not. A third piece may be there, but its content is not read.
bool looksLikeTime(const QString& text)
{
  const QStringList pieces = text.split(QLatin1Char(':'));
  if (pieces.size() != 2 && pieces.size() != 3)
    return false;
  const double hours = leadingNumber(pieces[0].trimmed());
  const double minutes = leadingNumber(pieces[1].trimmed());
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

// onlyOf is true for the empty text, so a blank text passes here, while looksLikeInteger asks for
// at least one character and trims nothing.
bool looksLikeNumber(const QString& text) { return onlyOf(text.trimmed(), u"0123456789.,"); }

bool looksLikeInteger(const QString& text) { return !text.isEmpty() && onlyOf(text, u"0123456789."); }

// The currency sign must be the very last character; no number is asked for. "5 €" holds, "€ 5"
// does not.
bool looksLikeMoney(const QString& text)
{
  return EndsWithAnyOf(text, {QStringLiteral("€"), QStringLiteral("$"), QStringLiteral("£")});
}

// Matches the whole text, ignoring case, against a pattern in which "*" stands for any run of
// characters, also an empty one; all other signs stand for themselves. The pieces between the
// stars are searched from left to right, each at its first place behind the one before, which
// leaves the most text for the rest. An empty pattern, like one of stars alone, has no pieces and
// matches every text.
bool Matches(const QString& text, const QString& pattern)
{
  const bool anchoredStart = !pattern.startsWith(QLatin1Char('*'));
  const bool anchoredEnd = !pattern.endsWith(QLatin1Char('*'));
  const QStringList pieces = pattern.split(QLatin1Char('*'), Qt::SkipEmptyParts);
  qsizetype position = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    const bool last = i == pieces.size() - 1;
    if (last && anchoredEnd) {
      // The last piece must end the text; any occurrence after the previous piece will do.
      const qsizetype at = text.size() - piece.size();
      // Comparing with position keeps the last piece from overlapping the one before: "ab*ba" does
      // not match "aba", since at is 1 and position already 2. A pattern without a star has one
      // piece that is first and last at once, so at must be 0 and the whole text must be equal.
      return at >= position && (i > 0 || !anchoredStart || at == 0) &&
             QStringView(text).mid(at).compare(piece, Qt::CaseInsensitive) == 0;
    }
    const qsizetype found = text.indexOf(piece, position, Qt::CaseInsensitive);
    // Without a star in front the first piece must stand at the very beginning.
    if (found < 0 || (i == 0 && anchoredStart && found != 0))
      return false;
    position = found + piece.size();
  }
  return true;
}

// ---- transformations ----

QString TitleCase(const QString& text)
{
  QString result = text;
  bool wordStart = true;
  for (QChar& c : result) {
    if (wordStart && c.isLetter())
      c = c.toUpper();
    // Whatever is neither letter nor digit starts a new word: "anna-lena o'neil" gives "Anna-Lena
    // O'Neil". The other letters of a word keep their case.
    wordStart = !c.isLetterOrNumber();
  }
  return result;
}

// The breaks go without a trace, so that "a\r\nb" becomes "ab"; SingleLine puts a blank in their
// place.
QString StripLineBreaks(const QString& text)
{
  QString out = text;
  out.remove(QLatin1Char('\r'));
  out.remove(QLatin1Char('\n'));
  return out;
}

namespace {

// The code point that begins at the position (a surrogate pair's whole).
char32_t CodePointAt(const QString& text, qsizetype at)
{
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(c, text[at + 1]);
  return c.unicode();
}

bool RegionalIndicator(char32_t u) { return u >= 0x1F1E6 && u <= 0x1F1FF; }

// The code point that goes with the one before it: a combining mark, a variation selector, an
// emoji's skin tone or tag, a joiner, or what a joiner joins.
bool Continues(const QString& text, qsizetype at)
{
  // The position must be at least 1 and inside the text, because the unit before it is read below;
  // CuttableAt has returned for both ends before it calls this.
  const char32_t u = CodePointAt(text, at);
  switch (QChar::category(u)) {
  case QChar::Mark_NonSpacing:
  case QChar::Mark_SpacingCombining:
  case QChar::Mark_Enclosing:
    return true;
  default:
    break;
  }
  return u == 0x200D || text[at - 1] == QChar(0x200D) || (u >= 0x1F3FB && u <= 0x1F3FF) ||
         (u >= 0xE0020 && u <= 0xE007F);
}

// The text may be cut at the position: not inside a surrogate pair, not before what continues the
// character before it, not between the two halves of a flag. Qt's boundary finder alone is not
// trusted with this: Qt 6.4 marks every position of a run of digits, blanks and emoji before
// Devanagari or Tamil as a boundary, inside surrogate pairs too.
bool CuttableAt(const QString& text, qsizetype at)
{
  if (at <= 0 || at >= text.size())
    return true;
  if (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
    return false;
  if (Continues(text, at))
    return false;
  if (!RegionalIndicator(CodePointAt(text, at)))
    return true;
  // A flag is a pair of regional indicators: cut only after an even run of them.
  qsizetype before = 0;
  // Steps back two units at a time, as each indicator is a surrogate pair. In two flags side by
  // side (eight units), position 4 has two indicators before it and may be cut; position 2 has one
  // and may not.
  for (qsizetype i = at; i >= 2 && RegionalIndicator(CodePointAt(text, i - 2)); i -= 2)
    ++before;
  return before % 2 == 0;
}

}  // namespace

// Cuts a text longer than most to at most that many UTF-16 units, with the ellipsis counted in, as
// long as most is 1 or more; at 0 a non-empty text leaves just the ellipsis. The result may be
// shorter, since cuts move to character boundaries and blanks beside the ellipsis are trimmed.
QString Shortened(const QString& text, qsizetype most, Cut where)
{
  if (text.size() <= most)
    return text;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  // The boundary at or before the position, or at or after it, where the text may be cut.
  const auto boundary = [&graphemes, &text](qsizetype at, bool before) {
    // The finder proposes a position and CuttableAt has the last word. Each refusal moves on by
    // one unit, down for the head and up for the tail, so that the kept parts shrink and do not
    // grow. The loop ends because both ends of the text count as cuttable.
    for (;;) {
      graphemes.setPosition(int(at));
      if (!graphemes.isAtBoundary()) {
        const qsizetype found = before ? graphemes.toPreviousBoundary() : graphemes.toNextBoundary();
        at = found >= 0 ? found : (before ? 0 : text.size());
      }
      if (CuttableAt(text, at))
        return at;
      at += before ? -1 : 1;
    }
  };
  // One unit is set aside for the ellipsis. With most at 10, 9 remain: a cut in the middle keeps 3
  // from the end and 6 from the front, any other cut keeps 9 from the front.
  most = std::max<qsizetype>(0, most - 1);
  const qsizetype kept = where == Cut::Middle ? most / 3 : 0;
  const qsizetype head = boundary(most - kept, true);
  // With nothing kept from the end the tail starts at the text's size, so the mid() below adds
  // nothing.
  const qsizetype tail = kept > 0 ? boundary(text.size() - kept, false) : text.size();
  return text.left(head).trimmed() + QStringLiteral("…") + text.mid(tail).trimmed();
}

// Each break becomes one blank, and CR LF counts as one break: "a\r\nb" gives "a b", while
// "a\n\nb" gets two blanks. Tabs and other control characters stay.
QString SingleLine(const QString& text)
{
  const auto isBreak = [](QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
  };
  if (std::none_of(text.begin(), text.end(), isBreak))
    return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isBreak(text[i])) {
      out += text[i];
      continue;
    }
    out += u' ';
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
  }
  return out;
}

// An n of the text's length or more gives an empty text; a negative n takes nothing away.
// TrimNCharsFromStart keeps the same rules.
QString TrimNCharsFromEnd(const QString& text, qsizetype n)
{
  return n >= text.size() ? QString() : text.left(text.size() - std::max<qsizetype>(n, 0));
}

QString TrimNCharsFromStart(const QString& text, qsizetype n)
{
  return n >= text.size() ? QString() : text.mid(std::max<qsizetype>(n, 0));
}

// Just the ASCII digits count as digits. "+49 (0)30" with "+" to keep gives "+49030".
QString StripAllNonDigits(const QString& text, const QString& charactersToKeep)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if ((c >= u'0' && c <= u'9') || charactersToKeep.contains(c, Qt::CaseInsensitive))
      out.append(c);
  return out;
}

// Compatibility decomposition splits an accented letter into its base letter and combining marks;
// the letter is kept and the marks are dropped. Letters that do not decompose come from the table,
// and what is in neither becomes "?". "Müßig €5" gives "Mussig EUR5": "ü" becomes "u", not "ue".
QString ToAscii(const QString& text)
{
  static const QHash<char16_t, QString> special = {
    {u'ß', "ss"}, {u'ẞ', "SS"}, {u'æ', "ae"}, {u'Æ', "AE"}, {u'œ', "oe"}, {u'Œ', "OE"}, {u'ø', "o"},   {u'Ø', "O"},
    {u'ł', "l"},  {u'Ł', "L"},  {u'đ', "d"},  {u'Đ', "D"},  {u'þ', "th"}, {u'Þ', "TH"}, {u'€', "EUR"}, {u'„', "\""},
    {u'“', "\""}, {u'”', "\""}, {u'‚', "'"},  {u'‘', "'"},  {u'’', "'"},  {u'–', "-"},  {u'—', "-"},
  };
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString out;
  out.reserve(decomposed.size());
  for (qsizetype i = 0; i < decomposed.size(); ++i) {
    const QChar c = decomposed[i];
    if (c.unicode() < 0x80) {
      out.append(c);
    } else if (c.category() == QChar::Mark_NonSpacing) {
      continue;
    } else if (const auto it = special.constFind(c.unicode()); it != special.constEnd()) {
      out.append(*it);
    } else {
      // Skips the second half of a pair, so that one character gives one "?" and not two.
      if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate())
        ++i;
      out.append(QLatin1Char('?'));
    }
  }
  return out;
}

QString PadInCharacter(const QString& text, const QString& character) { return character + text + character; }

QString Str(const QString& text) { return text; }

// The parts are removed in list order, each from what the ones before have left, so a removal can
// create a later match: "axbc" without "x" and then "ab" gives "c".
QString removeAllOf(const QString& text, const QStringList& parts)
{
  QString out = text;
  for (const QString& part : parts)
    if (!part.isEmpty())
      out.remove(part, Qt::CaseInsensitive);
  return out;
}

// "a[b]c" with the markers "[" and "]" gives "b". wholeTextWhenMissing applies to a missing start
// marker; a missing end marker gives an empty text either way.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker,
                       bool wholeTextWhenMissing)
{
  const qsizetype start = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
  if (start < 0)
    return wholeTextWhenMissing ? text : QString();
  const qsizetype from = start + startMarker.size();
  const qsizetype end = text.indexOf(endMarker, 0, Qt::CaseInsensitive);
  if (end < 0 || from >= end)
    return QString();
  return text.mid(from, end - from);
}

QString getFirstRow(const QString& text)
{
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'\r' || text[i] == u'\n')
      return text.left(i);
  return text;
}

// Drops the characters instead of replacing them, blanks included: "a b/c.txt" gives "abc.txt".
// Different texts can therefore end up with the same name, and the result can be empty, also for
// "." and "..", which would name folders; the caller must be ready for both.
QString getFileNameFriendlyVersion(const QString& text)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (QStringView(u"<>?\":|\\/* \u201D").contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
      continue;
    out.append(c);
  }
  // A UTF-16 unit takes at least one byte of UTF-8, so nothing that could fit is lost here, and
  // the loop below, which converts the name anew in each pass, stays short.
  out.truncate(255);
  // File systems count bytes, not characters: keep at most 255 bytes of whole characters.
  while (out.toUtf8().size() > 255) {
    out.chop(1);
    // The character cut off may have been the second half of a pair; then its first half goes too.
    if (!out.isEmpty() && out.back().isHighSurrogate())
      out.chop(1);
  }
  if (out == QStringLiteral(".") || out == QStringLiteral(".."))
    return QString();
  return out;
}

// Each search starts behind the last hit, so hits do not overlap: "aa" stands twice in "aaaa". An
// empty part would be found at the same place again and again, hence the early 0.
qsizetype numberOfOccurances(const QString& text, const QString& part)
{
  if (part.isEmpty())
    return 0;
  qsizetype count = 0;
  for (qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(part, at + part.size(), Qt::CaseInsensitive))
    ++count;
  return count;
}

// ---- mail header, HTML and CSV forms, byte-order marks ----

namespace {
// Code page 1252 from 0x80 to 0x9F, where it differs from Latin-1: the five codes it leaves
// unassigned are the C1 controls, as Windows and HTML take them.
constexpr char16_t kCp1252High[32] = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
  0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The HTML names of the characters 160 to 255, in code order.
constexpr const char* kLatin1Names[96] = {
  "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
  "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
  "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
  "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
  "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
  "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
  "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
  "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
}  // namespace

// Escapes the signs of markup and writes the characters 160 to 255 by their names, so that "ä"
// goes out as auml. Unlike HTMLify it leaves apostrophes, line breaks and surrogates as they are.
QString EncodingToHTML(const QString& text)
{
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'&')
      out += QStringLiteral("&amp;");
    else if (u == u'<')
      out += QStringLiteral("&lt;");
    else if (u == u'>')
      out += QStringLiteral("&gt;");
    else if (u == u'"')
      out += QStringLiteral("&quot;");
    else if (u >= 160 && u <= 255)
      out += u'&' + QLatin1String(kLatin1Names[u - 160]) + u';';
    else
      out += c;
  }
  return out;
}

namespace {

// The character a numeric reference stands for, as HTML 5 reads it: 0x80 to 0x9F by code page 1252,
// since pages written in it name their "€", "„" and "–" so; nothing, half of a character or a
// number beyond Unicode is U+FFFD.
char32_t numericReference(QStringView digits, int base)
{
  bool ok = false;
  const qulonglong number = digits.toULongLong(&ok, base);
  // A number too large for the type clears ok and ends as U+FFFD, like zero and the other values
  // without a character.
  if (!ok || number == 0 || number > 0x10FFFF || QChar::isSurrogate(char32_t(number)))
    return QChar::ReplacementCharacter;
  // The reference 128 (0x80) reads entry 0 and gives U+20AC, the euro sign, not the control
  // character of that number.
  if (number >= 0x80 && number < 0xA0)
    return kCp1252High[number - 0x80];
  return char32_t(number);
}

}  // namespace

// Reads the text once and does not look at its own output again, so a doubly escaped text loses
// one level: &amp;lt; becomes &lt;. A reference counts only with its semicolon, and names are
// matched by case, as "Auml" and "auml" differ. An unknown name goes to unknownName whole, with
// ampersand and semicolon, or stays as written when no function is given.
QString DecodeHTMLCharacterReferences(const QString& text,
                                      const std::function<QString(const QString& reference)>& unknownName)
{
  if (!text.contains(u'&'))
    return text;
  static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
  QString decoded;
  qsizetype last = 0;
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // Copies the text between the last reference and this one; the piece behind the final
    // reference follows after the loop.
    decoded += QStringView(text).mid(last, match.capturedStart() - last);
    last = match.capturedEnd();
    const QString name = match.captured(1);
    bool ok = false;
    char32_t code = 0;
    if (name.startsWith(u'#')) {
      const bool hex = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive);
      code = numericReference(QStringView(name).mid(hex ? 2 : 1), hex ? 16 : 10);
      ok = true;
    } else {
      static const QHash<QString, char32_t> named = [] {
        QHash<QString, char32_t> names{{QStringLiteral("amp"), u'&'},
                                       {QStringLiteral("lt"), u'<'},
                                       {QStringLiteral("gt"), u'>'},
                                       {QStringLiteral("quot"), u'"'},
                                       {QStringLiteral("apos"), u'\''}};
        // Built from the table that EncodingToHTML writes with, so each name it writes is read
        // back here.
        for (char32_t c = 160; c <= 255; ++c)
          names.insert(QString::fromLatin1(kLatin1Names[c - 160]), c);
        return names;
      }();
      const auto found = named.constFind(name);
      ok = found != named.constEnd();
      if (ok)
        code = *found;
    }
    if (ok)
      decoded += QString::fromUcs4(&code, 1);
    else if (!ok && !name.startsWith(u'#') && unknownName)
      decoded += unknownName(match.captured(0));
    else
      decoded += match.captured(0);
  }
  decoded += QStringView(text).mid(last);
  return decoded;
}

// Text as HTML content or as a quoted attribute value's characters: signs of markup are escaped, a
// line end (CR LF as one) becomes a break tag, NUL is dropped and half a surrogate pair is
// replaced.
QString HTMLify(const QString& text)
{
  // Most texts have nothing to escape and come back as they are; the rest is copied in runs.
  static constexpr auto kSpecialAscii = [] {
    std::array<bool, 128> special{};
    for (const char c : {'&', '<', '>', '"', '\'', '\0', '\r', '\n'})
      special[size_t(c)] = true;
    return special;
  }();
  // Surrogates count as special so that each one is checked for its partner; other characters
  // beyond ASCII need no change.
  const auto special = [](char16_t u) { return u < 128 ? kSpecialAscii[u] : QChar::isSurrogate(u); };
  qsizetype plain = 0;
  while (plain < text.size() && !special(text[plain].unicode()))
    ++plain;
  if (plain == text.size())
    return text;
  QString out;
  out.reserve(text.size() + text.size() / 4 + 8);
  out.append(QStringView(text).left(plain));
  for (qsizetype i = plain; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!special(c.unicode())) {
      qsizetype run = i + 1;
      while (run < text.size() && !special(text[run].unicode()))
        ++run;
      out.append(QStringView(text).mid(i, run - i));
      // The loop's own step then lands on the special character that ended the run.
      i = run - 1;
      continue;
    }
    switch (c.unicode()) {
    case u'&':
      out.append(QStringView(u"&amp;"));
      break;
    case u'<':
      out.append(QStringView(u"&lt;"));
      break;
    case u'>':
      out.append(QStringView(u"&gt;"));
      break;
    case u'"':
      out.append(QStringView(u"&quot;"));
      break;
    case u'\'':
      // Written as a number because HTML 4 has no name for the apostrophe.
      out.append(QStringView(u"&#39;"));
      break;
    case u'\0':
      break;
    case u'\r':
      if (i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      Q_FALLTHROUGH();
    case u'\n':
      out.append(QStringView(u"<br>\r\n"));
      break;
    default:
      // A surrogate: a pair stays, a half alone becomes U+FFFD.
      if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        out.append(QStringView(text).mid(i, 2));
        ++i;
      } else {
        out.append(QChar(QChar::ReplacementCharacter));
      }
    }
  }
  return out;
}

// The first line is measured as if nothing stood in front of the words, since EncodedWords is
// called without its firstLineUsed. Line breaks vanish here and leave no blank.
QString getAsMailHeaderFriendlyStringUTF8(const QString& text)
{
  // Halves of a character are paired where they stand, before anything between them is dropped:
  // a half, a line break and another half are not one character.
  return MailHeaderText::EncodedWords(StripLineBreaks(withPairedSurrogates(text)).remove(QChar(0)));
}

// Counts bytes of UTF-8, not characters, so a piece can end inside a character: "aä" cut by 2
// gives the bytes 61 C3 and then A4. Join the pieces before decoding them. The empty text gives an
// empty list.
QList<QByteArray> SplitByLengthB(const QString& text, qsizetype n)
{
  // A length of 0 would keep the loop below from moving on.
  if (n < 1)
    throw RuntimeException(QStringLiteral("SplitByLengthB: Die Länge muss mindestens 1 sein."));
  const QByteArray bytes = text.toUtf8();
  QList<QByteArray> pieces;
  pieces.reserve(bytes.size() / n + 1);
  for (qsizetype at = 0; at < bytes.size(); at += n)
    pieces.append(bytes.mid(at, n));
  return pieces;
}

// Returns the field in double quotes, with each double quote inside doubled, whatever quoteText
// is. A different quoteText gets escapeText in front as well: with ' and a backslash, it's becomes
// "it\'s".
QString getCSVFriendlyString(const QString& text, const QString& quoteText, const QString& escapeText)
{
  QString out = withPairedSurrogates(text);
  out.remove(QChar(0));
  const QString doubleQuote = QStringLiteral("\"");
  if (!quoteText.isEmpty() && quoteText != doubleQuote)
    out.replace(quoteText, escapeText + quoteText, Qt::CaseInsensitive);
  // Runs after the replacement above, so that double quotes brought in by escapeText are doubled
  // too. A double quote as quoteText is skipped above because this line already takes care of it.
  out.replace(doubleQuote, QStringLiteral("\"\""));
  return doubleQuote + out + doubleQuote;
}

// Encodes straight into the end of bytes, without an array in between: room for the encoder's
// upper bound is added, then the array is cut to where the encoder stopped. What bytes held before
// stays in front.
void appendUtf8(QByteArray& bytes, QStringView text)
{
  QStringEncoder encoder(QStringConverter::Utf8);
  const qsizetype used = bytes.size();
  bytes.resize(used + encoder.requiredSpace(text.size()));
  char* end = encoder.appendToBuffer(bytes.data() + used, text);
  bytes.truncate(end - bytes.constData());
}

namespace {

QString decodeCp1252(const QByteArray& bytes)
{
  QString out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    // Made unsigned first, since a byte from 0x80 would be negative where char is signed and miss
    // the range test. Outside 0x80 to 0x9F the byte's value is the character's code, as in
    // Latin-1.
    const uchar u = uchar(b);
    out.append(QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u)));
  }
  return out;
}

QString decodeKeepingMark(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
  // With this flag the decoder hands the byte-order mark on as U+FEFF instead of swallowing it, so
  // the result begins with the mark.
  QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

bool isValidUtf8(const QByteArray& bytes)
{
  QStringDecoder decoder(QStringConverter::Utf8);
  // The text itself is not needed; decoding it is what sets the error state asked for next.
  const QString ignored = decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

// Decodes by the byte-order mark when there is one, and the mark stays in the result. Without one
// two hints in the content are tried, and what is left is read as UTF-8, where invalid bytes
// become U+FFFD.
QString DefineEncodingByReadingBOM(const QByteArray& bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return decodeKeepingMark(bytes, QStringConverter::Utf8);
  // The length is given because a plain literal would end at its first zero byte.
  if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
    return decodeKeepingMark(bytes, QStringConverter::Utf32BE);
  // Must stand before the UTF-16 little-endian test: FF FE 00 00 begins with FF FE as well and
  // would be taken for it.
  if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)))
    return decodeKeepingMark(bytes, QStringConverter::Utf32LE);
  if (bytes.startsWith("\xFE\xFF"))
    return decodeKeepingMark(bytes, QStringConverter::Utf16BE);
  if (bytes.startsWith("\xFF\xFE"))
    return decodeKeepingMark(bytes, QStringConverter::Utf16LE);
  // The lower-case copy serves the search, which looks through the whole content; decoding uses
  // the original bytes.
  const QByteArray lower = bytes.toLower();
  if (lower.contains("charset=windows-1252"))
    return decodeCp1252(bytes);
  // This hint alone does not decide: content that is valid UTF-8 goes on to the last line, the
  // rest is read as Latin-1.
  if (lower.contains("prodid:microsoft exchange") && !isValidUtf8(bytes))
    return QString::fromLatin1(bytes);
  return QString::fromUtf8(bytes);
}

}  // namespace StringExtensions
