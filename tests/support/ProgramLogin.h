#pragma once

#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QString>

#include <initializer_list>
#include <map>
#include <string>

// A login made by the server's own f_rvusers_create for a person, with its start password, and
// its ten rights set in the order of the columns of rvusers ("true,false,...").
struct ProgramLogin
{
  QString role;
  QString password;

  static ProgramLogin create(PGconn* admin, const QString& role, int person, const char* rights)
  {
    const QString message =
      sqlValue(admin, QStringLiteral("select * from f_rvusers_create(%1, null, %2)").arg(person).arg(sqlLiteral(role)));
    static const QRegularExpression password(QStringLiteral("Startpasswort (\\S+) "));
    sqlValue(
      admin,
      QStringLiteral("select f_rvusers_set_rights(%1, null, %2, null, null)").arg(person).arg(QLatin1String(rights)));
    return {role, password.match(message).captured(1)};
  }

  // A connection of this login, as psql would make it, to the test database or another one.
  PgConnPtr connect(const QString& database = QString()) const
  {
    return TestDatabase::instance().connectAs(role, password, database);
  }
};

// The logins of a test suite by short name, each made once for a person with its ten rights.
class ProgramLogins
{
public:
  struct Login
  {
    int person;
    const char* name;
    const char* rights;  // in the order of the columns of rvusers
  };

  void create(PGconn* admin, std::initializer_list<Login> logins)
  {
    for (const Login& login : logins)
      mLogins[login.name] = ProgramLogin::create(
        admin, TestDatabase::instance().rolePrefix() + QLatin1String(login.name), login.person, login.rights);
  }

  // A connection of the login of that name, as psql would make it.
  PgConnPtr as(const std::string& name, const QString& database = QString()) const
  {
    return mLogins.at(name).connect(database);
  }

private:
  std::map<std::string, ProgramLogin> mLogins;
};
