/*
 * Turns the text of a drop into a record id: the checks of shape and number come first, the
 * registry lookup last, and a failure at any step answers none.
 */
#include "ui/lists/RecordDragText.h"

#include "db/cModelRegistry.h"

#include <QMimeData>

std::optional<cModelID> RecordDragText::Parse(const QString& text)
{
  // A trailing line end is what most sources append to a single line.
  QString line = text;
  if (line.endsWith(u'\n'))
    line.chop(1);
  if (line.endsWith(u'\r'))
    line.chop(1);
  const qsizetype colon = line.indexOf(u':');
  if (colon <= 0 || colon != line.lastIndexOf(u':'))
    return std::nullopt;
  const QString table = line.left(colon);
  const QString digits = line.mid(colon + 1);
  // The largest qint64, 9223372036854775807, has 19 digits; a larger number of that length is
  // caught by toLongLong.
  if (digits.isEmpty() || digits.size() > 19)
    return std::nullopt;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
  }
  bool ok = false;
  const qint64 id = digits.toLongLong(&ok);
  if (!ok || id <= 0)
    return std::nullopt;
  const cModelRegistry::Entry* entry = cModelRegistry::Find(table);
  // A registered table without loadByID offers no way from an id to its record.
  if (!entry || !entry->loadByID)
    return std::nullopt;
  return cModelID(entry->table, cID(id, false));
}

std::optional<cModelID> RecordDragText::Parse(const QMimeData& data)
{
  if (!data.hasText())
    return std::nullopt;
  return Parse(data.text());
}
