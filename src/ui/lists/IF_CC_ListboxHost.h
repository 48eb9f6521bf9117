#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CC_Listbox;
class cUnitOfWork;

// What the inline table editor asks of the window that places it. Every answer has the default
// of a host that does not handle the event: false, empty, none.
class IF_CC_ListboxHost
{
public:
  virtual ~IF_CC_ListboxHost() = default;

  virtual bool evActionButtonAction(CC_Listbox&) { return false; }
  // True: the host has added the row (or removed the selected one) itself.
  virtual bool evAddButtonPressedSpecialCase(CC_Listbox&) { return false; }
  virtual bool evRemoveButtonPressedSpecialCase(CC_Listbox&) { return false; }
  virtual void evDoubleClick(CC_Listbox&) {}
  // The selected record really changed.
  virtual void evChange(CC_Listbox&) {}

  // One heading per column; required.
  virtual QStringList evGetHeaders(CC_Listbox&) { return {}; }
  virtual QString evGetUserFriendlyTableName(CC_Listbox&) { return {}; }
  // The table and the field of each column (field k in column k), as SQL names; required where
  // the container writes.
  virtual QString evGetSQLFriendlyTableName(CC_Listbox&) { return {}; }
  virtual QStringList evGetSQLFriendlyFieldNames(CC_Listbox&) { return {}; }
  // A complete query: the shown columns in order, then "model_id"; empty: built from the names.
  virtual QString evGetInitSQL(CC_Listbox&) { return {}; }

  virtual bool evHasAddButton(CC_Listbox&) { return false; }
  virtual bool evHasRemoveButton(CC_Listbox&) { return false; }
  virtual bool evHasActionButton(CC_Listbox&) { return false; }
  virtual std::vector<int> evColumnNumbersWithInlineEditing(CC_Listbox&) { return {}; }
  virtual std::vector<int> evColumnNumbersWithCheckBoxType(CC_Listbox&) { return {}; }
  virtual std::vector<int> evColumnNumbersWithRightAlignment(CC_Listbox&) { return {}; }
  // Columns of secrets: shown as "********", edited masked, never exported.
  virtual std::vector<int> evColumnNumbersWithPasswordFont(CC_Listbox&) { return {}; }
  // The list's column widths ("40%,85,1*"); empty leaves them.
  virtual QString evGetLBColumnWidths(CC_Listbox&) { return {}; }

  virtual void evCellAction(CC_Listbox&, int /*row*/, int /*column*/) {}
  // True: the host has written the edited cell itself.
  virtual bool evCellLostFocus(CC_Listbox&, int /*row*/, int /*column*/) { return false; }
  // Why a cell holds what cannot be stored, as a German sentence naming it; empty when every cell
  // can. The window's save asks it before anything is written.
  virtual QString evGetInputProblem(CC_Listbox&) { return {}; }
  // Where the statements go; required.
  virtual std::shared_ptr<cUnitOfWork> evGetUnitOfWork(CC_Listbox&) { return nullptr; }
};
