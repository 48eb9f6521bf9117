#pragma once

#include "ui/windows/detail/winDetail.h"

#include <QToolBar>

#include <memory>

class QLabel;
class TB_winDetail;
class cModelEditField;
class cModelTextArea;
class cModelcheckbox;
class cVerteiler;

// "Verteiler": a distribution list's own data, its name, note and the two options, the same for
// every kind of list (a search-based list shows nothing of its search here). Each control is bound
// to its property of the list by name; saving, cancelling, stepping and the rights check are the
// detail window's.
class winVerteiler : public winDetail
{
  Q_OBJECT

public:
  winVerteiler();
  // Installs the window as the one the lists open in, and the list picker as the one they are
  // chosen with.
  static void Install();

  // The bound property names, compared without regard to letter case.
  static constexpr const char* kBezeichnung = "bezeichnung";
  static constexpr const char* kUniqueSubs = "mUniquesubs";
  static constexpr const char* kNotiz = "mNotiz";
  static constexpr const char* kForMyEyesOnly = "mVisibleOnlyToCurUser";

  TB_winDetail* TBar = nullptr;
  cModelEditField* TF_Bezeichnung = nullptr;
  QLabel* StaticText1 = nullptr;
  cModelcheckbox* cb_UniqueSubs = nullptr;
  cModelTextArea* TF_Notiz = nullptr;
  QLabel* ST_Notiz = nullptr;
  cModelcheckbox* cb_ForMyEyesOnly = nullptr;

protected:
  std::shared_ptr<cModel> evGetModel(bool flag) override;
  QToolBar* evGetToolbar() override;
  // Takes the list (std::bad_cast for another record, which changes nothing) and fills the four
  // controls without writing into the list.
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void showEvent(QShowEvent* event) override;

private:
  std::shared_ptr<cVerteiler> mVerteiler;
  bool mOpened = false;
};
