#pragma once

#include <QDialog>

class QLabel;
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

  QLabel* ST_Message = nullptr;
  QPushButton* PB_Ok = nullptr;
  QTimer* Timer1 = nullptr;
};
