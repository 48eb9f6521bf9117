#pragma once

#include "AppTestSupport.h"
#include "RecordWindowsClosed.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "ui/windows/detail/winDetail.h"

#include <QApplication>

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

  // The record's window as the record opens it; nullptr for no record or no window.
  static winDetail* open(const char* table, qint64 id)
  {
    const std::shared_ptr<cModel> record = cModel::NewInstance(QString::fromLatin1(table), id, false);
    if (!record)
      return nullptr;
    record->Show();
    auto* window = dynamic_cast<winDetail*>(record->getInputWindow(false));
    if (window) {
      QApplication::setActiveWindow(window);
      QCoreApplication::processEvents();
    }
    return window;
  }

  std::optional<IF_CurrentUser::Scoped> mUser;
};
