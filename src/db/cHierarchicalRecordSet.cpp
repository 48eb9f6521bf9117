/*
 * Builds the names of the columns a tree list hides: the fixed tree columns first, then a
 * subclass's own, skipping names already present in any letter case.
 */
#include "cHierarchicalRecordSet.h"

QStringList cHierarchicalRecordSet::evGetHiddenColumns() const
{
  QStringList hidden = {"level",         "hassubs",        "opensubs",   "table",
                        "parent_id",     "personen_id",    "parent_ids", "parent_model_id",
                        "personenquery", "companiesquery", "typ_id",     "num_eintraege"};
  for (const QString& name : evGetTreeHiddenColumns())
    if (!hidden.contains(name, Qt::CaseInsensitive))
      hidden << name;
  return hidden;
}
