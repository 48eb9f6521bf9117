#pragma once

#include "ui/windows/detail/winDetail.h"

#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;
class cAutoIconButton;
class cPopup;
class cWindowStatusItem;
class cWorkunit;

// The time-tracking window: the customer, one of its running projects and the activity on top;
// below either a start/stop clock that books the time by itself, or a day with start and end time
// entered by hand. While the clock runs a close only hides the window; its status item brings it
// back.
//
// The running time is measured by a monotonic clock, not by counting timer ticks, so that a held-up
// event loop loses no time; the timer only refreshes the display and saves when the booked
// minutes grow. Stop, closing and quitting save what has been booked.
class winWorkUnitDetail : public winDetail
{
  Q_OBJECT

public:
  // Makes this the window of work units.
  static void Install();
  // The time-tracking window for the work-time request: the open one (hidden or not) brought to
  // the front, else a new work unit in a new window. None when no window could open (no customer
  // companies: the user has been told).
  static winWorkUnitDetail* OpenForWorkTime();

  // "01:02:05"; the hours take more digits from 100 on.
  static QString ClockText(qint64 seconds);
  // The seconds as whole minutes, a half rounding up.
  static qint64 ClockMinutes(qint64 seconds);

  // Milliseconds of a monotonic clock; tests install one of their own (none: the system's).
  using MonotonicClock = std::function<qint64()>;
  static void setMonotonicClock(MonotonicClock clock);

  // Which controls are enabled for a state; the window applies it unless the user may not change
  // the work unit (then everything stays disabled).
  struct Enabling
  {
    bool endTime, startDate, startTime, description, save, startStop, enter, record, customer, projects, projectAction,
      customerAction;
  };
  static Enabling EnablingFor(bool enterMode, bool projectChosen, bool running, bool customerChosen);

  winWorkUnitDetail();
  ~winWorkUnitDetail() override;

  // Whether setting up found no customer and the window is not to be shown.
  bool IsAborted() const { return mAborted; }
  bool IsRunning() const { return mIsRunning; }
  std::shared_ptr<cWorkunit> getWorkunit() const { return mWorkUnit; }
  cWindowStatusItem* StatusItem() const { return MyStatusItem; }
  // The seconds recorded in this window so far.
  qint64 SecondsRunning() const;

  bool isProjectSelected() const;
  bool IsCustomerSelected() const;
  void EnableControls();
  // One step of the clock (the timer runs it every second).
  void Timer1_Action();
  void Pb_StartStop_Action();
  void Pb_Save_Action();
  void CreateNewProjectForSelectedCustomer();
  void ShowSelectedCustomer();

  QLabel* Label1 = nullptr;
  cPopup* pu_projects = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Pb_StartStop = nullptr;
  QLabel* Lb_time = nullptr;
  QTimer* Timer1 = nullptr;
  cPopup* pu_customer = nullptr;
  cAutoIconButton* BT_projectAction = nullptr;
  cAutoIconButton* BT_CustomerAction = nullptr;
  QDateEdit* n1 = nullptr;
  QTimeEdit* n2 = nullptr;
  QTimeEdit* n3 = nullptr;
  QPushButton* Pb_Save = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QRadioButton* RB_Record = nullptr;
  QRadioButton* RB_Enter = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* cmb_description = nullptr;

protected:
  std::shared_ptr<cModel> evGetModel(bool) override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  bool evCancelClose() override;
  void evClose() override;
  MenuBar* evGetMenuBar() override;

private:
  void initPUCustomers();
  void loadProjects();
  void pu_customer_evChange();
  void pu_projects_evChange();
  void BT_projectAction_evAction();
  void BT_CustomerAction_evAction();
  void renameSelectedProject();
  void deleteSelectedProject();
  void InitStatusItem();
  void UpdateStatusItem(const QString& text);
  // Books the running time into the work unit: minutes, end now. True when the minutes grew.
  bool bookRunningTime();
  // Saves the work unit; tells the user when it failed.
  void saveBooked();
  void stopClock();
  void showPickers();
  // Not resizable: the size that shows every control whole.
  void fitSize();

  std::shared_ptr<cWorkunit> mWorkUnit;
  cWindowStatusItem* MyStatusItem = nullptr;
  bool mIsRunning = false;
  bool mAborted = false;
  // The minutes the work unit had when the window got it; this window's time adds to them.
  qint64 mStoredMinutes = 0;
  qint64 mElapsedBeforeMs = 0;
  qint64 mRunStartMs = 0;
};
