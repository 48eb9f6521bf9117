#pragma once

#include <QDialog>

class cStaticText;
class QPushButton;
class QTimer;

// A message attached to a window, with an OK button, that can close itself after some seconds.
class winMessageWindow : public QDialog
{
  Q_OBJECT

public:
  explicit winMessageWindow(QWidget* parent = nullptr);

  // Fills the window; ModalDialog::run shows it. When seconds is above 0 the window closes itself
  // after that time once it is shown.
  void Init(const QString& message, int seconds);

  // The window's height in design units for a message textHeight design units high: the label
  // gets 15 more, the button keeps 16 below it.
  static int DesignHeightForText(int textHeight) { return 85 + textHeight; }

  cStaticText* ST_Message = nullptr;
  QPushButton* PB_Ok = nullptr;
  QTimer* Timer1 = nullptr;
};
