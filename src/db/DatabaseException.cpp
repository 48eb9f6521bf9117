#include "db/DatabaseException.h"

#include "db/DatabaseOutcomeUnknownException.h"

void DatabaseException::Raise(const QString& message, const QString& sqlState)
{
  const QStringView errorClass = QStringView(sqlState).left(2);
  if (errorClass == u"22")
    throw DatabaseDataException(message, sqlState);
  if (errorClass == u"23")
    throw DatabaseConstraintException(message, sqlState);
  if (sqlState == u"42501")
    throw DatabasePrivilegeException(message, sqlState);
  if (errorClass == u"42")
    throw DatabaseSyntaxException(message, sqlState);
  // 40003: the server itself cannot tell whether the statement completed.
  if (sqlState == u"40003")
    throw DatabaseOutcomeUnknownException(message, 0);
  if (errorClass == u"40")
    throw DatabaseTransactionRollbackException(message, sqlState);
  if (errorClass == u"53" || errorClass == u"54")
    throw DatabaseResourceException(message, sqlState);
  if (errorClass == u"P0")
    throw DatabaseRaisedException(message, sqlState);
  throw DatabaseException(message, sqlState);
}
