#pragma once

#include "foundation/RuntimeException.h"

// A statement failed. The message is the server's (or client library's) full error text.
class DatabaseException : public RuntimeException
{
public:
  explicit DatabaseException(const QString& message, const QString& sqlState = {})
    : RuntimeException(message), mSQLState(sqlState)
  {}

  // The server's five-character error code, empty when the failure came from the client side.
  const QString& sqlState() const noexcept { return mSQLState; }
  QString kind() const override { return QStringLiteral("DatabaseException"); }

private:
  QString mSQLState;
};
