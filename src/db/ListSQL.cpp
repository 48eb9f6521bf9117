#include "ListSQL.h"

#include "SQLIdentifiers.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

namespace ListSQL {

QString PrefixPattern(const QString& text)
{
  return StringExtensions::getAsSQLFriendlyString(text.toLower() + QLatin1Char('%'));
}

QString ContainsPattern(const QString& text)
{
  return StringExtensions::getAsSQLFriendlyString(QLatin1Char('%') + text.toLower() + QLatin1Char('%'));
}

QString ColumnItem(const QString& column) { return SQLIdentifiers::Quoted(column); }

QString QuotedColumnItem(const QString& column)
{
  return StringExtensions::IsDoubleQuoted(column) ? column : StringExtensions::DoubleQuote(column);
}

QStringList AppendMissing(QStringList items, const QStringList& extra)
{
  for (const QString& item : extra)
    if (!items.contains(item, Qt::CaseInsensitive))
      items << item;
  return items;
}

namespace {

[[noreturn]] void refuse()
{
  throw RuntimeException(
    QStringLiteral("Die gespeicherte Abfrage ist keine einzelne SELECT-Anweisung und wird nicht ausgeführt."));
}

// The server's reading of names: a name begins with a letter, "_" or any character beyond ASCII
// and goes on with those, digits and "$". So "€E" is one name, and a quote after it begins a
// plain string, not an escape string.
bool startsName(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u >= 0x80;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool continuesName(QChar c) { return startsName(c) || isDigit(c) || c == u'$'; }

// Skips a quoted piece that starts at i (the opening quote); returns the index after its end.
// In an escape string (E'...') a backslash takes the next character along.
qsizetype skipQuoted(const QString& text, qsizetype i, bool escapeString)
{
  const QChar quote = text[i];
  for (++i; i < text.size(); ++i) {
    if (escapeString && text[i] == u'\\') {
      ++i;
    } else if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote)
        ++i;  // a doubled quote stays inside
      else
        return i + 1;
    }
  }
  refuse();  // not closed
}

// Skips a number that starts at i, as the server reads it: digits, a fraction, and an exponent
// only when digits follow the "e" ("1E'x'" is the number 1 and an escape string).
qsizetype skipNumber(const QString& text, qsizetype i)
{
  const auto digits = [&text](qsizetype j) {
    while (j < text.size() && isDigit(text[j]))
      ++j;
    return j;
  };
  i = digits(i);
  if (i < text.size() && text[i] == u'.')
    i = digits(i + 1);
  if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    const qsizetype sign = (text[i + 1] == u'+' || text[i + 1] == u'-') ? 1 : 0;
    if (i + 1 + sign < text.size() && isDigit(text[i + 1 + sign]))
      i = digits(i + 1 + sign);
  }
  return i;
}

}  // namespace

QString CheckedSubSelect(const QString& text)
{
  const QString sql = text.trimmed();
  if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || (sql.size() > 6 && continuesName(sql[6])))
    refuse();
  int depth = 0;
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      i = skipQuoted(sql, i, false);
      continue;
    }
    if (startsName(c)) {
      const qsizetype start = i;
      while (i < sql.size() && continuesName(sql[i])) {
        if (sql[i] == u'$')
          refuse();
        ++i;
      }
      // E'...' is an escape string only where the E is a name of its own.
      if (i - start == 1 && (c == u'E' || c == u'e') && i < sql.size() && sql[i] == u'\'')
        i = skipQuoted(sql, i, true);
      continue;
    }
    if (isDigit(c)) {
      i = skipNumber(sql, i);
      continue;
    }
    if (c == u';' || c == u'$' || c == u'\\' || c == QChar(0))
      refuse();
    if ((c == u'-' || c == u'/') && i + 1 < sql.size() && (sql[i + 1] == (c == u'-' ? u'-' : u'*')))
      refuse();
    if (c == u'(')
      ++depth;
    else if (c == u')' && --depth < 0)
      refuse();
    ++i;
  }
  if (depth != 0)
    refuse();
  return sql;
}

QString StoredQuerySubSelect(const QString& text)
{
  return QStringLiteral("select * from ") + QLatin1String(kStoredQueryFunction) + QLatin1Char('(') +
         StringExtensions::getAsSQLFriendlyString(CheckedSubSelect(text)) + QLatin1Char(')');
}

}  // namespace ListSQL
