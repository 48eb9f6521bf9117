#pragma once

#include "tools/QueryFields.h"
#include "ui/controls/cPopup.h"

// The field popup of a query row: the labels of the fields of one table (the CRM fields or the
// clippings fields). The condition templates stay with the table, unchanged; what a row picks is
// kept by the row.
class cQueryFieldPopup : public cPopup
{
  Q_OBJECT

public:
  explicit cQueryFieldPopup(QWidget* parent = nullptr);

  // Replaces the entries by the labels of the kind's table; the selection goes through the
  // ordinary change handling.
  void InitFields(QueryFields::Kind tableKind, int selectedIndex);
  // Gives the target this popup's table and entries; the target selects nothing.
  void CopyContents(cQueryFieldPopup& target) const;
  // The selected field; none without a selection.
  const QueryFields::Field* SelectedField() const;

private:
  QueryFields::Kind mTableKind = QueryFields::Kind::Personen;
};
