#include "model/vcard/cvCardImport.h"

#include "db/cSQLScript.h"
#include "model/vcard/cvCardSelection.h"

namespace cvCardImport {

Outcome Import(const QStringList& paths, const std::function<bool(const QString& question)>& goOn)
{
  cvCardSelection cards;
  for (const QString& path : paths)
    if (auto read = cvCardSelection::NewInstance(path))
      cards.Union(*read);
  if (!cards.ReadFailures().isEmpty()) {
    const QString question =
      cards.ReadFailures().join(u'\n') +
      QStringLiteral("\n\nSollen die %1 gelesenen vCard-Einträge importiert werden?").arg(cards.Count());
    if (cards.isEmpty() || !goOn || !goOn(question))
      return {};
  }
  if (cards.isEmpty())
    return {};
  cSQLScript script = cards.getInsertScript();
  if (!script.Execute(nullptr, true, false))
    return {0, QStringLiteral("Der Import schlug fehl.")};
  return {cards.Count(), QStringLiteral("Die %1 vCard-Einträge wurden erfolgreich importiert.").arg(cards.Count())};
}

}  // namespace cvCardImport
