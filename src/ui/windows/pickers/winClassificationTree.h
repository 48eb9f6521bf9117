#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QDialog>

#include <memory>

class QPushButton;
class cClassificationNode;
class cHierarchicalRecordSetDisplayer;
class cModelIDListbox;

// The common part of the department and company-type tree windows: the whole tree in one list,
// every folder open, with a check-box column "Auswahl" in multi-select mode; "Übernehmen" and
// "Abbrechen" below it. A reload keeps the selected records, the scroll position and the ticks
// of the records the window holds as ticked. A record id dropped as text on another row makes
// that record a sub-entry of the row's record once the user confirms; the server refuses a move
// below the record's own sub-entries.
class winClassificationTree : public QDialog, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  ~winClassificationTree() override;

  cModelIDListbox* LB = nullptr;
  QPushButton* PB_Accept = nullptr;
  QPushButton* PB_Cancel = nullptr;
  bool mIsInMultiSelectMode = false;

  // Fills the list on first use; the mode at that moment chooses the query for the window's life.
  cHierarchicalRecordSetDisplayer* RecordsetDisplayer();
  // The list column of the check boxes; -1 outside multi-select mode or before the first fill.
  int CheckColumn() const;
  // Reads the tree again, keeping the selected records, the scroll position and the ticks.
  void ReloadTree();
  // A record id text dropped on the row: true when it was handled (whatever the user answered).
  bool HandleDroppedText(const QString& text, int row);

  // --- IF_ModelIDListboxHost
  bool evHasMonochromeBackground(cListbox&) override { return true; }
  bool evAcceptTextDrop(cListbox&) override { return true; }
  // The row under the pointer takes the dropped record id (HandleDroppedText), one loop turn
  // after the drag.
  bool evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction action) override;

protected:
  winClassificationTree(QWidget* parent, const QString& title, QSize size, QSize minimum);

  // The tree query; multi adds the column "Auswahl".
  virtual QString evTreeSQL(bool multi) const = 0;
  virtual QString evTableName() const = 0;
  virtual std::shared_ptr<cClassificationNode> evLoad(const cModelID& id) = 0;
  // Whether the record is ticked in the window's result.
  virtual bool evIsTicked(const cModelID& id) const = 0;
  // Whether the window handles drops itself (else the list's own drop handling runs), and the
  // confirmation it asks before dragged becomes a sub-entry of target.
  virtual bool evHandlesDrops() const { return false; }
  virtual QString evDropQuestion(cClassificationNode& /*dragged*/, cClassificationNode& /*target*/) { return {}; }
  // After a confirmed move was saved.
  virtual void evAfterDrop() {}
  virtual void evChange() {}
  virtual void evTick(int /*row*/, bool /*ticked*/) {}
  // The host's own double click of a list stays as it is; this is the window's hook.
  using IF_ModelIDListboxHost::evDoubleClick;
  virtual void evDoubleClick();

private:
  cHierarchicalRecordSetDisplayer* mDisplayer = nullptr;
};
