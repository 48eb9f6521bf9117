#pragma once

#include "ui/controls/IF_ListboxHost.h"

#include <QString>
#include <Qt>

#include <memory>

class cModel;
class cModelIDListbox;
class QAction;
class QMenu;
class QMimeData;

// What a record list asks of its host beyond a plain list box. Every answer has the default of a
// host that does not handle the event.
class IF_ModelIDListboxHost : public IF_ListboxHost
{
public:
  // True: the column holds dates although its heading does not say so.
  virtual bool evOrderColumnByParsingCellAsDate(cModelIDListbox&, int /*column*/) { return false; }
  // True: the host has filled the expanded row itself.
  virtual bool evExpandRow(cModelIDListbox&, int /*row*/) { return false; }
  virtual void evCollapseRow(cModelIDListbox&, int /*row*/) {}
  // The table whose rows stand under a row of the given table; empty: none named.
  virtual QString evGetSubTableNameForParentTable(cModelIDListbox&, const QString& /*table*/) { return {}; }

  // ---- record menu and edit commands (true: allowed, or handled) ----
  virtual bool evModelsCanShowInfo(cModelIDListbox&) { return false; }
  virtual bool evModelsCanBeOpened(cModelIDListbox&) { return false; }
  virtual bool evModelsCanBeCut(cModelIDListbox&) { return false; }
  virtual bool evModelsCanBeDeleted(cModelIDListbox&) { return false; }
  virtual bool evModelsCanBeRenamed(cModelIDListbox&) { return false; }
  virtual bool evModelsCanBeExported(cModelIDListbox&) { return false; }
  // A double click, or the record menu's open command.
  virtual void evDoubleClick(cModelIDListbox&) {}
  virtual bool evEditCopy(cModelIDListbox&) { return false; }
  virtual bool evEditCut(cModelIDListbox&) { return false; }
  virtual bool evEditPaste(cModelIDListbox&) { return false; }
  virtual bool evEditDelete(cModelIDListbox&) { return false; }

  // ---- context menu ----
  // True: the host has dealt with the press (x, y in the list's coordinates); the list does
  // nothing with it.
  virtual bool evHandlesMouseDown(cModelIDListbox&, int /*x*/, int /*y*/) { return false; }
  // The host appends entries of its own for the clicked row's record.
  virtual void evAppendAdditionalMenuItems(cModelIDListbox&, QMenu&, const std::shared_ptr<cModel>&) {}
  // True: the export submenu also offers "vCard-Datei" and "Kontakte" (the main window, while it
  // shows persons).
  virtual bool evOffersPersonExports(cModelIDListbox&) { return false; }
  // A chosen entry that is none of the list's own (the export entries among them).
  virtual bool evDealWithSelectedContextMenuItem(cModelIDListbox&, QAction&, const std::shared_ptr<cModel>&)
  {
    return false;
  }

  // ---- drag and drop ----
  // A drag of the selected rows starts from the row; the host may add to what it carries. False
  // refuses the drag.
  virtual bool DragRow(cModelIDListbox&, QMimeData&, int /*row*/) { return true; }
  // The drag that started on the list has ended, dropped or not.
  virtual void evDragEnded(cModelIDListbox&) {}
  // Raised first whenever something is dragged over the list.
  virtual void evBeforeDrag(cModelIDListbox&) {}
  // True: the host has dealt with the drop; the list does nothing else.
  virtual bool evDropHandled(cModelIDListbox&, const QMimeData&, Qt::DropAction) { return false; }
  // True: what is dragged may not be dropped on that row.
  virtual bool evRejectsThisDragItem(cModelIDListbox&, const QMimeData&, int /*row*/) { return false; }

  // ---- painting and pointer ----
  // True: the host does not want the drop target painted in the highlight colour.
  virtual bool evHandlesDragOverRowHighlight(cModelIDListbox&) { return false; }
  // True: the host has painted the cell's background.
  virtual bool evCellBackgroundPaint(cModelIDListbox&, QPainter&, QSize, int /*row*/, int /*column*/) { return false; }
  // The pointer moved over the list (x, y in the list's coordinates).
  virtual void MouseMove(cModelIDListbox&, int /*x*/, int /*y*/) {}
};
