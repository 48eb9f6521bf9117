#pragma once

#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/lists/RecordDragToken.h"
#include "ui/windows/main/IF_MainWindowHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class cCompanyType;
class cHierarchicalRecordSetDisplayer;
class cModelIDListbox;
class IF_QueryEditorQuery;
class cRessort;
class cSQLQuery;
class cVerteiler;

// The tree of distribution lists, departments and company types at the left of a main window's
// CRM page (LbVerteiler with its action bar AB_Verteiler): where its rows come from and which
// rows each user keeps open, its width, what choosing rows does to the CRM list, the marks of the
// lists that hold the record chosen in the CRM list, adding, renaming, moving and deleting
// entries, its drawing, and assigning records to entries by drag and drop and paste. The window
// owns one; it answers the tree's events as its host.
class MainTreeOfLists : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  // The tree's width when none is stored, and the widest the action bar's thumb makes it.
  static constexpr int kDefaultWidth = 258;
  static constexpr int kMaximumWidth = 400;
  // The format of the drag token: which window, which drag.
  static inline const QString kDragFormat = QStringLiteral("application/x-relavo-main-window-drag");

  explicit MainTreeOfLists(IF_MainWindowHost& host);
  ~MainTreeOfLists() override;

  // Answers the tree's events from now on (once is enough).
  void Attach();

  // ---- view, loading, expansion, width ----
  // The view the window reads; the first read normalises and rewrites the stored preference.
  QString CurrentVerteilerView();
  void setCurrentVerteilerView(const QString& view);
  std::shared_ptr<cSQLQuery> getCurVerteilerSQL();
  // A new displayer for the tree on every read.
  cHierarchicalRecordSetDisplayer* VerteilerRecordsetDisplayer();
  // Loads the tree in the query thread (where the connection has one); IsLoading until its rows
  // and those of rows expanded meanwhile are shown.
  void LoadVerteilerToVerteilerListbox();
  bool IsLoading() const;
  // The stored width, then the rows.
  void InitLBVerteiler();
  // A change of lists, departments or company types announced by the server.
  void HandleVerteilerNotification();
  // The tree, its action bar, the data list and the divider follow the width.
  void SetLBVerteilerWidth(int width);
  void AB_Verteiler_Open();
  void AB_Verteiler_Resized(int change);
  // The view menu.
  void AB_Verteiler_ActionButtonAction();

  // ---- row kinds and selection ----
  bool LBVerteilerRowIsRoot(int row) const;
  // -2: the selected row.
  bool LBVerteilerRowIsQueryVerteiler(int row) const;
  void LBVerteilerDeselectAllQueryVerteilerRows();
  // The structured search of the search-based list of the row; none for any other row.
  std::shared_ptr<const IF_QueryEditorQuery> LBVerteilerGetQueryEditorQuery(int row) const;
  bool IsOneQueryVerteilerSelected() const;
  cIDList getSelectedVerteilerIds() const;
  cIDList getSelectedRessortIds() const;
  cIDList getSelectedCompanytypeIDs() const;
  std::shared_ptr<cVerteiler> getLoadedVerteilerIfExactlyOneSelected(bool includeSearchBased) const;
  std::shared_ptr<cRessort> getLoadedRessortIfExactlyOneSelected() const;
  std::shared_ptr<cCompanyType> getLoadedCompanyTypeIfExactlyOneSelected() const;
  // The lists marked with a pin; never none when read.
  cIDList& SelectedRecordsVerteilerIDs();
  void setSelectedRecordsVerteilerIDs(std::optional<cIDList> ids);
  void MarkLBVerteilerWithVerteilerIDs();
  void RemoveLBVerteilerMarks();
  void LbVerteiler_Change();
  void TI_MarkVerteiler_Action();
  // The CRM list's selection changed: one row starts the marking timer, otherwise the marks go.
  void DataListSelectionChanged();

  // ---- the CRM list for the tree's selection ----
  // The statement for the selection (none: the tree's selected rows); empty when nothing runs.
  QString DataListSQLFor(const std::optional<cModelIDSelection>& selection) const;
  // Loads the CRM list for the selection (none: the tree's); an empty one reloads what it shows.
  // newList: the user chose other rows of the tree, whose list starts with nothing selected.
  void LoadDataListbox(const std::optional<cModelIDSelection>& selection = std::nullopt, bool newList = false);
  // At the window's opening, with nothing chosen in the tree: the CRM list shows every record
  // (the starting query of its displayer), in the background.
  void ShowAllRecordsWhenNothingChosen();
  // The CRM list shows every record (the tree's top is chosen, the quick search was cleared).
  void ShowAllRecords(bool newList = true);
  // Every record of the CRM list once, in the columns chosen now.
  static QString AllRecordsSQL();
  // How a statement reaches the CRM list; by default the window runs it in the background.
  using StatementRunner = std::function<void(const QString& sql)>;
  void setStatementRunner(StatementRunner runner) { mRunner = std::move(runner); }
  const StatementRunner& statementRunner() const { return mRunner; }

  // ---- editing ----
  void AB_Verteiler_AddButtonPressed();
  void AB_Verteiler_RemoveButtonPressed();

  // ---- drag, drop, paste, assignment ----
  // A drag of records of this window starts (the tree's row, or the CRM list's selected rows).
  void RecordDragStart(QMimeData& data, const cModelIDSelection& records);
  const std::optional<cModelIDSelection>& DraggedModelIDs() const { return mDraggedModelIDs; }
  bool DragItemHasHoveredOverVerteilerListbox() const { return mDragHovered; }
  void setDragHovered(bool hovered) { mDragHovered = hovered; }
  // True when the drag data is this window's drag now under way.
  bool IsOwnDrag(const QMimeData& data) const;
  // The drag ended: its records are forgotten.
  void DragEnded();
  // Assigns the records on the application's record clipboard to the selected tree entry.
  void PasteClippedModelIDSelection();
  void AssignModelsToModel(const cModelID& target, const cModelIDSelection& records);

  // ---- IF_ListboxHost and IF_ModelIDListboxHost (the tree only) ----
  void evOpen(cListbox&) override;
  bool evHasMonochromeBackground(cListbox&) override { return true; }
  bool evCellTextPaint(cListbox&, QPainter& g, QSize cell, int row, int column, int x, int y) override;
  bool evAcceptTextDrop(cListbox&) override { return true; }
  bool evEnableDrag(cListbox&) override { return true; }
  bool evCellLostFocus(cListbox&, int row, int column) override;
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;
  bool evOptimizeColumnWidths(cListbox&) override { return true; }
  bool evExpandRow(cModelIDListbox&, int row) override;
  void evCollapseRow(cModelIDListbox&, int row) override;
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  bool evModelsCanBeOpened(cModelIDListbox&) override { return true; }
  bool evModelsCanBeDeleted(cModelIDListbox&) override { return true; }
  bool evModelsCanBeRenamed(cModelIDListbox&) override { return true; }
  void evDoubleClick(cModelIDListbox&) override;
  bool evEditPaste(cModelIDListbox&) override;
  bool evHandlesMouseDown(cModelIDListbox&, int x, int y) override;
  void evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu, const std::shared_ptr<cModel>& record) override;
  bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item,
                                         const std::shared_ptr<cModel>& record) override;
  void evBeforeDrag(cModelIDListbox&) override { mDragHovered = true; }
  bool evDropHandled(cModelIDListbox&, const QMimeData& data, Qt::DropAction action) override;
  bool evRejectsThisDragItem(cModelIDListbox&, const QMimeData& data, int row) override;
  bool evCellBackgroundPaint(cModelIDListbox&, QPainter& g, QSize cell, int row, int column) override;
  bool DragRow(cModelIDListbox&, QMimeData& data, int row) override;
  void evDragEnded(cModelIDListbox&) override { DragEnded(); }
  // The row's record id has a table whose rows have sub-rows.
  bool LbVerteiler_evRowHasSubs(int row) const;
  void LbVerteiler_MouseUp();
  void LbVerteiler_LostFocus();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void editorGotFocus(QWidget* now);

  IF_MainWindowHost& mHost;
  // The tree and its viewport, kept apart from the window, which may be half gone when the last
  // events arrive.
  QPointer<cModelIDListbox> mTreeList;
  QPointer<QWidget> mTreeViewport;
  bool mAttached = false;
  QString mCurrentVerteilerView;
  QPointer<cHierarchicalRecordSetDisplayer> mVerteilerRecordsetDisplayer;
  std::optional<cIDList> mSelectedRecordsVerteilerIDs;
  std::optional<cModelIDSelection> mDraggedModelIDs;
  RecordDragToken mDragToken;
  bool mDragHovered = false;
  bool mMouseDownClaimed = false;
  StatementRunner mRunner;
};
