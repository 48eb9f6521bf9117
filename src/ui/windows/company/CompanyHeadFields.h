#pragma once

#include <QObject>
#include <QPointer>

class IF_CompanyWindowHost;
class QWidget;

// The company window's head fields and its note page, wired to their record: the name with the
// check for namesakes when the field is left, the salutations offered, the customer flag that
// brings the projects page, the company type chosen from its tree (which decides whether the
// media fields show), the four media figures read and shown as numbers, and the logo menu.
// The bindings of the plain fields are the window's; owned by the window.
class CompanyHeadFields : public QObject
{
  Q_OBJECT

public:
  // The letter salutations offered, one per language.
  static const QStringList& Briefanreden();

  static CompanyHeadFields* Attach(IF_CompanyWindowHost& window);

  // Looks for other companies of the company's name, unless the window is closing or the program
  // quitting; each name once (the window keeps the name looked up last).
  void DoublettenCheck();
  // The company's logo in the logo well; an empty well for none.
  void ShowLogo();

  // --- handlers
  void TF_Bezeichnung_TextChange();
  void TF_Bezeichnung_Lostfocus() { DoublettenCheck(); }
  void cb_istKunde_Change();
  void BT_companytypesAssign_evAction();
  void cAutoIconButton1_evAction();

private:
  explicit CompanyHeadFields(IF_CompanyWindowHost& window);

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
};
