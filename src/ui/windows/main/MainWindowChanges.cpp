#include "ui/windows/main/MainWindowChanges.h"

#include "db/DB.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contacts/cContact.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessort.h"
#include "model/verteiler/cVerteiler.h"
#include "model/verteiler/cVerteilerEintrag.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainTreeOfLists.h"

#include <QWidget>

namespace {

// Mailings and their templates are known by their tables: their classes lie above this window.
bool isTable(const cModel& record, const char* table)
{
  return record.TableName().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

bool isMailingOrTemplate(const cModel& record)
{
  return isTable(record, "emailsendings") || isTable(record, "emailtemplates");
}

}  // namespace

MainWindowChanges::MainWindowChanges(IF_MainWindowHost& host) : mHost(host), mWindow(host.HostWindow()) {}

bool MainWindowChanges::IsAModelICareFor(const cModel& record) const
{
  if (dynamic_cast<const cVerteiler*>(&record) || dynamic_cast<const cVerteilerEintrag*>(&record) ||
      dynamic_cast<const cPerson*>(&record) || dynamic_cast<const cJob*>(&record) ||
      dynamic_cast<const cCompany*>(&record) || dynamic_cast<const cCompanyUnit*>(&record) ||
      dynamic_cast<const cRessort*>(&record))
    return true;
  if (!mWindow)
    return false;
  const int page = mHost.CurrentPage();
  if (dynamic_cast<const cContact*>(&record) || isMailingOrTemplate(record))
    return page == IF_MainWindowHost::kPageSentHistory;
  // Projects and work units have no record classes of their own yet: known by their tables.
  const QString table = record.TableName();
  if (table.compare(QLatin1String("projects"), Qt::CaseInsensitive) == 0 ||
      table.compare(QLatin1String("workunits"), Qt::CaseInsensitive) == 0)
    return page == IF_MainWindowHost::kPageProjects;
  return false;
}

void MainWindowChanges::HandleNotification(const cNotification& notification)
{
  if (!mWindow || mHost.IsClosing() || !notification.IsCommitted())
    return;
  try {
    const std::shared_ptr<cModel> record = notification.getSenderAs<cModel>();
    if (!record || !IsAModelICareFor(*record))
      return;
    if (dynamic_cast<const cDeleteNotification*>(&notification)) {
      cModelIDListbox* list = mHost.getRecordsListbox();
      if (!list)
        return;
      const int row = list->getRowForModelId(record->ModelId(true), 0, list->ListCount() - 1);
      if (row >= 0)
        list->RemoveRow(row, false);
      return;
    }
    if (isMailingOrTemplate(*record)) {
      RefreshSentHistoryRows(*record, dynamic_cast<const cInsertNotification*>(&notification) != nullptr);
      return;
    }
    if (mHost.CurrentPage() == IF_MainWindowHost::kPageCRM)
      mHost.Tree().LoadDataListbox();
  } catch (const std::exception& e) {
    // The saving window and the other observers go on; this list stays as it was.
    ExceptionHelpers::Log(QStringLiteral("main window change: ") + ExceptionHelpers::Message(e));
  }
}

void MainWindowChanges::RefreshSentHistoryRows(cModel& record, bool inserted)
{
  cModelIDListbox* list = mWindow ? mHost.SentHistoryListbox() : nullptr;
  if (!list)
    return;
  QList<qint64> sendings;
  const qint64 recordId = record.ModelId(true).getIDAsInteger();
  if (isTable(record, "emailsendings")) {
    sendings << recordId;
  } else {
    const std::shared_ptr<cRecordSet> rs =
      DB::DB_Select(QStringLiteral("select id from emailsendings where emailtemplate_id=") + QString::number(recordId) +
                    QStringLiteral(" order by id"));
    for (; rs && !rs->isEOF(); rs->moveNext())
      sendings << rs->getAsInteger(1);
  }
  for (const qint64 id : sendings) {
    const int row = list->getRowForModelId(cModelID(QStringLiteral("emailsendings"), cID(id, false)));
    if (row < 0) {
      // A new mailing takes its place in the list's order.
      if (inserted) {
        mHost.LoadVersandaktionenToListbox(false);
        return;
      }
      continue;
    }
    // The row in place, so that the opened deliveries below it stay as they are.
    const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
      QStringLiteral("select * from f_emailsendings(NULL,NULL,NULL,") + QString::number(id) + QLatin1Char(')'));
    if (!rs || rs->isEOF())
      continue;
    for (int column = 0; column < list->ColumnCount(); ++column) {
      const int field = rs->findColumn(list->Heading(column));
      if (field > 0)
        list->setCell(row, column, rs->stringValue(field));
    }
  }
}
