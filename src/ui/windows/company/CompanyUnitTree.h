#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/lists/RecordDragToken.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class cCompanyUnit;
class cHierarchicalRecordSetDisplayer;
class IF_CompanyWindowHost;
class QWidget;

// The company window's tree of the company's units and its bar: the stored tree as the server
// lists it, the current unit's row (also of a unit that is not saved yet, below its parent), and
// the editing of the tree. New and removed units wait for the window's save; "Als Standort
// führen" and a drop onto another unit are written at once, each in a unit of work of its own.
// The host of the tree list; owned by the window.
class CompanyUnitTree : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  static CompanyUnitTree* Attach(IF_CompanyWindowHost& window);

  // Every stored unit of the company; the current unit stays as it is.
  void getAndDisplayCompanyUnitRecordSet();
  // While the tree is read again, its selection changes are none of the user's.
  bool IsReloading() const { return mReloading; }
  // Another client changed units: the tree as stored now, with what this window changed kept.
  void RefreshFromServer();
  // The current unit's row present, selected and scrolled to the top.
  void DisplayCompanyUnitInLB();
  // Name, city, picture and record id of the unit in the row; -2: the unit's own row.
  void DisplayCompanyUnitInLBRow(const std::shared_ptr<cCompanyUnit>& unit, int row);

  // --- handlers
  void AB_companyunits_AddButtonPressed();
  void AB_companyunits_RemoveButtonPressed();
  // The queued part of a drop, after the drag has ended: the units are found again by their ids.
  void DropUnitOnUnit(const cModelID& dragged, const cModelID& target);
  // The unit made a location at the top of the tree, written at once.
  void MakeLocation(const std::shared_ptr<cCompanyUnit>& unit);
  // A new department below the unit, current and waiting for the save.
  void NewDepartmentUnder(const std::shared_ptr<cCompanyUnit>& parent);

  // --- IF_ModelIDListboxHost
  bool evHasMonochromeBackground(cListbox&) override { return true; }
  bool evEnableDrag(cListbox&) override { return true; }
  bool evAcceptTextDrop(cListbox&) override { return true; }
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  bool evModelsCanBeOpened(cModelIDListbox&) override { return false; }
  bool evModelsCanBeDeleted(cModelIDListbox&) override { return false; }
  void evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu, const std::shared_ptr<cModel>& record) override;
  bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction& item, const std::shared_ptr<cModel>&) override;
  bool evHandlesMouseDown(cModelIDListbox& list, int x, int y) override;
  bool DragRow(cModelIDListbox& list, QMimeData& data, int row) override;
  void evDragEnded(cModelIDListbox&) override;
  bool evRejectsThisDragItem(cModelIDListbox& list, const QMimeData& data, int row) override;
  bool evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction) override;

private:
  explicit CompanyUnitTree(IF_CompanyWindowHost& window);
  std::shared_ptr<cCompanyUnit> unitFor(const std::optional<cModelID>& id) const;
  // The units below the unit, among the company's units (nearest first).
  std::vector<std::shared_ptr<cCompanyUnit>> descendantsOf(const cCompanyUnit& unit) const;
  // The unit that is not saved yet written at once with what it depends on, after the user
  // agreed; false when declined or not written.
  bool SaveFirst(const std::shared_ptr<cCompanyUnit>& unit, bool toTheTop);
  void showCurrent(const std::shared_ptr<cCompanyUnit>& unit);
  // Registered in the window's unit of work: new or changed, and not saved yet.
  bool IsChangedHere(const std::shared_ptr<cCompanyUnit>& unit) const;
  void adoptChild(cCompanyUnit& parent, const std::shared_ptr<cCompanyUnit>& child);

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
  cHierarchicalRecordSetDisplayer* mDisplayer = nullptr;
  std::shared_ptr<cCompanyUnit> mDraggedCompanyUnit;
  RecordDragToken mDragToken;
  std::weak_ptr<cCompanyUnit> mMenuUnit;
  bool mReloading = false;
};
