#pragma once

#include "ui/controls/IF_ModelControl.h"
#include "ui/controls/cPopup.h"

#include <memory>

class ModelBinding;

// A record-id popup bound by name to a property of a record that holds the id of a related
// record. The user's choice asks the right to change the record, writes the chosen row's id
// (the record id itself into a record-id property, the id into any other), registers, then raises
// Change, which the window sees instead of evChange. A refused right puts the selection back.
class cModelPopup : public cPopup, public IF_ModelControl
{
  Q_OBJECT

public:
  explicit cModelPopup(QWidget* parent = nullptr);

  ModelBinding* Binding() const { return mBinding; }
  // Selects the row of the id by its place in IDList() without writing; none for no id or an id
  // not in the list.
  void SetValueWithInitID(const std::optional<cID>& id);
  // The row's record id (-2: the selected row): a record-id tag as it is, an id tag with the
  // list's table; none for no row and any other tag.
  std::optional<cModelID> ModelId(int row) const;
  std::shared_ptr<cModel> getModel() const;
  const cModelProperty* ModelProperty() override;
  QString getTextPropertyForClipboard() const override { return currentText(); }
  // Also keeps the record's id in IDList(); a missing record adds nothing.
  void AddRow(const std::shared_ptr<cModel>& record, bool storeModelIDs) override;
  using cPopup::AddRow;

signals:
  void Change();
  void LostFocus();

protected:
  void Event_Change() override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  // What the selected row writes into the bound property.
  QVariant valueForProperty() const;

  ModelBinding* mBinding;
};
