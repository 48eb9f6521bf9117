#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class LayoutTable;
class OKCancelControl;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class cCheckBox;
class cContactPartner;
class cDateField;
class cModelIDListbox;
class cTimeField;

// "neuer Kalender-Reminder": puts one reminder task for a contact partner, with one alarm, into a
// writable calendar of the calendar store. Title and note are filled in and cannot be edited; the
// user picks the calendar, the due date, the alarm's time and whether the alarm shows itself or
// mails the logged-in user. Not modal; it deletes itself when it closes and writes nothing to the
// database. Without a writable calendar OK stays disabled.
class winICalTask : public QWidget
{
  Q_OBJECT

public:
  // Opens the dialog for the partner: "Reminder <name>", and shows it.
  explicit winICalTask(cContactPartner& partner, QWidget* parent = nullptr);
  ~winICalTask() override;

  // Builds the task and stores it; true when the store took it (then it was shown in the
  // calendar program when asked, and a failure to show it is told but changes nothing). False
  // after a message when the date does not parse or the store refused.
  bool Save();

  // The present moment for the defaults; tests fix it.
  using Clock = std::function<QDateTime()>;
  static void setClock(Clock clock);
  // The logged-in user's e-mail address, which an e-mail alarm goes to; tests set it.
  using AddressSource = std::function<QString()>;
  static void setUserAddressSource(AddressSource source);

  QLabel* Canvas1() const;
  cDateField* TF_Date() const;
  cModelIDListbox* LB_Calendars() const;
  OKCancelControl* OKCancelControl1() const { return mOKCancel; }
  cCheckBox* cb_ShowInIcal() const;
  QPlainTextEdit* TF_Titel() const;
  QLabel* Label1() const;
  QLabel* Label2() const;
  QLabel* Label3() const;
  cTimeField* TF_time() const;
  QLabel* Label4() const;
  QPlainTextEdit* TF_Notiz() const;
  QLabel* Label5() const;
  QComboBox* PU_Alarmaction() const;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void fillCalendars();
  void fillAlarmActions();
  void OKCancelControl1_OKAction();

  std::unique_ptr<LayoutTable> mLayout;
  OKCancelControl* mOKCancel = nullptr;
  bool mRegistered = false;
};
