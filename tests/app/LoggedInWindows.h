#pragma once

#include "AppTestSupport.h"
#include "RecordWindowOpened.h"
#include "RecordWindowsClosed.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "model/Cacheable.h"
#include "ui/windows/detail/winDetail.h"

#include <optional>

// Record windows of the application opened as a login of the program: logged in as the login
// dialog does it, opened the way the program opens a record, and all closed after each test.
class LoggedInWindows : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    winDetail::setFadeSeconds(0);
    Cacheable::Reset();
  }
  void TearDown() override
  {
    closeRecordWindows(*ui);
    mUser.reset();
    Cacheable::Reset();
    AppTest::TearDown();
  }

  // The user connection, then the current user.
  void logIn(WindowLogins::Kind kind)
  {
    mUser.emplace(WindowLogins::User(kind));
    ApplicationState::setUserLoggedIn(true);
  }

  static winDetail* open(const char* table, qint64 id) { return openRecordWindow(QString::fromLatin1(table), id); }

  std::optional<IF_CurrentUser::Scoped> mUser;
};
