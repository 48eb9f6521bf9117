/*
 * Turns the rows of a distribution-list page into work for the window's unit of work. Add makes,
 * test-runs and registers new entries and hands each to Display, which writes the row and tags it
 * with the entry's model id. RemoveSelected, SelectedPath and ListOf later start from that tag,
 * and IsEntryTable stands between the tag and the use of its table name.
 */
#include "ui/windows/person/VerteilerEntryList.h"

#include "db/DB.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "model/cRecordNotFoundException.h"
#include "model/verteiler/cVerteiler.h"
#include "model/verteiler/cVerteilerEintrag.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDateTime>

bool VerteilerEntryList::IsEntryTable(const QString& table)
{
  // The whole name is compared without regard to case: "Jobs_Verteiler" passes, "jobs_ressorts"
  // does not.
  for (const char* name : {"personen_verteiler", "jobs_verteiler", "companyunits_verteiler"})
    if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

int VerteilerEntryList::Add(cUnitOfWork& work, const cIDList& lists, const EntryMaker& makeEntry, const QString& second)
{
  int added = 0;
  for (const cID& id : lists.Values()) {
    std::shared_ptr<cVerteiler> list;
    try {
      list = cVerteiler::NewInstance(id);
    } catch (const cRecordNotFoundException&) {
      // A picked list whose record is not found is left out; the remaining ones still go in.
      continue;
    }
    const std::shared_ptr<cVerteilerEintrag> entry = list ? makeEntry(*list) : nullptr;
    if (!entry || !entry->IsInsertable(true))
      continue;
    work.RegisterAsNew(entry);
    Display(*entry, second);
    ++added;
  }
  return added;
}

void VerteilerEntryList::Display(cVerteilerEintrag& entry, const QString& second)
{
  // Stays empty when the list's record is not found; the row is added all the same.
  QString name;
  try {
    if (std::shared_ptr<cVerteiler> list = cVerteiler::NewInstance(entry.VerteilerID()))
      name = list->Bezeichnung(true);
  } catch (const cRecordNotFoundException&) {
  }
  // An entry that has no creation date yet shows the present moment.
  const QDateTime created = entry.CreateDate().value_or(QDateTime::currentDateTime());
  mList->AddRow(QStringList{name, second, entry.CreateUser(true), created.date().toString(QStringLiteral("dd.MM.yyyy")),
                            created.time().toString(QStringLiteral("HH:mm"))});
  // AddRow appends, so the last row is the one just made.
  mList->setModelId(mList->ListCount() - 1, entry.ModelId(true));
}

bool VerteilerEntryList::RemoveSelected(cUnitOfWork& work)
{
  if (mList->SelCount() == 0)
    return false;
  // Rows are found by their record id: a question on the way may run a refill.
  std::vector<cModelID> ids;
  for (const int row : mList->SelectedRows())
    if (const std::optional<cModelID> id = mList->ModelId(row))
      ids.push_back(*id);
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (!IsEntryTable(id->TableName()))
      continue;
    // The lookup decides the case: a record found is deleted, none found means a pending entry to
    // withdraw.
    if (const std::shared_ptr<cVerteilerEintrag> stored = cVerteilerEintrag::NewInstance(*id)) {
      if (!stored->PermissionToDeleteGranted(true))
        continue;
      work.registerAsDeleted(stored);
    } else if (const cUnitOfWork::ModelPtr pending = work.NewModels().getModelForModelId(*id)) {
      work.NewModels().RemoveModel(pending);
    }
    // Looked up again, as rows may have moved since the ids were collected.
    const int row = mList->getRowForModelId(*id);
    if (row >= 0)
      mList->RemoveRow(row, true);
  }
  return true;
}

std::optional<QString> VerteilerEntryList::SelectedPath() const
{
  if (mList->SelCount() != 1)
    return std::nullopt;
  const std::optional<cModelID> id = mList->ModelId(mList->ListIndex());
  // The table comes from the row: only an entry table is named, and the id is a number.
  if (!id || !IsEntryTable(id->TableName()) || !id->HasValidID())
    return std::nullopt;
  // A row tagged jobs_verteiler with id 12 asks "... from jobs_verteiler where id=12".
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select f_verteiler_getcompletepathname(verteiler_id) from ") +
                  id->TableName().toLower() + QStringLiteral(" where id=") + QString::number(id->getIDAsInteger()));
  if (!rows || rows->rowCount() == 0)
    return std::nullopt;
  return rows->stringValue(1);
}

std::shared_ptr<cVerteiler> VerteilerEntryList::ListOf(int row) const
{
  const std::optional<cModelID> id = mList->ModelId(row);
  if (!id || !IsEntryTable(id->TableName()))
    return nullptr;
  try {
    return cVerteiler::NewInstanceForModelID(*id);
  } catch (const cRecordNotFoundException&) {
    return nullptr;
  }
}
