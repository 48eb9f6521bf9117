#pragma once

#include "PlainQuery.h"
#include "ProgramLogin.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "settings/cCurUser.h"

#include <QString>

#include <map>
#include <memory>

// The program logins the window tests run as: ordinary logins, each made once per test program
// for a person of its own through the administrators' server functions (f_rvusers_create,
// f_rvusers_set_rights), as the user dialog makes them. So whatever a window reads or writes meets
// the grants, row rules and masks a user meets, not an administrator's.
namespace WindowLogins {

enum class Kind {
  AllRights,       // every right to records and lists
  ReadOnly,        // no right to create, change or delete anything
  OwnRecordsOnly,  // creates records and lists, changes and deletes only those its person made
  CreateOnly,      // creates records, and changes and deletes none, not even its own
};

struct Login
{
  ProgramLogin login;
  qint64 person = 0;
  QString name;  // the person's name, "Vorname Nachname"
};

// The rights in the order of the columns of rvusers.
inline const char* rightsOf(Kind kind)
{
  switch (kind) {
  case Kind::AllRights:
    return "true,true,false,true,false,true,true,false,true,false";
  case Kind::ReadOnly:
    return "false,false,false,false,false,false,false,false,false,false";
  case Kind::OwnRecordsOnly:
    return "true,true,true,true,true,true,true,true,true,true";
  case Kind::CreateOnly:
    return "true,false,false,false,false,false,false,false,false,false";
  }
  return "";
}

inline const Login& Get(Kind kind)
{
  static std::map<Kind, Login> logins;
  if (const auto made = logins.find(kind); made != logins.end())
    return made->second;
  static const char* const kSurnames[] = {"Allesdarf", "Nurleser", "Eigenes", "Nurneues"};
  const QString surname = QString::fromLatin1(kSurnames[int(kind)]);
  Login& login = logins[kind];
  login.name = QStringLiteral("Fenster ") + surname;
  login.person =
    plainValue("insert into personen (vorname, nachname) values ('Fenster', '" + surname + "') returning id")
      .toLongLong();
  const PgConnPtr admin = TestDatabase::instance().connect();
  login.login = ProgramLogin::create(
    admin.get(), TestDatabase::instance().rolePrefix() + QStringLiteral("fenster_") + surname.toLower(),
    int(login.person), rightsOf(kind));
  return login;
}

// Points the program's user connection at the login, ending one of another login first, and
// answers it.
inline std::shared_ptr<cPGDatabase> Connect(Kind kind = Kind::AllRights)
{
  const Login& login = Get(kind);
  TestDatabase::instance().pointDBModule(login.login.role, login.login.password);
  return DB::getUserConnection(true, true);
}

// What a window test runs as: each login that lacks a right beside the one that has them all, on a
// record its own person made or another's, and whether the login may change that record.
struct RightsCase
{
  const char* name;
  Kind login;
  bool ownRecord;  // made by the login's own person
  bool mayChange;
};
inline constexpr RightsCase kRightsCases[] = {
  {"read only", Kind::ReadOnly, false, false},
  {"own records only, another's record", Kind::OwnRecordsOnly, false, false},
  {"own records only, its own record", Kind::OwnRecordsOnly, true, true},
  {"every right", Kind::AllRights, false, true},
};

// The login's user as the login dialog makes it, its rights read from its users row. Connects
// first.
inline std::shared_ptr<cCurUser> User(Kind kind)
{
  Connect(kind);
  return std::make_shared<cCurUser>(Get(kind).login.role);
}

}  // namespace WindowLogins
