#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>

// A broken promise found by a fuzz target: says what and aborts, which libFuzzer reports as a
// crash with the input that caused it.
#define FUZZ_CHECK(condition, what)                                                      \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace FuzzSupport {

// The input as text. An odd first byte reads the rest as UTF-16 code units, so that unpaired
// surrogates and NULs reach the code under test; otherwise the rest is read as UTF-8.
inline QString textOf(const uint8_t* data, size_t size)
{
  if (size == 0)
    return {};
  const char* rest = reinterpret_cast<const char*>(data + 1);
  if (data[0] & 1)
    return QString(reinterpret_cast<const QChar*>(rest), qsizetype((size - 1) / 2));
  return QString::fromUtf8(rest, qsizetype(size - 1));
}

// The text as the server stores it from one of our literals: NUL dropped, CR LF and a lone CR
// read as LF, an unpaired surrogate as U+FFFD.
inline QString storedForm(const QString& text)
{
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QChar(0))
      continue;
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      out += u'\n';
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      out += QChar(QChar::ReplacementCharacter);
    } else {
      out += c;
    }
  }
  return out;
}

// Reads one PostgreSQL escape string constant E'...' at position at, as the server's lexer does
// (standard_conforming_strings on): '' is a quote, a backslash escapes the next character (\b \f
// \n \r \t, octal, \x hex, \u and \U code points, anything else stands for itself). Answers the
// value and moves at past the closing quote; nothing when the constant does not close.
inline std::optional<QString> readEscapeConstant(const QString& sql, qsizetype& at)
{
  if (!sql.mid(at, 2).startsWith(QLatin1String("E'")))
    return std::nullopt;
  at += 2;
  QString value;
  auto hexDigits = [&](qsizetype from, int most) {
    qsizetype n = 0;
    while (n < most && from + n < sql.size() && isxdigit(sql[from + n].toLatin1()) && sql[from + n].unicode() < 128)
      ++n;
    return n;
  };
  while (at < sql.size()) {
    const QChar c = sql[at];
    if (c == u'\'') {
      if (at + 1 < sql.size() && sql[at + 1] == u'\'') {
        value += u'\'';
        at += 2;
        continue;
      }
      ++at;
      return value;
    }
    if (c != u'\\') {
      value += c;
      ++at;
      continue;
    }
    if (at + 1 >= sql.size())
      return std::nullopt;
    const QChar e = sql[at + 1];
    at += 2;
    switch (e.unicode()) {
    case 'b':
      value += u'\b';
      break;
    case 'f':
      value += u'\f';
      break;
    case 'n':
      value += u'\n';
      break;
    case 'r':
      value += u'\r';
      break;
    case 't':
      value += u'\t';
      break;
    case 'x': {
      const qsizetype n = hexDigits(at, 2);
      if (n == 0) {
        value += e;
        break;
      }
      value += QChar(sql.mid(at, n).toUShort(nullptr, 16));
      at += n;
      break;
    }
    case 'u':
    case 'U': {
      const int want = e == u'u' ? 4 : 8;
      if (hexDigits(at, want) != want)
        return std::nullopt;  // the server refuses an incomplete code point
      const char32_t codePoint = sql.mid(at, want).toUInt(nullptr, 16);
      value += QString::fromUcs4(&codePoint, 1);
      at += want;
      break;
    }
    default:
      if (e >= u'0' && e <= u'7') {
        qsizetype n = 1;
        while (n < 3 && at - 1 + n < sql.size() && sql[at - 1 + n] >= u'0' && sql[at - 1 + n] <= u'7')
          ++n;
        value += QChar(sql.mid(at - 1, n).toUShort(nullptr, 8));
        at += n - 1;
      } else {
        value += e;
      }
      break;
    }
  }
  return std::nullopt;
}

}  // namespace FuzzSupport
