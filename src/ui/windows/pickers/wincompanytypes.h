#pragma once

#include "db/IF_NotificationReceivers.h"
#include "ui/windows/pickers/winClassificationTree.h"

#include <memory>

class cCompanyType;
class cCompanyTypesSelection;

// "Firmentypen": the company-type picker, one type (the selected row) or several (the ticked
// rows). "Abbrechen", Escape and the close box all return an empty selection. The application
// holds one window of this kind, which reloads while visible when another client changes the
// company types, keeping the selected type by record id.
class wincompanytypes : public winClassificationTree, public IF_CompanyTypesWindowNotifications
{
  Q_OBJECT

public:
  explicit wincompanytypes(QWidget* parent = nullptr);
  ~wincompanytypes() override;

  // The window the application holds; with create one is made when there is none.
  static wincompanytypes* Held(bool create);

  // Loads the tree, shows the window modally and returns the chosen types: never null, empty
  // when nothing was chosen or after "Abbrechen".
  std::shared_ptr<cCompanyTypesSelection> InitMultiSelectMode(bool multi);

  std::shared_ptr<cCompanyType> getLoadedCompanyType() const { return mLoadedCompanyType; }
  cCompanyTypesSelection& Loadedcompanytypes();

  // --- IF_CompanyTypesWindowNotifications
  bool IsVisible() const override { return isVisible(); }
  void ReloadFromDB() override { ReloadTree(); }

  virtual void PB_Accept_Action() { hide(); }
  virtual void PB_Cancel_Action();
  void reject() override { PB_Cancel_Action(); }

  // Rows are dragged with their record id text; a drop goes to the list's own handling, which
  // asks and moves the type at once.
  bool evEnableDrag(cListbox&) override { return true; }

protected:
  QString evTreeSQL(bool multi) const override;
  QString evTableName() const override;
  std::shared_ptr<cClassificationNode> evLoad(const cModelID& id) override;
  bool evIsTicked(const cModelID& id) const override;
  void evChange() override;
  void evTick(int row, bool ticked) override;
  // The type of the row: the record kept on it, else loaded by its record id and kept.
  std::shared_ptr<cCompanyType> TypeOfRow(int row);
  // Runs the window modally; false when it went during the run.
  bool RunModally();
  // Just before the modal run, once the tree is loaded.
  virtual void evBeforeRun() {}
  // Puts what the run chose into the result (the ticked types are in it already).
  virtual void evTakeResult(cCompanyTypesSelection& result);

  std::shared_ptr<cCompanyType> mLoadedCompanyType;
  std::shared_ptr<cCompanyTypesSelection> mLoadedcompanytypes;
};
