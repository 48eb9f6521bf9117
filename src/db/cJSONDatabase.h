#pragma once

#include "db/cJSONRecordSet.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// SELECT statements through a database proxy on the web: each statement goes with the account as
// an HTTPS form post, and the rows come back as a JSON array of objects. No login state, no
// transaction; one request per statement, which ends within the time-out of the settings however
// the service answers. Asked on the main thread, the request runs in a worker while the windows
// keep painting, with the busy state shown; user input waits a moment, then the wait shows itself
// and can be cancelled ("Abbrechen").
class cJSONDatabase
{
public:
  cJSONDatabase() = default;
  // Note the order: the database name is the third argument, the password the fifth.
  cJSONDatabase(const QString& host, const QString& userName, const QString& databaseName, std::int64_t port,
                const QString& password, const QString& serviceURL);
  virtual ~cJSONDatabase() = default;

  // Rows, an empty set for the answer "false", or none for no answer, an HTTP error status
  // (whatever its body), a message without rows or unreadable JSON (LastFailure says which). A
  // message of the service is shown ("Datenbankservice meldet:" + message).
  std::shared_ptr<cJSONRecordSet> SQLSelect(const QString& sql);
  // Not offered by the service: sends nothing.
  bool SQLExecute(const QString&) { return false; }
  // One of the fixed questions of a service that takes no statements: the account, the
  // question's name and its values go as form fields, each encoded once. Answered as SQLSelect.
  std::shared_ptr<cJSONRecordSet> Ask(const QString& question, const QList<QPair<QString, QString>>& values);

  // Why the last request gave no rows, in German ("Die Abfrage wurde abgebrochen."); empty when
  // it gave some.
  QString LastFailure() const { return mLastFailure; }

  // Shows or ends the busy state while a request of the main thread waits; the application
  // installs the busy cursor here.
  static void setBusyIndicator(std::function<void(bool busy)> indicator);

  // The form the request posts (the user name and the statement encoded twice, the proxy
  // decodes them twice).
  QByteArray RequestBody(const QString& sql) const;
  QByteArray QuestionBody(const QString& question, const QList<QPair<QString, QString>>& values) const;

  // An answer of the service taken apart: the text before the rows (a message of the service)
  // and the rows as SQLSelect answers them.
  struct Answer
  {
    QString message;
    std::shared_ptr<cJSONRecordSet> rows;
  };
  static Answer ReadAnswer(const QString& answer);

protected:
  std::shared_ptr<cJSONRecordSet> post(const QByteArray& body);

  QString mHost;
  QString mUserName;
  QString mPassword;
  QString mDatabasename;
  std::int64_t mPort = 0;
  QString mServiceURL;
  QString mLastFailure;
};
