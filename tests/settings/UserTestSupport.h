#pragma once

#include "PlainQuery.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/IF_Model.h"
#include "db/cModelID.h"
#include "db/cPGDatabase.h"
#include "foundation/StringExtensions.h"
#include "settings/cPermissionValues.h"

#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <stdexcept>

// Users of the program as an administrator makes them: a login made by the server's
// f_rvusers_create for a person or a job, with the start password it hands out, and rights set by
// f_rvusers_set_rights. Login names carry the test program's prefix, so they are dropped at the end.
struct ProgramUser
{
  QString role;
  QString password;
  qint64 personId = 0;
  qint64 jobId = 0;
  qint64 rvUserId = 0;
};

inline QString rightsArguments(const cPermissionValues& rights)
{
  QStringList values;
  for (const cPermissionValues::Column& column : cPermissionValues::Columns())
    values << ((rights.*column.flag) ? QStringLiteral("true") : QStringLiteral("false"));
  return values.join(QLatin1Char(','));
}

// A person "<first name> Test" (and, with a unit, a job of it) made a user with these rights;
// the login is named after name, the first name is name unless given.
inline ProgramUser makeProgramUser(const QString& name, const cPermissionValues& rights, qint64 unitId = 0,
                                   const QString& firstName = QString())
{
  ProgramUser user;
  user.role = TestDatabase::instance().rolePrefix() + name;
  user.personId = plainValue(QStringLiteral("insert into personen (vorname, nachname) values (%1, 'Test') returning id")
                               .arg(StringExtensions::getAsSQLFriendlyString(firstName.isEmpty() ? name : firstName)))
                    .toLongLong();
  if (unitId > 0)
    user.jobId =
      plainValue(QStringLiteral("insert into jobs (personen_id, companyunits_id) values (%1, %2) returning id")
                   .arg(user.personId)
                   .arg(unitId))
        .toLongLong();
  const QString person = user.jobId ? QStringLiteral("null") : QString::number(user.personId);
  const QString job = user.jobId ? QString::number(user.jobId) : QStringLiteral("null");
  const QString message = plainValue(QStringLiteral("select * from f_rvusers_create(%1, %2, %3)")
                                       .arg(person, job, StringExtensions::getAsSQLFriendlyString(user.role)));
  static const QRegularExpression password(QStringLiteral("Startpasswort (\\S+) "));
  user.password = password.match(message).captured(1);
  if (user.password.isEmpty())
    throw std::runtime_error("no start password in: " + message.toStdString());
  plainValue(
    QStringLiteral("select f_rvusers_set_rights(%1, %2, %3, null, null)").arg(person, job, rightsArguments(rights)));
  user.rvUserId =
    plainValue("select id from rvusers where name = " + StringExtensions::getAsSQLFriendlyString(user.role))
      .toLongLong();
  return user;
}

// The login as the program's user connection, as the login dialog leaves it.
inline std::shared_ptr<cPGDatabase> connectAs(const ProgramUser& user)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(user.role, user.password);
  return DB::getUserConnection(true, true);
}

// A record of a table, stored or new, as the rights checks see it.
class FakeRecord : public IF_Model
{
public:
  FakeRecord(const QString& table, qint64 id, bool isNew = false)
    : mTable(table), mId(cModelID(table, cID(id, false))), mIsNew(isNew)
  {}
  std::vector<cField> getDBFields() const override { return {}; }
  QString TableName() const override { return mTable; }
  cModelID ModelId(bool) override { return mId; }
  bool IsNew() const override { return mIsNew; }
  void SetClean() override { mIsNew = false; }
  QString Bezeichnung(bool) const override { return mTable; }
  bool PermissionToDeleteGranted(bool) override { return true; }

private:
  QString mTable;
  cModelID mId;
  bool mIsNew;
};
