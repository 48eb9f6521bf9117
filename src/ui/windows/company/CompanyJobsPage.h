#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QObject>
#include <QPointer>

#include <memory>

class cJob;
class IF_CompanyWindowHost;
class QWidget;

// The company window's employees page: the jobs of the current unit, or of the whole company
// while no unit is current; a new person for the unit (edited in the person window), an existing
// person given a job there, a job or a whole person removed. Assignments and removals wait in
// the window's unit of work, and the loaded job collections follow them, so that a refill shows
// what the save will leave. The host of the list; owned by the window.
class CompanyJobsPage : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  static CompanyJobsPage* Attach(IF_CompanyWindowHost& window);

  void AB_Jobs_AddButtonPressed();
  void AB_Jobs_RemoveButtonPressed();
  void AB_Jobs_ActionButtonAction();
  void LB_Jobs_Change();
  // The job's place in the loaded collections, after a change that the window was told of.
  void JobStored(const std::shared_ptr<cJob>& job);
  void JobGone(const cModelID& job);

  // --- IF_ModelIDListboxHost
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;
  bool evModelsCanShowInfo(cModelIDListbox&) override { return true; }
  bool evModelsCanBeOpened(cModelIDListbox&) override { return true; }
  void evDoubleClick(cModelIDListbox&) override;

private:
  explicit CompanyJobsPage(IF_CompanyWindowHost& window);
  void AssignExistingPerson();
  void CreatePerson();

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
};
