#pragma once

#include "db/cID.h"
#include "db/cIDList.h"
#include "ui/controls/IF_IdListProvider.h"
#include "ui/controls/IF_ModelControl.h"

#include <QComboBox>

#include <memory>
#include <optional>

class IF_ModelProvider;
class ModelBinding;
class cModel;

// An editable combo box bound by name to a text property of a record: whatever the user types or
// picks is written as text at once (after the right was asked), registered, then TextChanged is
// raised. Filled from records (AddModels) its rows carry record ids, and the ids can be read and
// shown; the text is still what is written.
class cModelComboBox : public QComboBox, public IF_IdListProvider, public IF_ModelControl
{
  Q_OBJECT

public:
  explicit cModelComboBox(QWidget* parent = nullptr);

  ModelBinding* Binding() const { return mBinding; }
  // The id of the row's record (-2: the selected row); asserts that the rows carry ids.
  cID getId(int row);
  // The ids of all rows in row order, each once, made at the first call and kept, also when
  // AddModels replaces the rows later.
  const cIDList& getIDList() override;
  // Shows the text without writing it.
  void SetValueWithInitValue(const QString& text);
  // Shows the text of the id's row without writing it, the empty text for none; asserts that the
  // rows carry ids and that one has the id.
  void SetValueWithInitID(const std::optional<cID>& id);
  // Replaces the rows by the provider's records and shows the first; nothing is written.
  void AddModels(IF_ModelProvider* provider);
  // Selects the row; nothing is written and nothing raised.
  void SetValueWithRowNumber(int row);
  // The first row whose text equals the text, letter case ignored ("§not initialized§": the
  // current text); -1 for none.
  int getRowForText(const QString& text) const;
  std::shared_ptr<cModel> getModel() const;
  const cModelProperty* ModelProperty() override;
  QString getTextPropertyForClipboard() const override { return currentText(); }
  void DeactivateTextChangeHandler() { mTextChangeHandlerDeactivated = true; }
  void ActivateTextChangeHandler() { mTextChangeHandlerDeactivated = false; }
  bool StoresIds() const { return mStoresIds; }

signals:
  void TextChanged();
  void Change();
  void LostFocus();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Event_TextChanged();
  void assertStoresIds() const;

  ModelBinding* mBinding;
  std::optional<cIDList> mIDList;
  bool mStoresIds = false;
  bool mTextChangeHandlerDeactivated = false;
  bool mChangeHandlerDeactivated = false;
};
