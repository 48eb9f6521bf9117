#pragma once

#include "tools/QueryFields.h"
#include "ui/controls/cPopup.h"

// The comparator popup of a query row: the comparators of one kind, by their German labels.
class cComparatorPopup : public cPopup
{
  Q_OBJECT

public:
  explicit cComparatorPopup(QWidget* parent = nullptr);

  // Replaces the entries by the comparators of the kind (letter case ignored), shows the popup
  // and selects the first entry through the ordinary change handling. An unknown kind leaves it
  // empty and tells the developer.
  void init(const QString& kind);
  // The kind of the last init; empty before the first.
  const QString& Kind() const { return mKind; }
  // The selected comparator; none without a selection.
  const QueryFields::Comparator* SelectedComparator() const;
  // The selected comparator's fragment as the vocabulary states it; the empty text without one
  // (told to the developer once init has run).
  QString getSQL() const;

private:
  QString mKind;
  bool mInitialised = false;
};
