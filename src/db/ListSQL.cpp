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

QString LiteralPrefixPattern(const QString& text)
{
  return QStringLiteral("E'") + StringExtensions::getAsSQLEscapedString(text.toLower(), QStringLiteral("\\"), true) +
         QStringLiteral("%'");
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

}  // namespace

QString CheckedSubSelect(const QString& text)
{
  const QString sql = text.trimmed();
  if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
      (sql.size() > 6 && (sql[6].isLetterOrNumber() || sql[6] == u'_')))
    refuse();
  int depth = 0;
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      const bool escapeString = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                                (i == 1 || !(sql[i - 2].isLetterOrNumber() || sql[i - 2] == u'_'));
      i = skipQuoted(sql, i, escapeString);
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

}  // namespace ListSQL
