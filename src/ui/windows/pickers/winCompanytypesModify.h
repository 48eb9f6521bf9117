#pragma once

#include "ui/windows/pickers/wincompanytypes.h"

#include <QPoint>

class cUnitOfWork;

// The company-type picker of the company window, placed at the mouse pointer: besides picking
// one type the user makes sub-types (context menu) and renames types in their cell (double
// click). These edits collect in the window's own unit of work, written as one transaction by
// "Übernehmen"; a failed write keeps the window open. "Abbrechen", Escape and the close box write
// nothing and pick nothing. A type dragged onto another is moved at once, on its own.
class winCompanytypesModify : public wincompanytypes
{
  Q_OBJECT

public:
  explicit winCompanytypesModify(QWidget* parent = nullptr);
  ~winCompanytypesModify() override;

  // Makes this the picker behind cCompanyTypesSelection::NewInstancePickedByUser.
  static void Install();
  // Opens a window with its top-left corner at the pointer and answers the picked type; none
  // after "Abbrechen".
  static std::shared_ptr<cCompanyType> PickAtPointer(QWidget* parent);

  // The type of the topmost selected row; none without a selection.
  std::shared_ptr<cCompanyType> getSelectedCompanyType();

  bool mAborted = false;
  std::shared_ptr<cUnitOfWork> mUOW;

  void PB_Accept_Action() override;
  void PB_Cancel_Action() override;

  // The list's context menu offers the information entry and one that makes a sub-type of the
  // clicked row's type.
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  void evAppendAdditionalMenuItems(cModelIDListbox& list, QMenu& menu, const std::shared_ptr<cModel>& record) override;
  bool evDealWithSelectedContextMenuItem(cModelIDListbox& list, QAction& item,
                                         const std::shared_ptr<cModel>& record) override;
  // Makes a new sub-type below the type of the row, in a new row under it whose name the user
  // edits at once.
  void CreateSubTypeBelow(int row);
  // Takes the edited text of the row's name cell into its type.
  void Lbcompanytypes_evCellLostFocus(int row, int column);

protected:
  void evBeforeRun() override;
  void evTakeResult(cCompanyTypesSelection& result) override;
  void evChange() override;
  void evDoubleClick() override;
};
