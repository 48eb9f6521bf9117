#pragma once

#include "db/IF_Observable.h"
#include "db/cMultiTableModelSelection.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IF_Model;
class cSQLCommand;
class cSQLScript;

// What one piece of editing changes in the database: records to insert, to update and to
// delete, and extra statements. commit() writes all of it as one script, which the server runs
// as one transaction. Every registration is told to the client at once through an uncommitted
// notification whose sender is the unit of work; after a successful commit every written record
// is told through a committed notification whose sender is the record.
// Belongs to the thread that uses it (the main thread). Made only through New(): it is the
// sender of its notifications, which hold it by shared pointer.
class cUnitOfWork : public IF_Observable, public std::enable_shared_from_this<cUnitOfWork>
{
public:
  using ModelPtr = std::shared_ptr<IF_Model>;

  // The new, changed and deleted records: each a selection of records of any tables, keyed by
  // record id (letter case ignored), in the order they were first added.
  using ModelSet = cMultiTableModelSelection;

  static std::shared_ptr<cUnitOfWork> New() { return std::make_shared<cUnitOfWork>(Token()); }

  class Token
  {
    friend class cUnitOfWork;
    Token() = default;
  };
  explicit cUnitOfWork(Token) {}
  cUnitOfWork(const cUnitOfWork&) = delete;
  cUnitOfWork& operator=(const cUnitOfWork&) = delete;

  // The live sets; changing them directly sends no notification.
  ModelSet& NewModels() { return mNewModels; }
  ModelSet& DirtyModels() { return mDirtyModels; }
  ModelSet& DeletedModels() { return mDeletedModels; }

  void RegisterAsNew(const ModelPtr& model);
  void registerAsDirty(const ModelPtr& model);
  void registerAsDeleted(const ModelPtr& model);
  void register_(const ModelPtr& model);
  void removeModel(const ModelPtr& model);

  void AddInsertSQL(const QString& sql);
  void AddUpdateSQL(const QString& sql);
  void AddDeleteSQL(const QString& sql);
  // The command's text; its record id is not kept. A missing command is a caller error.
  void registerSQLCommand(const std::shared_ptr<const cSQLCommand>& command);
  void AddDeleteSQLForModelSpecifier(const class cModelID& id);
  // Withdraws one queued statement of exactly this text; false when none is queued.
  bool RemoveOtherSQL(const QString& sql);

  // Also false while a commit whose outcome could not be learnt holds content (see commit()).
  bool IsEmpty() const;
  std::vector<ModelPtr> getAllRegisteredModelsAsArray() const;
  // Everything collected, in the order inserts, updates, deletes, extra statements.
  cSQLScript SQLScript() const;

  // Writes everything as one script, one transaction, on the user connection. First every
  // changed record is reconciled with its row (IF_Model::ReconcileWithStoredRow); a cancel there
  // raises cUserCancelledException and nothing is written or taken out.
  // Directly (inThread false): on success the unit is emptied and the committed notifications
  // are sent; when the script fails (false or an exception) the unit stays as it was, so that a
  // second commit sends the same script.
  // In the query thread (inThread true): the content leaves the unit for the run and the call
  // returns true at once; what is registered meanwhile stays in the unit. Afterwards, on the main
  // thread, success sends the committed notifications, and failure puts the content back (a
  // record registered again meanwhile keeps its newer registration) and goes to done, or without
  // one to the failure report. A further commit first waits for a running one.
  // When the answer to a commit was lost and the server could not tell whether it committed,
  // DatabaseOutcomeUnknownException leaves commit and the content is kept apart: the next commit
  // first asks the server again and finishes it as committed, or puts it back and writes it
  // again, or raises the same exception while the server still cannot tell.
  using Completion = std::function<void(std::exception_ptr failure)>;
  bool commit(bool inThread = false, Completion done = {});

  const QStringList& OtherSQLCommands() const { return mOtherSQLCommands; }

private:
  enum class Change { Insert, Update, Delete };
  // What one commit writes.
  struct Content
  {
    std::vector<ModelPtr> inserted;
    std::vector<ModelPtr> updated;
    std::vector<ModelPtr> deleted;
    QStringList statements;
  };
  struct InDoubt
  {
    qint64 transactionId = 0;
    Content content;
  };
  static cSQLScript ScriptFor(const std::vector<ModelPtr>& inserted, const std::vector<ModelPtr>& updated,
                              const std::vector<ModelPtr>& deleted, const QStringList& statements);
  Content TakeContent();
  void PutBack(Content content);
  void FinishCommitted(const Content& content);
  void ResolveInDoubt();
  void WaitForRunningCommit() const;
  bool CommitInThread(Completion done);
  void ThreadCommitEnded(Content content, const std::exception_ptr& failure);
  void DispatchUncommitted(Change change);
  static void DispatchCommitted(Change change, const ModelPtr& model);
  void AddOtherSQL(const QString& sql, Change change);
  void registerSavedWith(const ModelPtr& model);

  ModelSet mNewModels;
  ModelSet mDirtyModels;
  ModelSet mDeletedModels;
  QStringList mOtherSQLCommands;
  std::optional<InDoubt> mInDoubt;
  bool mCommitRunning = false;
};
