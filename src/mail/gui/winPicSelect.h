#pragma once

#include "foundation/SftpUploadSettings.h"

#include <QDialog>

#include <functional>

class OKCancelControl;
class QFileInfo;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The picture dialog: a picture on the web, uploaded from a local file (or an address typed in),
// or a local picture sent along inline, with its height and width. Shown as a sheet of the
// editor's window through ModalDialog::run; the caller reads the fields afterwards.
class winPicSelect : public QDialog
{
  Q_OBJECT

public:
  explicit winPicSelect(QWidget* parent = nullptr);

  // The upload account and password for the next upload: by default the installation's settings
  // and the password the server hands out. Tests point it at their own server.
  using UploadSettingsSource = std::function<SftpUploadSettings()>;
  static void setUploadSettingsSource(UploadSettingsSource source);

  QRadioButton* RB_www = nullptr;
  QPlainTextEdit* TF_URL = nullptr;
  QPushButton* PB_upload = nullptr;
  QRadioButton* RB_Inline = nullptr;
  QPlainTextEdit* TF_PathToPicture = nullptr;
  QPushButton* PB_LoadInlinePicture = nullptr;
  QFrame* Separator2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* TF_Height = nullptr;
  QLineEdit* TF_width = nullptr;
  QFrame* Separator1 = nullptr;
  OKCancelControl* OKC_okCancel = nullptr;

  void PB_upload_Action();
  void PB_LoadInlinePicture_Action();
  void RB_www_Action();
  void RB_Inline_Action();
  void OKC_okCancel_OKAction();
  void OKC_okCancel_CancelAction();

private:
  // The picture file the user picks, with its size; nothing when cancelled, missing or no
  // picture (which is said).
  bool ChoosePicture(QString& path, QSize& size);
  void ShowSize(const QSize& size);
};
