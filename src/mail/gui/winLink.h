#pragma once

#include "db/cID.h"

#include <QDialog>

#include <optional>

class AnchorLayout;
class OKCancelControl;
class QCheckBox;
class QLabel;
class QLineEdit;

// The dialog in which the user gives the address of a link the editor is about to make. Two boxes
// rewrite the address into the tracking service's redirect, anonymous or personalised, and a label
// says how. Shown as a sheet of the editor's window; the caller reads mCancelled and mURL.
class winLink : public QDialog
{
  Q_OBJECT

public:
  // An empty address stands for "http://www."; without a mailing id clicks cannot be tracked.
  winLink(const QString& url, std::optional<cID> campaignID, QWidget* parent = nullptr);

  bool mCancelled = false;
  QString mURL;
  std::optional<cID> mCampaignID;

  QLabel* Label1 = nullptr;
  QLineEdit* TF_URL = nullptr;
  QCheckBox* cb_track = nullptr;
  QLabel* LBL_Explanation = nullptr;
  OKCancelControl* OKCancelControl1 = nullptr;
  QCheckBox* cb_trackpersonalized = nullptr;

  void TF_URL_TextChange();
  void cb_track_Action();
  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  void cb_trackpersonalized_Action();

private:
  void setHeight(int designHeight);
  void explain(const QString& lead, const QString& address);

  AnchorLayout* mLayout = nullptr;
  // The address as it was before "Klicks registrieren" rewrote it, given back on unticking.
  QString mUntrackedURL;
};
