#pragma once

#include <QMainWindow>

// The main window. So far it is the frame that carries the shared main menu bar, with its Window
// menu and recent records; the record lists and the tree come into it later. A main window opens
// only for a logged-in user and never while the application quits. Main windows keep a list of
// themselves in the order they opened; a closed one leaves it.
class winMain : public QMainWindow
{
  Q_OBJECT

public:
  // Makes and opens a new main window; nullptr when none may open now (no user, quitting).
  static winMain* OpenNew();
  // The application's default main window: the frontmost open one, else a new one (nullptr when
  // none may open).
  static winMain* Default();
  // The open main windows, in the order they opened.
  static QList<winMain*> Instances();
  // The frontmost visible main window; nullptr when none is visible.
  static winMain* Frontmost();

  static constexpr int kDefaultWidth = 1000;
  static constexpr int kDefaultHeight = 700;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  winMain();
  // What opening does: takes the main menu bar, enters the Window menu, restores the recent
  // records. False when the window must not open.
  bool Open();
};
