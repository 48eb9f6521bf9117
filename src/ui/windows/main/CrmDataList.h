#pragma once

#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/windows/main/IF_MainWindowHost.h"

#include <QObject>

#include <memory>
#include <optional>

class cCompanyType;
class cModel;
class cRessort;
class cUndoableSQLCommand;
class cVerteiler;

// What the main window does with the records of its CRM data list: it answers the list's events
// (selection, opening, drops, the edit commands, the context menu), the buttons of the bar under
// it, removals from the list or department selected in the tree, and the window's clipboard of
// distribution-list memberships. The window owns one and connects it control by control.
//
// Code that runs after a question or a menu (each a loop of its own, in which the list may be
// reloaded) works on the records it asked about, never on row numbers taken before.
class CrmDataList : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  explicit CrmDataList(IF_MainWindowHost& host);

  // Connections, one per control; each may be asked again.
  void installOnDataList();
  void connectDataBar();
  void connectCommands();

  // ---- window state ----
  // The lists that the one selected record of the data list is on, as the tree marks them; empty
  // for no or several selected rows.
  const cIDList& SelectedRecordsVerteilerIDs();
  // The window's clipboard of memberships (a copy is kept; none leaves it as it is).
  const cIDList& ClippedVerteilerIDs();
  void setClippedVerteilerIDs(const std::optional<cIDList>& ids);

  // ---- the tree's selection ----
  // The one plain list selected in the tree (search-based lists and the fixed roots count as
  // none), the one department, the one company type; none otherwise, also for an entry deleted
  // meanwhile.
  std::shared_ptr<cVerteiler> SelectedPlainList() const;
  std::shared_ptr<cRessort> SelectedRessort() const;
  std::shared_ptr<cCompanyType> SelectedCompanyType() const;

  // ---- selection, opening, adding ----
  void SelectionChanged();
  void OpenSelectedRecord();
  void AddButtonPressed();

  // ---- drag and drop ----
  // Whether one dragged record may be dropped on the target row's record: merges of records of
  // one kind, a job moved to a person, units given to a company.
  static bool DropAllowed(const cModelIDSelection& dragged, const std::optional<cModelID>& target);

  // ---- removing ----
  void DeleteRecord();
  void DeleteFromVerteiler(cVerteiler& list);
  void DeleteFromRessort(cRessort& department);
  // Takes the selected records off the list or department selected in the tree as one undoable
  // command. False when nothing could act (the user has been told why).
  bool RemoveSelectionFromTreeEntry();

  // ---- membership clipboard ----
  void CopyVerteilerIds();
  void CutVerteilerIds();
  void PasteClippedVerteilerIds();

  // ---- IF_ModelIDListboxHost ----
  void evOpen(cListbox& list) override;
  bool evAcceptTextDrop(cListbox&) override { return true; }
  bool evEnableDrag(cListbox&) override { return true; }
  void evAllRowsDeleted(cListbox& list) override;
  // The bar under the list shows its counts.
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override;
  // The count line of the window, then the toolbar hook.
  bool evHandlerefreshNumOfDisplayedRows(cListbox& list) override;
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  bool evModelsCanBeOpened(cModelIDListbox&) override { return true; }
  bool evModelsCanBeCut(cModelIDListbox&) override { return true; }
  bool evModelsCanBeDeleted(cModelIDListbox&) override { return true; }
  bool evModelsCanBeExported(cModelIDListbox&) override { return true; }
  bool evOffersPersonExports(cModelIDListbox&) override { return true; }
  void evDoubleClick(cModelIDListbox& list) override;
  bool evEditCopy(cModelIDListbox& list) override;
  bool evEditCut(cModelIDListbox& list) override;
  bool evEditPaste(cModelIDListbox& list) override;
  bool evEditDelete(cModelIDListbox& list) override;
  void evAppendAdditionalMenuItems(cModelIDListbox& list, QMenu& menu, const std::shared_ptr<cModel>& record) override;
  bool evDealWithSelectedContextMenuItem(cModelIDListbox& list, QAction& item,
                                         const std::shared_ptr<cModel>& record) override;
  bool evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction action) override;
  bool evRejectsThisDragItem(cModelIDListbox& list, const QMimeData& data, int row) override;

private:
  cModelIDSelection selectedRecords() const;
  void removeRowsOf(const cModelIDSelection& records);
  static void removeRowsOf(cModelIDListbox& list, const cModelIDSelection& records);
  void renewMarksFor(const cModelID& record);
  void clearMarks();
  void reloadDataList();
  bool tellCannotRemove();
  bool runAndRegister(const std::shared_ptr<cUndoableSQLCommand>& command);

  IF_MainWindowHost& mHost;
  bool mInstalled = false;
  bool mBarConnected = false;
  bool mCommandsConnected = false;
  std::optional<cIDList> mClippedVerteilerIds;
};
