#pragma once

#include "db/PgHandles.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// The tracking service's side of the database: its own login, which may call the functions of
// the schema "tracking" and nothing else. Every statement is fixed, its values bound. A lost
// connection is made again at the next request.
class TrackingStore
{
public:
  struct Login
  {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
    // As the program's installation settings DatabaseRootCertificate and AllowDatabaseWithoutSsl:
    // with a root certificate the server is verified against it; without, a connection over the
    // network requires SSL and channel binding unless the server may be without SSL.
    QString rootCertificate;
    bool allowWithoutSsl = false;
  };
  explicit TrackingStore(Login login);

  // Each false when the database could not take it.
  bool RecordOpen(const QString& customer, qint64 mailing, const QString& recipientName, const QString& recipient);
  bool RecordClick(const QString& customer, qint64 mailing, const QString& target, const QString& recipientName,
                   const QString& recipient);
  bool RecordUnsubscription(const QString& customer, const QString& email, qint64 company);

  // The answers to the program's questions as JSON rows; none when the database could not answer.
  std::optional<QJsonArray> TrackData(const QString& customer);
  std::optional<QJsonArray> TrackData(const QString& customer, qint64 mailing);
  std::optional<QJsonArray> TrackDetails(const QString& customer, qint64 mailing);
  std::optional<QJsonArray> Unsubscribers(const QString& customer, const QString& since);

  // The last failure, for the service's log (never sent to a client).
  QString LastError() const { return mLastError; }

private:
  // Runs a fixed statement with its values (a null text as NULL); none when it failed. Only a
  // question is sent again on a connection made anew: a record whose answer was lost may have
  // been stored.
  enum class Kind { Question, Record };
  PgResultPtr run(Kind kind, const char* sql, const QStringList& values);
  std::optional<QJsonArray> rows(const char* sql, const QStringList& values, const QStringList& numberColumns);
  bool connected();

  Login mLogin;
  PgConnPtr mConnection;
  QString mLastError;
};
