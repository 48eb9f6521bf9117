#pragma once

#include "db/DatabaseException.h"

// The connection broke after a write had been sent, and the server could not be asked whether
// it took effect: it may or may not be stored. Sending it again blindly could write it twice,
// so nobody does; when the transaction id is known, cPGDatabase::TransactionOutcome() can tell
// later. Apart from DatabaseConnectionNotAvailableException, which means nothing reached the
// server.
class DatabaseOutcomeUnknownException : public DatabaseException
{
public:
  DatabaseOutcomeUnknownException(const QString& reason, qint64 transactionId)
    : DatabaseException(QStringLiteral("Die Verbindung zur Datenbank ist beim Speichern abgebrochen; ob die Änderungen "
                                       "gespeichert wurden, lässt sich im Moment nicht feststellen.\n") +
                        reason),
      mTransactionId(transactionId)
  {}

  // The server's id of the transaction in question; 0 when it is not known.
  qint64 transactionId() const noexcept { return mTransactionId; }
  QString kind() const override { return QStringLiteral("DatabaseOutcomeUnknownException"); }

private:
  qint64 mTransactionId = 0;
};
