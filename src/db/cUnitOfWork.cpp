#include "db/cUnitOfWork.h"

#include "db/DBFieldListProviderExtensions.h"
#include "db/IF_CurrentUser.h"
#include "db/IF_Model.h"
#include "db/cModelID.h"
#include "db/cNotification.h"
#include "db/cSQLCommand.h"
#include "db/cSQLScript.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"

#include <stdexcept>

// Registration ----------------------------------------------------------------------------------

void cUnitOfWork::RegisterAsNew(const ModelPtr& model)
{
  if (!model || model->IsNullHouseAddress())
    return;
  ExceptionHelpers::Assert(model->IsNew(), QStringLiteral("new Model not new?"));
  ExceptionHelpers::Assert(!DeletedModels().IsModelInMe(model),
                           QStringLiteral("new Model already registered as deleted?"));
  ExceptionHelpers::Assert(!DirtyModels().IsModelInMe(model), QStringLiteral("new Model already registered as dirty?"));
  NewModels().AddModel(model);
  DispatchUncommitted(Change::Insert);
}

void cUnitOfWork::registerAsDirty(const ModelPtr& model)
{
  if (!model)
    return;
  if (model->IsNew()) {
    RegisterAsNew(model);
    return;
  }
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!user || !user->MayUpdateModel(*model, true))
    return;
  ExceptionHelpers::Assert(!DeletedModels().IsModelInMe(model),
                           QStringLiteral("dirty Model already registered as deleted?"));
  if (!NewModels().IsModelInMe(model))
    DirtyModels().AddModel(model);
  DispatchUncommitted(Change::Update);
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
  if (!model->PermissionToDeleteGranted(true)) {
    UIStuff::gMessage(QStringLiteral("Der ") + model->TableName() + QStringLiteral("-Datensatz ") +
                      model->Bezeichnung(false) + QStringLiteral(" darf nicht gelöscht werden."));
    return;
  }
  if (NewModels().IsModelInMe(model)) {
    // Never written: nothing will be written for it either.
    NewModels().RemoveModel(model);
    return;
  }
  DirtyModels().RemoveModel(model);
  DeletedModels().AddModel(model);
  DispatchUncommitted(Change::Delete);
}

void cUnitOfWork::removeModel(const ModelPtr& model)
{
  if (!model)
    return;
  NewModels().RemoveModel(model);
  DirtyModels().RemoveModel(model);
  DeletedModels().RemoveModel(model);
}

// Extra statements ------------------------------------------------------------------------------

void cUnitOfWork::AddOtherSQL(const QString& sql, Change change)
{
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
  AddOtherSQL(command->getSQL(), Change::Update);
}

void cUnitOfWork::AddDeleteSQLForModelSpecifier(const cModelID& id)
{
  AddOtherSQL(id.getDeleteCommand().getSQL(), Change::Delete);
}

// Queries ---------------------------------------------------------------------------------------

bool cUnitOfWork::IsEmpty() const
{
  return mNewModels.IsEmpty() && mDirtyModels.IsEmpty() && mDeletedModels.IsEmpty() && mOtherSQLCommands.isEmpty();
}

std::vector<cUnitOfWork::ModelPtr> cUnitOfWork::getAllRegisteredModelsAsArray() const
{
  std::vector<ModelPtr> all;
  for (const ModelSet* set : {&mNewModels, &mDirtyModels, &mDeletedModels}) {
    const std::vector<ModelPtr> models = set->Values();
    all.insert(all.end(), models.begin(), models.end());
  }
  return all;
}

cSQLScript cUnitOfWork::SQLScript() const
{
  cSQLScript script;
  for (const ModelPtr& model : mNewModels.Values())
    script.Append(std::make_shared<const cSQLCommand>(DBFieldListProviderExtensions::InsertCommand(*model)));
  for (const ModelPtr& model : mDirtyModels.Values())
    script.Append(std::make_shared<const cSQLCommand>(DBFieldListProviderExtensions::UpdateCommand(*model)));
  for (const ModelPtr& model : mDeletedModels.Values())
    script.Append(std::make_shared<const cSQLCommand>(DBFieldListProviderExtensions::DeleteCommand(*model)));
  for (const QString& sql : mOtherSQLCommands)
    script.Append(sql);
  return script;
}

// Commit ----------------------------------------------------------------------------------------

bool cUnitOfWork::commit(bool inThread)
{
  cSQLScript script = SQLScript();
  if (!script.Execute(nullptr, true, inThread))
    return false;
  mOtherSQLCommands.clear();
  // Everything is taken out before any observer runs: the script has been written, so an
  // observer that fails must not leave records behind that a later commit would write again.
  const std::vector<ModelPtr> inserted = mNewModels.Values();
  const std::vector<ModelPtr> updated = mDirtyModels.Values();
  const std::vector<ModelPtr> deleted = mDeletedModels.Values();
  mNewModels.Reset();
  mDirtyModels.Reset();
  mDeletedModels.Reset();
  // All written records count as stored before any observer runs.
  for (const ModelPtr& model : inserted)
    model->SetClean();
  for (const ModelPtr& model : inserted)
    DispatchCommitted(Change::Insert, model);
  for (const ModelPtr& model : updated)
    DispatchCommitted(Change::Update, model);
  for (const ModelPtr& model : deleted)
    DispatchCommitted(Change::Delete, model);
  return true;
}

// Notifications ---------------------------------------------------------------------------------

void cUnitOfWork::DispatchUncommitted(Change change)
{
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
