#pragma once

#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/InstallationSettings.h"
#include "foundation/StringExtensions.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "settings/Preferences.h"
#include "settings/cCurUser.h"
#include "settings/cSMTPServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>

// The preferences of a test live in a configuration folder of their own, and the user's answers
// come from a scripted service.
class PrefsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    Preferences::reset();
    cSMTPServer::ForgetCachedServers();
    // The key that stored SMTP passwords are encrypted with.
    InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QStringLiteral("prefs-schlüssel"));
  }
  void TearDown() override
  {
    IF_CurrentUser::install(nullptr);
    InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QString());
    Preferences::reset();
    DB::reset();
  }
  QString PrefsFilePath() const { return Preferences::PreferencesFile(Preferences::kApplicationName).filePath(); }

  QTemporaryDir mConfig;
  std::shared_ptr<ScriptedUserInterfaceService> mUI = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mInstalledUI{mUI};
};

inline const QString kUserPassword = QStringLiteral("geheim-123");

// A login role of the test program that is a user of the installation with every right: a person
// and its users row, written as the setup role.
struct TestUser
{
  QString role;
  qint64 personId = 0;
};

inline TestUser makeUser(const QString& name, bool admin = false)
{
  QStringList groups{QStringLiteral("relavo_users")};
  if (admin)
    groups << QStringLiteral("relavo_admin");
  TestUser user;
  user.role = TestDatabase::instance().createLoginRole(name, kUserPassword, groups);
  user.personId = plainValue(QStringLiteral("insert into personen (vorname, nachname) values (%1, 'Test') returning id")
                               .arg(StringExtensions::getAsSQLFriendlyString(name)))
                    .toLongLong();
  // Every right: the server checks them.
  plainValue(QStringLiteral("insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
                            "maydeletecorerecords, maycreateverteiler, mayupdateverteiler, maydeleteverteiler) "
                            "values (%1, %2, true, true, true, true, true, true)")
               .arg(StringExtensions::getAsSQLFriendlyString(user.role))
               .arg(user.personId));
  return user;
}

// Makes the login the program's user connection.
inline std::shared_ptr<cPGDatabase> logIn(const QString& role, const QString& password = kUserPassword)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(role, password);
  return DB::getUserConnection(true, true);
}

// Makes the login the program's user connection and its logged-in user, whose rights the
// records ask before they are created or changed.
inline std::shared_ptr<cPGDatabase> logInAsCurrentUser(const QString& role, const QString& password = kUserPassword)
{
  std::shared_ptr<cPGDatabase> connection = logIn(role, password);
  IF_CurrentUser::install(std::make_shared<cCurUser>(role));
  return connection;
}

// Whether the login gets in with the password, on a connection of its own.
inline bool canLogIn(const QString& role, const QString& password)
{
  try {
    TestDatabase::instance().connectAs(role, password);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The first value of a query run as the cluster's setup role, a superuser, for what only it may
// see or set: role passwords, per-role server settings, the server log.
inline QString superuserValue(const QString& sql)
{
  static const PgConnPtr conn = TestDatabase::instance().connectAs(TestDatabase::instance().setupUser(), QString());
  return scalar(queryOn(conn.get(), sql));
}
