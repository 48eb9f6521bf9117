#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class cProject;
class IF_CompanyWindowHost;
class QWidget;

// The company window's projects page of a customer: the company's projects with the work units
// booked on them, loaded when a project is opened. Names are edited in place and the status is
// chosen from a menu on its cell; new and removed projects, renames and status changes wait in
// the window's unit of work. The list can be exported as a workbook. The host of the list;
// owned by the window.
class CompanyProjectsPage : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  static CompanyProjectsPage* Attach(IF_CompanyWindowHost& window);

  // The statements of the company's list and of a project's work units.
  static QString CompanyStatement(const cID& company);
  static QString WorkUnitsStatement(const cID& project);
  static QString RenameStatement(const QString& name, const cID& project);
  static QString StatusStatement(const QString& status, const cID& project);

  void DisplayProjects();
  void DisplayProjectInLB(const std::shared_ptr<cProject>& project, int row);
  void AB_projects_AddButtonPressed();
  void AB_projects_RemoveButtonPressed();
  void AB_projects_ActionButtonAction();
  // After the window's save: what was queued is written.
  void Saved();

  // --- IF_ModelIDListboxHost
  bool evExpandRow(cModelIDListbox& list, int row) override;
  bool evCellLostFocus(cListbox& list, int row, int column) override;
  bool evHandlesMouseDown(cModelIDListbox& list, int x, int y) override;

private:
  explicit CompanyProjectsPage(IF_CompanyWindowHost& window);
  // The project of the row when it is one not saved yet, registered in the window.
  std::shared_ptr<cProject> NewProjectOf(const cModelID& id) const;
  // Replaces the statement queued before for the same project and kind.
  void Queue(QHash<qint64, QString>& queued, const cID& project, const QString& sql);
  bool MayChange(const cModelID& id) const;

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
  QHash<qint64, QString> mRenames;
  QHash<qint64, QString> mStates;
};
