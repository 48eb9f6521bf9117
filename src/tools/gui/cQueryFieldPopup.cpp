#include "cQueryFieldPopup.h"

#include <QSignalBlocker>

cQueryFieldPopup::cQueryFieldPopup(QWidget* parent) : cPopup(parent) {}

void cQueryFieldPopup::InitFields(QueryFields::Kind tableKind, int selectedIndex)
{
  mTableKind = tableKind;
  {
    const QSignalBlocker quiet(this);
    clear();
    for (const QueryFields::Field& field : QueryFields::FieldsFor(tableKind))
      addRowTagged(field.label, QVariant());
    setCurrentIndex(-1);
  }
  setCurrentIndex(selectedIndex);
}

void cQueryFieldPopup::CopyContents(cQueryFieldPopup& target) const
{
  const QSignalBlocker quiet(&target);
  target.mTableKind = mTableKind;
  target.clear();
  for (int i = 0; i < count(); ++i)
    target.addRowTagged(itemText(i), itemData(i));
  target.setCurrentIndex(-1);
}

const QueryFields::Field* cQueryFieldPopup::SelectedField() const
{
  if (currentIndex() < 0)
    return nullptr;
  return QueryFields::FindField(mTableKind, currentText());
}
