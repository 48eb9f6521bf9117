/*
 * Escapes typed text into a LIKE pattern, runs the caller's statement unchanged, so any row limit
 * must already be in its SQL, and words the cut-off note.
 */
#include "ui/windows/pickers/PickerSearch.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

namespace PickerSearch {

QString LikePattern(const QString& text, bool wildcards, bool appendPercent)
{
  QString pattern;
  pattern.reserve(text.size() + 4);
  for (const QChar c : text) {
    // PostgreSQL text cannot hold a NUL character, so it is dropped.
    if (c == QChar(0))
      continue;
    // Without wildcards, 5%_a becomes 5\%\_a; with them only a backslash is escaped.
    if (c == QLatin1Char('\\') || (!wildcards && (c == QLatin1Char('%') || c == QLatin1Char('_'))))
      pattern += QLatin1Char('\\');
    pattern += c;
  }
  if (appendPercent)
    pattern += QLatin1Char('%');
  return pattern;
}

std::shared_ptr<cRecordSet> Select(const QString& sql, const QStringList& params, const std::optional<cTable>& table,
                                   int kind)
{
  const std::shared_ptr<cPGDatabase> db = DB::getUserConnection(true, true);
  return cRecordSet::NewInstanceForRecordSet(db->sqlSelect(sql, params), table, kind);
}

QString LimitNote(qint64 rows)
{
  // Exactly 1000 rows also gets the note, since the count cannot show whether more matched.
  if (rows < kMaxRows)
    return QString();
  return QStringLiteral("Es werden nur die ersten %1 Treffer gezeigt. Bitte genauer suchen.").arg(kMaxRows);
}

}  // namespace PickerSearch
