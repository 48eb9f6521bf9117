#pragma once

#include <QApplication>

// The application object, reachable from everywhere through App::instance().
class App : public QApplication
{
  Q_OBJECT

public:
  App(int& argc, char** argv);
  ~App() override;

  static App* instance();

  // Another client has logged in with this login: closes the user connection, tells the user in a
  // message that closes itself, and quits. Once only, however many connections find out.
  void AbortBecauseOtherUserLoggedIn();

private:
  bool mAborting = false;
};
