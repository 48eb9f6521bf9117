#pragma once

#include "ListSQL.h"

#include <QString>
#include <QStringList>

// The columns a user chose for one kind of list, kept for the whole run and shared by every
// main window; while nobody has set them, the list's default columns. Entries come from the
// preferences, so they only ever reach SQL as identifiers (see the select lists of the users).
class cDisplayedFields
{
public:
  explicit cDisplayedFields(QStringList defaults) : mDefaults(std::move(defaults)) {}

  // The chosen columns, the default filled in first when none are set; the stored list itself.
  QStringList& Fields()
  {
    if (mFields.isEmpty())
      mFields = mDefaults;
    return mFields;
  }
  // Each chosen column as a select item that is always a quoted identifier.
  QStringList QuotedItems()
  {
    QStringList items;
    for (const QString& column : Fields())
      items << ListSQL::QuotedColumnItem(column);
    return items;
  }
  // An empty list brings the default back at the next read.
  void Set(const QStringList& fields) { mFields = fields; }
  // The list as stored, without the default.
  const QStringList& Stored() const { return mFields; }
  const QStringList& Defaults() const { return mDefaults; }

private:
  QStringList mDefaults;
  QStringList mFields;
};
