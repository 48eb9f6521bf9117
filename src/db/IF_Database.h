#pragma once

#include <QString>

#include <memory>

class cFieldInfoProvider;
class cSQLScript;

// A database connection through which statement scripts run.
class IF_Database
{
public:
  virtual ~IF_Database() = default;

  virtual bool error() const = 0;
  virtual QString errorMessage() const = 0;
  virtual int errorCode() const = 0;
  virtual bool Commit() = 0;
  virtual bool IsInTransaction() = 0;
  virtual void Rollback() = 0;
  virtual void Reconnect() = 0;
  virtual bool sqlExecute(const QString& sql, bool flag = true, bool inThread = false) = 0;
  virtual bool sqlExecute(cSQLScript& script, bool inThread = false) = 0;
  virtual void Close() = 0;
  virtual bool IsProcedureAvailable(const QString& name) = 0;
  virtual bool UnlockRecord(const QString& table, const QString& id) = 0;
  virtual bool LockRecord(const QString& table, const QString& id) = 0;
  virtual QString Host() const = 0;
  virtual bool StartTransaction() = 0;
  // What the connection knows of the table's fields; none when it knows nothing more.
  virtual std::shared_ptr<cFieldInfoProvider> getFieldInfoProvider(const QString& table) = 0;
  virtual QString getConnectionKey() const = 0;
  virtual QString UserFriendlyErrorMessage() const = 0;
};
