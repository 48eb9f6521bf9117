/*
 * Shows the departments linked to a company or to its current unit and queues the SQL that adds or
 * removes such links. A link is a row in one of two tables, and the tag on each list row records
 * which of them hold it, so that removal knows what to delete. Links added but not saved are kept
 * in mPending and recognised by the text of their insert statement, which names the owner. That
 * text ties display, adding and removal together, so it must come out the same each time for the
 * same owner and department.
 */
#include "ui/windows/company/CompanyRessortsPage.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/ressorts/cRessort.h"
#include "model/ressorts/cRessortSelection.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

const QString kUnitTable = QStringLiteral("companyunits_ressorts");
const QString kCompanyTable = QStringLiteral("companies_ressorts");

// Only the exact word "Insert" gives an insert; any other verb gives the delete. With the company
// table the insert has the form "Insert into companies_ressorts(companies_id,ressorts_id) values
// (owner,ressort)".
QString linkStatement(const QString& verb, const QString& table, const QString& column, const cID& owner,
                      const cID& ressort)
{
  if (verb == QLatin1String("Insert"))
    return QStringLiteral("Insert into ") + table + '(' + column + QStringLiteral(",ressorts_id) values (") +
           owner.getAsSQLFriendlyString() + ',' + ressort.getAsSQLFriendlyString() + ')';
  return QStringLiteral("Delete from ") + table + QStringLiteral(" where ") + column + '=' +
         owner.getAsSQLFriendlyString() + QStringLiteral(" and ressorts_id=") + ressort.getAsSQLFriendlyString();
}

// The department ids linked to one owner in one table. A query without a record set gives an empty
// set, the same as an owner without links.
QSet<qint64> linkedIds(const QString& table, const QString& column, const cID& owner)
{
  QSet<qint64> ids;
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select ressorts_id from ") + table + QStringLiteral(" where ") + column + '=' +
                  owner.getAsSQLFriendlyString());
  // The record set counts its columns from 1, and the query selects just one.
  for (qint64 row = 0; rows && row < rows->rowCount(); ++row, rows->moveNext())
    ids.insert(rows->getAsInteger(1));
  return ids;
}

}  // namespace

CompanyRessortsPage* CompanyRessortsPage::Attach(IF_CompanyWindowHost& window)
{
  return new CompanyRessortsPage(window);
}

// Unlike the projects list, this one hands its action bar to the list, since the number of entries
// is shown there.
CompanyRessortsPage::CompanyRessortsPage(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow())
{
  cModelIDListbox* list = window.LB_Ressorts();
  list->setModelIDHost(this);
  ActionBar* bar = window.AB_Ressorts();
  list->setActionBar(bar);
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(false);
  connectGuarded(bar, &ActionBar::AddButtonPressed, this, &CompanyRessortsPage::AB_Ressorts_AddButtonPressed);
  connectGuarded(bar, &ActionBar::RemoveButtonPressed, this, &CompanyRessortsPage::AB_Ressorts_RemoveButtonPressed);
}

IF_TextDisplayer* CompanyRessortsPage::evGetNumOfEntriesDisplayer(cListbox&)
{
  return mWindow ? mHost.AB_Ressorts() : nullptr;
}

// Rebuilds the list for whatever is current: a unit with its company's links, or the company
// alone. The two link sets are read separately from the departments because they decide the tag of
// each row.
void CompanyRessortsPage::DisplayRessorts()
{
  if (!mWindow)
    return;
  cModelIDListbox* list = mHost.LB_Ressorts();
  list->DeleteAllRows(true);
  const std::shared_ptr<cCompany> company = mHost.Company();
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  // Links of records not saved yet are none; a unit's page shows its own and its company's.
  if (company && !company->IsNew() && (!unit || !unit->IsNew())) {
    const QSet<qint64> ofCompany = linkedIds(kCompanyTable, QStringLiteral("companies_id"), company->Id());
    const QSet<qint64> ofUnit =
      unit ? linkedIds(kUnitTable, QStringLiteral("companyunits_id"), unit->Id()) : QSet<qint64>();
    const std::shared_ptr<cRessortSelection> ressorts =
      unit ? cRessortSelection::NewInstanceForCompanyUnitID(unit->Id()) : nullptr;
    if (ressorts) {
      for (const std::shared_ptr<cRessort>& ressort : ressorts->getAsArray()) {
        const qint64 id = ressort->Id().getAsInteger();
        // Both bits can be set: a department linked to the unit and to the whole company is one
        // row that carries both kinds.
        DisplayRessortInLB(ressort,
                           (ofUnit.contains(id) ? kUnitLink : 0) | (ofCompany.contains(id) ? kCompanyLink : 0));
      }
    } else {
      // No unit: the company's own links, in name order.
      const std::shared_ptr<cRessortSelection> all = cRessortSelection::NewInstanceForCompanyID(company->Id());
      for (const std::shared_ptr<cRessort>& ressort : all->getAsArray())
        if (ofCompany.contains(ressort->Id().getAsInteger()))
          DisplayRessortInLB(ressort, kCompanyLink);
    }
  }
  // Statements still waiting keep their rows, also after another unit was shown.
  for (const Pending& pending : mPending) {
    // Builds the insert again for the owner shown now and compares. A link queued for unit A does
    // not match while unit B is shown, so it has no row there, and it appears again when A is
    // current.
    const bool here = pending.sql == InsertStatement(pending.ressort);
    if (here && list->getRowForModelId(pending.ressort) < 0)
      if (auto ressort = std::dynamic_pointer_cast<cRessort>(cModel::NewInstance(pending.ressort, true)))
        DisplayRessortInLB(ressort, 0);
  }
  list->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainRessortsTab();
}

// Appends a department and leaves its link kinds in the row's tag. Id and tag are set before the
// cells that may throw, so a row that is only partly filled can still be identified and removed.
void CompanyRessortsPage::DisplayRessortInLB(const std::shared_ptr<cRessort>& ressort, int kinds)
{
  if (!ressort || !mWindow)
    return;
  cModelIDListbox* list = mHost.LB_Ressorts();
  list->AddRow(ressort->Bezeichnung(true));
  const int row = list->ListCount() - 1;
  list->setModelId(row, ressort->ModelId(true));
  list->setRowTag(row, kinds);
  // A row keeps what was written when a part of it cannot be read.
  try {
    list->setCell(row, 1, ressort->CreateUser(true));
    const QLocale german(QLocale::German, QLocale::Germany);
    if (const std::optional<QDateTime> created = ressort->CreateDate()) {
      list->setCell(row, 2, german.toString(created->date(), QLocale::ShortFormat));
      // The hour has two digits, so five past seven reads 07:05.
      list->setCell(row, 3, german.toString(created->time(), QStringLiteral("HH:mm")));
    }
  } catch (const std::exception&) {
  }
}

// The result depends on the current unit: with one, the link goes to the unit's table, otherwise
// to the company's. The same department therefore gives different texts as the selection changes.
QString CompanyRessortsPage::InsertStatement(const cModelID& ressort) const
{
  if (!mWindow || !mHost.Company())
    return QString();
  if (const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit())
    return linkStatement(QStringLiteral("Insert"), kUnitTable, QStringLiteral("companyunits_id"), unit->Id(),
                         ressort.ID());
  return linkStatement(QStringLiteral("Insert"), kCompanyTable, QStringLiteral("companies_id"), mHost.Company()->Id(),
                       ressort.ID());
}

// The waiting insert behind a row, for the owner shown now; empty if the row stands for a stored
// link.
QString CompanyRessortsPage::PendingInsertOf(int row) const
{
  if (!mWindow)
    return QString();
  const std::optional<cModelID> id = mHost.LB_Ressorts()->ModelId(row);
  if (!id)
    return QString();
  const QString sql = InsertStatement(*id);
  for (const Pending& pending : mPending)
    if (pending.sql == sql)
      return sql;
  return QString();
}

void CompanyRessortsPage::AB_Ressorts_AddButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  // A link needs the stored id of its owner, so a new company or unit has to be saved before
  // anything is picked.
  if ((mHost.Company()->IsNew() || (unit && unit->IsNew())) && !mHost.SavedBeforeAssigning())
    return;
  // The links belong to the unit or the company: only a user who may change it adds them.
  const std::shared_ptr<cModel> owner =
    unit ? std::static_pointer_cast<cModel>(unit) : std::static_pointer_cast<cModel>(mHost.Company());
  if (!owner->PermissionToWriteGranted(true))
    return;
  // On the stack because the page goes with the window, which may close while the user is picking.
  const QPointer<QWidget> alive(mWindow);
  const std::shared_ptr<cRessortSelection> picked = cRessortSelection::NewInstancePickedByUser();
  // The permission was asked for this unit, while InsertStatement uses the one that is current
  // when it runs. If the selection has changed meanwhile, the links would go to an owner that was
  // not asked about, so nothing is added.
  if (!alive || !picked || picked->getAsArray().empty() || mHost.CurCompanyUnit() != unit)
    return;
  cModelIDListbox* list = mHost.LB_Ressorts();
  for (const std::shared_ptr<cRessort>& ressort : picked->getAsArray()) {
    const cModelID id = ressort->ModelId(true);
    // A department shown already is linked already (or waits to be): a second link is none.
    if (list->getRowForModelId(id) >= 0)
      continue;
    if (!ressort->CreateDate())
      ressort->InitCreateFields();
    const QString sql = InsertStatement(id);
    mHost.UnitOfWork()->AddInsertSQL(sql);
    // The same text goes to the unit of work and to mPending, because a later removal withdraws
    // the statement by it.
    mPending.push_back({sql, id});
    DisplayRessortInLB(ressort, 0);
  }
  list->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainRessortsTab();
  mHost.SetDirty();
}

// Takes away one link, in one of three ways: an unsaved insert is withdrawn, a unit's link is
// deleted, or the company's is deleted after a question. The row leaves the list only once one of
// these has gone through.
void CompanyRessortsPage::AB_Ressorts_RemoveButtonPressed()
{
  if (!mWindow || !mHost.Company())
    return;
  cModelIDListbox* list = mHost.LB_Ressorts();
  if (!list->IsOneRowSelected()) {
    UIStuff::gMessage(QStringLiteral("Bitte ein Ressort zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  const int row = list->ListIndex();
  const std::optional<cModelID> id = list->ModelId(row);
  if (!id)
    return;
  const std::shared_ptr<cCompanyUnit> unit = mHost.CurCompanyUnit();
  const std::shared_ptr<cCompany> company = mHost.Company();
  // Added here and not saved: its statement is withdrawn, nothing else is written.
  if (const QString pending = PendingInsertOf(row); !pending.isEmpty()) {
    mHost.UnitOfWork()->RemoveOtherSQL(pending);
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(), [&](const Pending& p) { return p.sql == pending; }),
                   mPending.end());
  } else {
    // The tag tells which stored links the row stands for.
    const int kinds = list->RowTag(row).toInt();
    QString sql;
    std::shared_ptr<cModel> owner;
    // The unit's link comes first: with a unit shown and both bits set, only that link is deleted
    // and the company's stays stored.
    if (unit && (kinds & kUnitLink)) {
      sql =
        linkStatement(QStringLiteral("Delete"), kUnitTable, QStringLiteral("companyunits_id"), unit->Id(), id->ID());
      owner = unit;
    } else if (kinds & kCompanyLink) {
      // A link of the whole company goes for all its units: the user agrees to that first.
      if (unit && !UIStuff::gConfirmDestruction(
                    QStringLiteral("Das Ressort „") + list->Cell(row, 0) +
                      QStringLiteral("“ ist der ganzen Firma zugeteilt. Soll es der Firma entzogen werden?"),
                    QStringLiteral("Es gilt dann für keinen Standort und keine Abteilung der Firma mehr."), false,
                    QStringLiteral("Entziehen"), QStringLiteral("Abbrechen"), mWindow))
        return;
      sql =
        linkStatement(QStringLiteral("Delete"), kCompanyTable, QStringLiteral("companies_id"), company->Id(), id->ID());
      owner = company;
    } else if (!unit) {
      UIStuff::gMessage(
        QStringLiteral("Bitte einen Standort oder Abteilung auswählen, deren Ressort gelöscht werden soll."), QString(),
        QStringLiteral("Ok"));
      return;
    } else {
      return;
    }
    // The right is asked of the record that owns the link. For a link of the whole company that is
    // the company, even while a unit is shown.
    if (!owner->PermissionToWriteGranted(true))
      return;
    mHost.UnitOfWork()->AddDeleteSQL(sql);
  }
  mHost.SetDirty();
  list->RemoveRow(row, true);
  list->refreshNumOfDisplayedRowsWithTimer();
  mHost.RefreshTB_MainRessortsTab();
}
