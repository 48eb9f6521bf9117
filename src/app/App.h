#pragma once

#include <QApplication>

#include <memory>

class cCurUser;
class winLogIn;

// The application object, reachable from everywhere through App::instance().
class App : public QApplication
{
  Q_OBJECT

public:
  App(int& argc, char** argv);
  ~App() override;

  static App* instance();

  // The login at start-up: shows the login dialog until the user is logged in or cancels. True
  // when a user is logged in; the program ends otherwise.
  bool LogIn();
  // The login dialog of this run (closed once the login is over); none before LogIn.
  std::unique_ptr<winLogIn> mWinLogin;
  // The logged-in user; none before the login.
  static std::shared_ptr<cCurUser> CurUser();

  // Another client has logged in with this login: closes the user connection, tells the user in a
  // message that closes itself, and quits. Once only, however many connections find out.
  void AbortBecauseOtherUserLoggedIn();

private:
  bool mAborting = false;
};
