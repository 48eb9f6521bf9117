#pragma once

#include "foundation/RuntimeException.h"

// A statement failed. The message is what a user reads of it: the server's message, detail and
// hint (ServerError), or the client library's text of a failure of its own. Raise() picks the
// subclass by the class of the server's error code (its first two characters), so that a caller
// catches the failures it can handle and lets the rest pass.
class DatabaseException : public RuntimeException
{
public:
  explicit DatabaseException(const QString& message, const QString& sqlState = {})
    : RuntimeException(message), mSQLState(sqlState)
  {}

  // The server's five-character error code, empty when the failure came from the client side.
  const QString& sqlState() const noexcept { return mSQLState; }
  QString kind() const override { return QStringLiteral("DatabaseException"); }

  // A statement error (not a lost connection) as the exception of its class. raisedBySchema: a
  // function of the schema raised it in words of its own (ServerError).
  [[noreturn]] static void Raise(const QString& message, const QString& sqlState, bool raisedBySchema);

private:
  QString mSQLState;
};

// Class 22: a value the server cannot take (no number, no date, too long, division by zero).
class DatabaseDataException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseDataException"); }
};

// Class 23: the statement breaks a rule of the stored data (unique, foreign key, not null, check).
class DatabaseConstraintException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseConstraintException"); }
};

// 42501: the login lacks the right (also raised by the client when the server denies the
// administrator right). Raise() gives a refusal of the server's own ("permission denied for
// table ...", a row-level security refusal) a German message in place of the server's text; a
// refusal that the schema words itself (our delete checks) keeps its text.
class DatabasePrivilegeException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabasePrivilegeException"); }

  // The message shown for the server's own text of a refusal: it names the table where the
  // server's wording is one it knows (English or German), otherwise it names none.
  static QString UserMessage(const QString& serverText);
};

// The rest of class 42: the statement itself is wrong (syntax, unknown table, column or
// function), a fault of the program rather than of the data.
class DatabaseSyntaxException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseSyntaxException"); }
};

// Class 40 (serialization failure, deadlock): the server rolled the transaction back; running
// it again may succeed.
class DatabaseTransactionRollbackException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseTransactionRollbackException"); }
};

// Classes 53 and 54: the server ran out of a resource or a limit (memory, disk, too complex).
class DatabaseResourceException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseResourceException"); }
};

// Class P0: a server function refused with a message of its own, written for the user.
class DatabaseRaisedException : public DatabaseException
{
public:
  using DatabaseException::DatabaseException;
  QString kind() const override { return QStringLiteral("DatabaseRaisedException"); }
};
