#pragma once

#include "cDisplayedFields.h"

#include <QString>
#include <QStringList>

// The shared column choice of a list whose chosen columns are always written as quoted
// identifiers: the clippings, sent-history and projects pages. Derived names its default columns
// in `static QStringList DefaultFields()` and may add items of its own by declaring SelectFields.
template <class Derived>
class cQuotedColumnsList
{
public:
  // The chosen columns, the default filled in while none are set; the stored list itself.
  static QStringList& DisplayedFields() { return columns().Fields(); }
  static void SetDisplayedFields(const QStringList& fields) { columns().Set(fields); }
  static QStringList SelectFields() { return columns().QuotedItems(); }
  static QString SelectFieldsJoined() { return Derived::SelectFields().join(QLatin1Char(',')); }

private:
  static cDisplayedFields& columns()
  {
    static cDisplayedFields fields(Derived::DefaultFields());
    return fields;
  }
};
