#pragma once

#include "ui/windows/pickers/winClassificationTree.h"

#include <memory>

class cRessort;
class cRessortSelection;

// "Ressorts": the department picker. The user ticks departments and confirms with "Übernehmen";
// "Abbrechen" returns an empty selection. Escape does nothing, and there is no close box. Each
// activation reloads the tree (a department may have been renamed in its window meanwhile),
// keeping the ticks. A department dropped on another becomes its sub-department.
class winRessorts : public winClassificationTree
{
  Q_OBJECT

public:
  explicit winRessorts(QWidget* parent = nullptr);
  ~winRessorts() override;

  // Makes the pickers of cRessortSelection and the department windows this application's.
  static void Install();

  // Shows the window modally with check boxes and returns the ticked departments: never null,
  // empty when nothing was ticked or after "Abbrechen".
  std::shared_ptr<cRessortSelection> InitMultiSelectMode();

  std::shared_ptr<cRessort> getLoadedRessort() const { return mLoadedRessort; }
  cRessortSelection& LoadedRessorts();
  void Reload() { ReloadTree(); }

  void PB_Accept_Action() { hide(); }
  void PB_Cancel_Action();
  // No close box; a close the window manager sends anyway counts as "Abbrechen".
  void reject() override { PB_Cancel_Action(); }

protected:
  QString evTreeSQL(bool multi) const override;
  QString evTableName() const override;
  std::shared_ptr<cClassificationNode> evLoad(const cModelID& id) override;
  bool evIsTicked(const cModelID& id) const override;
  QString evDropQuestion(cClassificationNode& dragged, cClassificationNode& target) override;
  void evAfterDrop() override { Reload(); }
  bool evHandlesDrops() const override { return true; }
  void evChange() override;
  void evTick(int row, bool ticked) override;

  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  std::shared_ptr<cRessort> mLoadedRessort;
  std::shared_ptr<cRessortSelection> mLoadedRessorts;
};
