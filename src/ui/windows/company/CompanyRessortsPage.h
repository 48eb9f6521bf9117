#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class cModel;
class cRessort;
class IF_CompanyWindowHost;
class QWidget;

// The company window's departments page: the departments of the current unit (its own links and
// those of its company), or the company's own links while no unit is current. Links added and
// removed wait in the window's unit of work as statements on the two link tables; a removal
// ends only the link of the row's own kind, and a link added here and removed again before the
// save is withdrawn. The host of the list; owned by the window.
class CompanyRessortsPage : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  static CompanyRessortsPage* Attach(IF_CompanyWindowHost& window);

  // The links as stored now.
  void DisplayRessorts();
  void AB_Ressorts_AddButtonPressed();
  void AB_Ressorts_RemoveButtonPressed();
  // After the window's save: the queued links are stored.
  void Saved() { mPending.clear(); }
  // The row's link statement waiting for the save, or an empty text.
  QString PendingInsertOf(int row) const;

  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;

private:
  explicit CompanyRessortsPage(IF_CompanyWindowHost& window);
  // The link kinds of a row, kept as its tag.
  enum Kind { kUnitLink = 1, kCompanyLink = 2 };
  void DisplayRessortInLB(const std::shared_ptr<cRessort>& ressort, int kinds);
  // The link statement of the department to the current unit, or to the company without one.
  QString InsertStatement(const cModelID& ressort) const;

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
  // Links queued here and not saved: the statement and the department's row id.
  struct Pending
  {
    QString sql;
    cModelID ressort;
  };
  std::vector<Pending> mPending;
};
