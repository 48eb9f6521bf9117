/*
 * Collects the records and SQL statements of one editing step, turns them into a single script and
 * settles what happens to them afterwards. Registration fills three record sets and a statement
 * list; SQLScript reads them without changing them, and TakeContent moves them out into a Content
 * value. That value then has one of three ends: FinishCommitted after success, PutBack after a
 * failed threaded run, or mInDoubt when the server's answer was lost. A new commit therefore first
 * waits for a running one and then settles a doubtful one before it looks at the sets.
 */
#include "db/cUnitOfWork.h"

#include "db/DB.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/IF_CurrentUser.h"
#include "db/IF_Model.h"
#include "db/cModelID.h"
#include "db/cNotification.h"
#include "db/cPGDatabase.h"
#include "db/cSQLCommand.h"
#include "db/cSQLScript.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/ModalLoops.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

#include <stdexcept>

// Registration ----------------------------------------------------------------------------------

void cUnitOfWork::RegisterAsNew(const ModelPtr& model)
{
  // A null pointer and a model whose IsNullHouseAddress() holds are passed over silently, before
  // the asserts and without a notification.
  if (!model || model->IsNullHouseAddress())
    return;
  ExceptionHelpers::Assert(model->IsNew(), QStringLiteral("new Model not new?"));
  ExceptionHelpers::Assert(!DeletedModels().IsModelInMe(model),
                           QStringLiteral("new Model already registered as deleted?"));
  ExceptionHelpers::Assert(!DirtyModels().IsModelInMe(model), QStringLiteral("new Model already registered as dirty?"));
  NewModels().AddModel(model);
  // The model is already in its set when observers hear of it, and its companions follow only
  // afterwards.
  DispatchUncommitted(Change::Insert);
  registerSavedWith(model);
}

void cUnitOfWork::registerAsDirty(const ModelPtr& model)
{
  if (!model)
    return;
  // A new record takes the insert path before the user's update permission is asked, so that
  // permission does not apply to it.
  if (model->IsNew()) {
    RegisterAsNew(model);
    return;
  }
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // Without a current user, or when the update is refused, the call ends with nothing registered
  // and no notification.
  if (!user || !user->MayUpdateModel(*model, true))
    return;
  ExceptionHelpers::Assert(!DeletedModels().IsModelInMe(model),
                           QStringLiteral("dirty Model already registered as deleted?"));
  // A record still queued for insert is not queued for update as well, or one script would write
  // it twice. The update notification goes out in either case.
  if (!NewModels().IsModelInMe(model))
    DirtyModels().AddModel(model);
  DispatchUncommitted(Change::Update);
  registerSavedWith(model);
}

void cUnitOfWork::registerSavedWith(const ModelPtr& model)
{
  // Companions go through register_, so each lands in the set that fits its own state and brings
  // its own companions along. One marked as deleted is left out, because registering it would trip
  // the asserts above.
  for (const ModelPtr& other : model->RecordsSavedWith())
    if (other && other != model && !DeletedModels().IsModelInMe(other))
      register_(other);
}

void cUnitOfWork::register_(const ModelPtr& model)
{
  if (!model)
    return;
  if (model->IsNew())
    RegisterAsNew(model);
  else
    registerAsDirty(model);
}

void cUnitOfWork::registerAsDeleted(const ModelPtr& model)
{
  if (!model)
    return;
  // A refusal is shown to the user and leaves the sets untouched; the caller gets no return value
  // that tells of it.
  if (!model->PermissionToDeleteGranted(true)) {
    UIStuff::gMessage(QStringLiteral("Der ") + model->TableName() + QStringLiteral("-Datensatz ") +
                      model->Bezeichnung(true) + QStringLiteral(" darf nicht gelöscht werden."));
    return;
  }
  if (NewModels().IsModelInMe(model)) {
    // Never written: nothing will be written for it either.
    NewModels().RemoveModel(model);
    return;
  }
  // Taking the record out of the dirty set first keeps it in one set only, so the script does not
  // update a row it is about to delete.
  DirtyModels().RemoveModel(model);
  DeletedModels().AddModel(model);
  DispatchUncommitted(Change::Delete);
}

void cUnitOfWork::removeModel(const ModelPtr& model)
{
  if (!model)
    return;
  // Withdraws the record from whichever set holds it, without a notification and without touching
  // its companions.
  NewModels().RemoveModel(model);
  DirtyModels().RemoveModel(model);
  DeletedModels().RemoveModel(model);
}

// Extra statements ------------------------------------------------------------------------------

void cUnitOfWork::AddOtherSQL(const QString& sql, Change change)
{
  // Statements are kept as plain text in call order, and equal texts are not merged: adding one
  // twice runs it twice.
  mOtherSQLCommands.append(sql);
  DispatchUncommitted(change);
}

void cUnitOfWork::AddInsertSQL(const QString& sql) { AddOtherSQL(sql, Change::Insert); }

void cUnitOfWork::AddUpdateSQL(const QString& sql) { AddOtherSQL(sql, Change::Update); }

void cUnitOfWork::AddDeleteSQL(const QString& sql) { AddOtherSQL(sql, Change::Delete); }

void cUnitOfWork::registerSQLCommand(const std::shared_ptr<const cSQLCommand>& command)
{
  if (!command)
    throw std::invalid_argument("cUnitOfWork::registerSQLCommand: no command");
  // A command is announced as an update whatever its SQL does, since its kind is not examined.
  AddOtherSQL(command->getSQL(), Change::Update);
}

void cUnitOfWork::AddDeleteSQLForModelSpecifier(const cModelID& id)
{
  // Only text is queued here and no record enters the deleted set. The delete thus gets neither
  // the row check of ScriptFor nor a committed notification.
  AddOtherSQL(id.getDeleteCommand().getSQL(), Change::Delete);
}

bool cUnitOfWork::RemoveOtherSQL(const QString& sql)
{
  // The first match goes and later equal ones stay: removing A from A, B, A leaves B, A.
  const qsizetype at = mOtherSQLCommands.indexOf(sql);
  if (at < 0)
    return false;
  mOtherSQLCommands.removeAt(at);
  return true;
}

// Queries ---------------------------------------------------------------------------------------

bool cUnitOfWork::IsEmpty() const
{
  // A threaded commit has already moved its content out, so this can be true while one is still
  // running.
  return mNewModels.IsEmpty() && mDirtyModels.IsEmpty() && mDeletedModels.IsEmpty() && mOtherSQLCommands.isEmpty() &&
         !mInDoubt;
}

std::vector<cUnitOfWork::ModelPtr> cUnitOfWork::getAllRegisteredModelsAsArray() const
{
  // New records come first, then dirty, then deleted ones. Content held in mInDoubt or by a
  // running commit is not included.
  std::vector<ModelPtr> all;
  for (const ModelSet* set : {&mNewModels, &mDirtyModels, &mDeletedModels}) {
    const std::vector<ModelPtr> models = set->Values();
    all.insert(all.end(), models.begin(), models.end());
  }
  return all;
}

namespace {

// A record's own UPDATE or DELETE that must touch its row: when it touches none (another client
// deleted the record, or a row rule hides it from the user), the server stops the script with a
// message naming the record, and nothing is taken for saved. Commands of the record's own making
// (several statements) go as they are.
cSQLCommand rowChecked(const cSQLCommand& command, bool plain, IF_Model& model, const char* action)
{
  if (!plain)
    return command;
  // An update becomes "With saved as (<update> returning 1) Select
  // f_unitofwork_require_row(count(*),'update',<name>) from saved". Each touched row yields one
  // row in saved, so a missed record gives a count of 0. The wrapping works only around a single
  // statement without a closing semicolon and without a returning clause of its own.
  return cSQLCommand(QStringLiteral("With saved as (") + command.getSQL() +
                       QStringLiteral(" returning 1) Select f_unitofwork_require_row(count(*),'") +
                       QLatin1String(action) + QStringLiteral("',") +
                       StringExtensions::getAsSQLFriendlyString(model.Bezeichnung(true)) +
                       QStringLiteral(") from saved"),
                     command.ModelId());
}

}  // namespace

cSQLScript cUnitOfWork::ScriptFor(const std::vector<ModelPtr>& inserted, const std::vector<ModelPtr>& updated,
                                  const std::vector<ModelPtr>& deleted, const QStringList& statements)
{
  // Inserts come first, so later updates, deletes and statements in the same script can refer to
  // the new rows.
  cSQLScript script;
  for (const ModelPtr& model : inserted)
    script.Append(std::make_shared<const cSQLCommand>(DBFieldListProviderExtensions::InsertCommand(*model)));
  for (const ModelPtr& model : updated) {
    const cSQLCommand command = DBFieldListProviderExtensions::UpdateCommand(*model);
    // Nothing of the row differs from what the record read: there is nothing to write.
    if (!command.getSQL().isEmpty())
      script.Append(std::make_shared<const cSQLCommand>(rowChecked(command, true, *model, "update")));
  }
  for (const ModelPtr& model : deleted) {
    const cSQLCommand command = DBFieldListProviderExtensions::DeleteCommand(*model);
    const cModelID id = model->ModelId(false);
    // A delete counts as plain only if its text equals the standard one for the record's id. A
    // record with its own delete text, or without a valid id, keeps its command unwrapped.
    const bool plain = id.HasValidID() && command.getSQL() == id.getDeleteCommand().getSQL();
    script.Append(std::make_shared<const cSQLCommand>(rowChecked(command, plain, *model, "delete")));
  }
  // Extra statements go in last and as they are, with no check on the rows they touch.
  for (const QString& sql : statements)
    script.Append(sql);
  return script;
}

cSQLScript cUnitOfWork::SQLScript() const
{
  return ScriptFor(mNewModels.Values(), mDirtyModels.Values(), mDeletedModels.Values(), mOtherSQLCommands);
}

// Commit ----------------------------------------------------------------------------------------

bool cUnitOfWork::commit(bool inThread, Completion done)
{
  // The order matters: the running commit may itself end in doubt, and settling a doubt may put
  // content back that the reconciling and the script below must include.
  WaitForRunningCommit();
  ResolveInDoubt();
  // The user's answers come before anything leaves the unit: a cancel leaves it as it was.
  for (const ModelPtr& model : mDirtyModels.Values())
    model->ReconcileWithStoredRow();
  // Only the threaded path uses done; a direct commit reports through its return value or an
  // exception.
  if (inThread)
    return CommitInThread(std::move(done));
  cSQLScript script = SQLScript();
  try {
    if (!script.Execute(nullptr, true, false))
      return false;
  } catch (const DatabaseOutcomeUnknownException& e) {
    // Neither kept for a plain second run, which could write it twice, nor dropped.
    mInDoubt = InDoubt{e.transactionId(), TakeContent()};
    // The caller still learns that the outcome is open, while the next commit finds the content in
    // mInDoubt. Other exceptions pass by this handler and leave the sets filled.
    throw;
  }
  // Everything is taken out before any observer runs: the script has been written, so an
  // observer that fails must not leave records behind that a later commit would write again.
  FinishCommitted(TakeContent());
  return true;
}

bool cUnitOfWork::CommitInThread(Completion done)
{
  // The text must be built before TakeContent empties the sets it is read from.
  const QString text = SQLScript().getCommandString();
  // There can be nothing to send although records are registered, for example when no dirty record
  // differs from its row. They are still finished as committed, and done is called before commit
  // returns.
  if (text.isEmpty()) {
    FinishCommitted(TakeContent());
    if (done)
      done(nullptr);
    return true;
  }
  // Copies of the callback share this one content, which is moved out once when the run ends.
  auto content = std::make_shared<Content>(TakeContent());
  // Set before the start, because the callback clears it; setting it afterwards could leave it
  // true for good.
  mCommitRunning = true;
  // The unit stays alive until its commit has ended: the outcome belongs to it.
  DB::getUserConnection(true, true)
    ->sqlExecuteInThread(text, [self = shared_from_this(), content, done](std::exception_ptr failure) {
      // The unit is settled before done hears of the result, so done finds the content finished,
      // put back or in doubt and may start another commit.
      self->ThreadCommitEnded(std::move(*content), failure);
      if (done)
        done(failure);
      else if (failure)
        ExceptionHelpers::ReportException(failure);
    });
  return true;
}

void cUnitOfWork::ThreadCommitEnded(Content content, const std::exception_ptr& failure)
{
  // Cleared first, because an observer called by FinishCommitted may commit again and would
  // otherwise wait for a flag that only this method clears.
  mCommitRunning = false;
  if (!failure) {
    FinishCommitted(content);
    return;
  }
  try {
    // Rethrowing is the way to tell the exception's type: only an unknown outcome keeps the
    // content apart, any other failure means it can be queued again.
    std::rethrow_exception(failure);
  } catch (const DatabaseOutcomeUnknownException& e) {
    mInDoubt = InDoubt{e.transactionId(), std::move(content)};
  } catch (...) {
    PutBack(std::move(content));
  }
}

void cUnitOfWork::WaitForRunningCommit() const
{
  // Its outcome arrives as an event of the main thread; a second commit built before it would
  // write the same content twice.
  if (!mCommitRunning)
    return;
  // The loop goes on handling events meanwhile, among them the one that leads to ThreadCommitEnded
  // and clears the flag.
  ModalLoops::RunUntil([this] { return !mCommitRunning; });
}

void cUnitOfWork::ResolveInDoubt()
{
  if (!mInDoubt)
    return;
  const qint64 transactionId = mInDoubt->transactionId;
  switch (DB::getUserConnection(true, true)->transactionOutcome(transactionId)) {
  case cPGDatabase::TransactionOutcome::Committed: {
    Content content = std::move(mInDoubt->content);
    // The doubt is cleared before observers run, so a commit started by one of them does not
    // finish the same content a second time.
    mInDoubt.reset();
    FinishCommitted(content);
    return;
  }
  case cPGDatabase::TransactionOutcome::Aborted: {
    Content content = std::move(mInDoubt->content);
    mInDoubt.reset();
    // The content is back in the sets when this returns, so the commit that asked writes it in the
    // same call.
    PutBack(std::move(content));
    return;
  }
  case cPGDatabase::TransactionOutcome::Unknown:
    break;
  }
  // mInDoubt stays filled, and the exception stops commit before a new script is built.
  throw DatabaseOutcomeUnknownException(QString(), transactionId);
}

cUnitOfWork::Content cUnitOfWork::TakeContent()
{
  // The values are copied out before the sets are reset.
  Content content{mNewModels.Values(), mDirtyModels.Values(), mDeletedModels.Values(), mOtherSQLCommands};
  mNewModels.Reset();
  mDirtyModels.Reset();
  mDeletedModels.Reset();
  mOtherSQLCommands.clear();
  return content;
}

void cUnitOfWork::PutBack(Content content)
{
  // Puts the earlier records ahead of the current ones and skips those registered again in any
  // set. If A and B were being updated and meanwhile B was deleted and C changed, the dirty set
  // becomes A, C and B stays only in the deleted set.
  auto merge = [this](ModelSet& set, const std::vector<ModelPtr>& earlier) {
    ModelSet merged;
    for (const ModelPtr& model : earlier)
      if (!mNewModels.IsModelInMe(model) && !mDirtyModels.IsModelInMe(model) && !mDeletedModels.IsModelInMe(model))
        merged.AddModel(model);
    for (const ModelPtr& model : set.Values())
      merged.AddModel(model);
    return merged;
  };
  // All three results are built before one is stored, so each merge tests against what was
  // registered meanwhile and not against records just put back.
  ModelSet inserted = merge(mNewModels, content.inserted);
  ModelSet updated = merge(mDirtyModels, content.updated);
  ModelSet deleted = merge(mDeletedModels, content.deleted);
  mNewModels = std::move(inserted);
  mDirtyModels = std::move(updated);
  mDeletedModels = std::move(deleted);
  // Earlier statements run ahead of newer ones, and equal texts are both kept.
  mOtherSQLCommands = content.statements + mOtherSQLCommands;
}

void cUnitOfWork::FinishCommitted(const Content& content)
{
  // All written records count as stored before any observer runs.
  for (const ModelPtr& model : content.inserted) {
    model->SetClean();
    // Registered again while its insert ran, it is stored now: what it still holds is an update.
    if (mNewModels.IsModelInMe(model)) {
      mNewModels.RemoveModel(model);
      mDirtyModels.AddModel(model);
    }
  }
  // Updated and inserted records are told that their row was written; deleted ones have no row
  // left and get only the notification.
  for (const ModelPtr& model : content.updated)
    model->RowWritten();
  for (const ModelPtr& model : content.inserted)
    model->RowWritten();
  // The loops run over the content taken out, not the live sets, so an observer may register
  // further records meanwhile. Extra statements have no record and so no committed notification.
  for (const ModelPtr& model : content.inserted)
    DispatchCommitted(Change::Insert, model);
  for (const ModelPtr& model : content.updated)
    DispatchCommitted(Change::Update, model);
  for (const ModelPtr& model : content.deleted)
    DispatchCommitted(Change::Delete, model);
}

// Notifications ---------------------------------------------------------------------------------

void cUnitOfWork::DispatchUncommitted(Change change)
{
  // shared_from_this needs a shared owner, which New() provides; the pointer also keeps the unit
  // alive while observers run.
  const std::shared_ptr<cUnitOfWork> self = shared_from_this();
  switch (change) {
  case Change::Insert:
    cUncommittedInsertNotification(self).Dispatch();
    break;
  case Change::Update:
    cUncommittedUpdateNotification(self).Dispatch();
    break;
  case Change::Delete:
    cUncommittedDeleteNotification(self).Dispatch();
    break;
  }
}

void cUnitOfWork::DispatchCommitted(Change change, const ModelPtr& model)
{
  switch (change) {
  case Change::Insert:
    cCommittedInsertNotification(model).Dispatch();
    break;
  case Change::Update:
    cCommittedUpdateNotification(model).Dispatch();
    break;
  case Change::Delete:
    cCommittedDeleteNotification(model).Dispatch();
    break;
  }
}
