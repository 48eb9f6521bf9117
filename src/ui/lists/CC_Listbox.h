#pragma once

#include "db/cModelID.h"
#include "ui/controls/IF_InputCheck.h"
#include "ui/lists/IF_CC_ListboxHost.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <type_traits>

class ActionBar;
class cModel;
class cModelIDListbox;

// Edits the rows of one small database table in a list: a record list over an action bar. The
// host configures it by answering IF_CC_ListboxHost: table and field names, headings and column
// kinds, buttons, the unit of work. An edited cell becomes an UPDATE, the add button an INSERT of
// the table's server-side defaults, the remove button the record's deletion; every statement goes
// into the host's unit of work and reaches the database only when the host commits it.
//
// Creating or changing rows needs the user's right to create or change records of the table,
// asked before anything is registered (the server's privileges stay the guard); removing asks the
// right to delete. A row leaves the list only once its deletion was registered.
class CC_Listbox : public QWidget, public IF_InputCheck, private IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  explicit CC_Listbox(QWidget* parent = nullptr);
  ~CC_Listbox() override;

  // The host is asked while it lives; Open (or the first show) configures the list from it.
  template <class Host>
  void setHost(Host* host)
  {
    mHost = host;
    if constexpr (std::is_base_of_v<QObject, Host>)
      mHostGuard = host;
    mHostIsObject = std::is_base_of_v<QObject, Host>;
  }

  cModelIDListbox* LB() const { return mList; }
  // The host's evGetInputProblem.
  QString InputProblem() const override;
  ::ActionBar* ActionBar() const { return mBar; }

  // Columns, headings, kinds and buttons from the host's answers; the list stays empty.
  void Open();
  QString getInitSQL();
  // Empties the list and fills it from getInitSQL.
  void Init();
  // Adds a row of the table's defaults (an INSERT in the unit of work) and edits its first cell.
  void CreateAndDisplayNewRecord();
  // -2 stands for the selected row.
  bool isPopulatedRow(int row) const;
  std::optional<cModelID> ModelID(int row) const;
  std::shared_ptr<cModel> getModel(int row, const QString& identifier) const;

  // The action bar's buttons (also reached by Insert and Delete in the list).
  void ActionBar_AddButtonPressed();
  void ActionBar_RemoveButtonPressed();

protected:
  void showEvent(QShowEvent* event) override;

private:
  IF_CC_ListboxHost& host() const;
  std::shared_ptr<cUnitOfWork> unitOfWork();
  // The right to create or change a record of the row's table, asked of the current user (who
  // is told of a refusal).
  bool userMay(bool create, const cModelID& id, bool deleting = false) const;

  // --- the list's events
  bool evCellLostFocus(cListbox&, int row, int column) override;
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;
  void evDoubleClick(cModelIDListbox&) override;

  cModelIDListbox* mList = nullptr;
  ::ActionBar* mBar = nullptr;
  IF_CC_ListboxHost* mHost = nullptr;
  QPointer<QObject> mHostGuard;
  bool mHostIsObject = false;
  bool mOpened = false;
};
