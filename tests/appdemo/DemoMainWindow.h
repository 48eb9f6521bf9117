#pragma once

#include "AppTestSupport.h"

// The demonstration records loaded, the test database's administrator logged in as the program's
// user, and a main window open over them.
class DemoMainWindow : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    TestDatabase::instance().loadDemo();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
  }

  winMain* window = nullptr;
};
