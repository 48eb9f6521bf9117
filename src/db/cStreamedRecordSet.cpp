/*
 * The session is created and connected while the base class arguments are evaluated, so it is
 * ready before the query runs.
 */
#include "db/cStreamedRecordSet.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"

namespace {

std::shared_ptr<cPGDatabase> connectedSessionOfItsOwn()
{
  std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  session->connect();
  return session;
}

}  // namespace

cStreamedRecordSet::cStreamedRecordSet(const QString& sql)
  : cRecordSet(sql, std::nullopt, connectedSessionOfItsOwn(), true)
{}
