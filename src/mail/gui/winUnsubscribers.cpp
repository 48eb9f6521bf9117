/*
 * Shows and edits the list of unsubscribed addresses for one client company at a time. init fills
 * the customer popup and selects an entry; that change runs pu_customer_evChange, the one place
 * that loads the list. Adding opens an empty row for editing, and the finished edit arrives in
 * LB_CellAction, which checks and inserts the address. Removing deletes the selected row's
 * address. After either statement the list is loaded again from the database, whether it succeeded
 * or not. The popup id 0 stands for the installation's own customer and becomes NULL in the table.
 */
#include "mail/gui/winUnsubscribers.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"
#include "foundation/UIStuff.h"
#include "mail/cEmailTemplate.h"
#include "model/addresses/cEMailAddress.h"
#include "platform/ListRows.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cLabel.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"

winUnsubscribers::winUnsubscribers(QWidget* parent)
  : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("winUnsubscribers"));
  setWindowTitle(QStringLiteral("Unsubscribers"));
  // Closing the window also destroys it, so it must be created with new, and a pointer kept by a
  // caller is invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new AnchorLayout(this, QSize(346, 411));

  mCompanyLabel = new cLabel(this);
  mCompanyLabel->setObjectName(QStringLiteral("LBL_company"));
  mCompanyLabel->setText(QStringLiteral("Kunde"));
  layout->addWidget(mCompanyLabel, 20, 21, 64, 20, QStringLiteral("LT"));
  mCustomer = new cPopup(this);
  mCustomer->setObjectName(QStringLiteral("pu_customer"));
  mCustomer->setToolTip(
    QStringLiteral("Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz die "
                   "checkbox \"ist Kunde\" gesetzt sein."));
  mCustomer->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  mCompanyLabel->setBuddy(mCustomer);
  layout->addWidget(mCustomer, 96, 20, 230, 20, QStringLiteral("LTR"));
  mList = new cModelIDListbox(this);
  mList->setObjectName(QStringLiteral("LB"));
  mList->setColumnCount(1);
  mList->setHasHeading(true);
  mList->setHeading(0, QStringLiteral("E-Mailadresse"));
  mList->setSelectionType(Listbox::kSelectionSingle);
  mList->setColumnType(0, ListRows::kTypeEditable);
  layout->addWidget(mList, 20, 61, 306, 300, QStringLiteral("LTR"));
  mActionBar = new ActionBar(this);
  mActionBar->setObjectName(QStringLiteral("ActionBar1"));
  layout->addWidget(mActionBar, 20, 359, 306, 23, QStringLiteral("LRB"));
  mList->setActionBar(mActionBar);
  setMinimumSize(64, 200);
  // The width limit also bounds the widening in init.
  setMaximumSize(500, 32000);
  resize(layout->sizeHint());

  connectGuarded(mCustomer, &cPopup::evChange, this, &winUnsubscribers::pu_customer_evChange);
  connectGuarded(mActionBar, &ActionBar::Open, this, &winUnsubscribers::ActionBar1_Open);
  connectGuarded(mActionBar, &ActionBar::AddButtonPressed, this, &winUnsubscribers::ActionBar1_AddButtonPressed);
  connectGuarded(mActionBar, &ActionBar::RemoveButtonPressed, this, &winUnsubscribers::ActionBar1_RemoveButtonPressed);
  connectGuarded(mList, &Listbox::CellAction, this, &winUnsubscribers::LB_CellAction);
}

void winUnsubscribers::init(const cID& companyId)
{
  // The left join keeps companies without any unsubscriber, and count(u.*) gives 0 for them, so an
  // entry reads like "Name (0)". Grouping by column 2 means by company id.
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(QStringLiteral(
    "Select name ||' ('||count(u.*)::text||')',c.id from companies c left join unsubscriber u on u.companies_id=c.id "
    "where c.istkunde=true and f_record_visible_to_currentuser(c) group by 2 order by lower(c.name),c.id"));
  // Clearing and filling a combo box moves its current index; without the suppression the list
  // would be loaded for entries nobody chose.
  mCustomer->SuppressChangeHandler();
  mCustomer->clear();
  // Id 0 is the marker selectedCompany turns into "no company", so it must not be changed in one
  // place only.
  mCustomer->addItem(cEmailTemplate::CustomerName(), QVariant::fromValue(qint64(0)));
  for (; rs && !rs->isEOF(); rs->moveNext())
    mCustomer->addItem(rs->text(1), QVariant::fromValue(rs->getAsInteger(2)));
  // Leaves nothing selected before the handler is active again. The selection below is then a real
  // change even for the first row, and it loads the list.
  mCustomer->SetLine(-1);
  mCustomer->ActivateChangeHandler();
  const int row = mCustomer->FindID(companyId.IsNullId() ? cID(0, false) : companyId, 0);
  mCustomer->setCurrentIndex(row);
  // A company that is not in the popup gives row -1, which is already current. No change is
  // signalled then, so the list is emptied here.
  if (row < 0)
    mList->DeleteAllRows(true);
  show();
  // Long company names widen the window (as far as it may grow) rather than being cut.
  layout()->activate();
  // The popup is anchored left and right and grows with the window. If it is 230 wide and wants
  // 310, the 80 missing pixels turn a width of 346 into 426; the result never exceeds 500.
  const int missing = mCustomer->sizeHint().width() - mCustomer->width();
  if (missing > 0)
    resize(qMin(maximumWidth(), width() + missing), height());
}

std::optional<qint64> winUnsubscribers::selectedCompany() const
{
  const qint64 id = mCustomer->getIDAsInteger();
  return id == 0 ? std::nullopt : std::optional<qint64>(id);
}

// Empties the list first, so that no selection, or a query without a result, does not leave
// another customer's addresses standing.
void winUnsubscribers::pu_customer_evChange()
{
  mList->DeleteAllRows(true);
  if (mCustomer->currentIndex() < 0)
    return;
  const std::optional<qint64> company = selectedCompany();
  // The own customer needs "is NULL", because in SQL a comparison with "= NULL" matches no row.
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
    QStringLiteral("select email from unsubscriber where rv_customers_id=f_personen_get_current_rv_customers_id() and "
                   "companies_id") +
    (company ? QStringLiteral("=") + QString::number(*company) : QStringLiteral(" is NULL")) +
    QStringLiteral(" order by 1"));
  for (; rs && !rs->isEOF(); rs->moveNext())
    mList->AddRow(rs->text(1));
}

void winUnsubscribers::ActionBar1_Open()
{
  mActionBar->setHasAddButton(true);
  mActionBar->setHasRemovebutton(true);
  mActionBar->setHasActionMenu(false);
  mActionBar->update();
}

// Only the list gets a row here. The database is touched once the edit ends and LB_CellAction has
// accepted the text.
void winUnsubscribers::ActionBar1_AddButtonPressed()
{
  mList->AddRow(QString());
  const int row = mList->LastIndex();
  mList->setListIndex(row);
  mList->EditCell(row, 0);
}

void winUnsubscribers::LB_CellAction(int row, int column)
{
  const QString address = mList->Cell(row, column).trimmed();
  if (address.isEmpty()) {
    // An added row left blank, or holding only spaces, disappears again without a statement being
    // run.
    mList->RemoveRow(row, true);
    return;
  }
  const cEMailAddress check(address, QString());
  if (!check.looksValid()) {
    UIStuff::gMessage(check.CheckResult());
    // The rejected text stays in its cell, which opens again for correction; nothing has been
    // inserted.
    mList->EditCell(row, column);
    mList->setFocus();
    return;
  }
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, false);
  const std::shared_ptr<cPostgreSQLPreparedStatement> insert =
    connection->Prepare(QStringLiteral("Insert into unsubscriber(email,companies_id) values($1,$2)"));
  const std::optional<qint64> company = selectedCompany();
  // Bind counts from 0 while the placeholders count from $1, so index 0 fills $1 and index 1 fills
  // $2.
  insert->Bind(0, address);
  // An empty QVariant is bound as NULL, the value the list query looks for with the own customer.
  insert->Bind(1, company ? QVariant::fromValue(*company) : QVariant());
  insert->SQLExecute();
  if (connection->error())
    UIStuff::gMessage(QStringLiteral("DB Error: ") + connection->UserFriendlyErrorMessage());
  // What the list shows is what the database holds, a refused address included.
  pu_customer_evChange();
}

// Deletes by address and company, not by a row id, so the cell must still hold the address as it
// is stored.
void winUnsubscribers::ActionBar1_RemoveButtonPressed()
{
  const int row = mList->ListIndex();
  if (row < 0) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Datensatz zum Löschen auswählen."));
    return;
  }
  // Only this installation's rows: another installation's customer keeps its own list.
  const std::optional<qint64> company = selectedCompany();
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, false);
  // Both variants contain $2, so the two binds below fit either one. For the own customer the
  // bound value is NULL and the second condition is true; the cast gives the otherwise untyped
  // placeholder a type.
  const std::shared_ptr<cPostgreSQLPreparedStatement> remove = connection->Prepare(
    QStringLiteral("Delete from unsubscriber where f_record_visible_to_currentuser(unsubscriber) and "
                   "rv_customers_id=f_personen_get_current_rv_customers_id() and email=$1 and ") +
    (company ? QStringLiteral("companies_id=$2") : QStringLiteral("companies_id is NULL and $2::integer is NULL")));
  remove->Bind(0, mList->Cell(row, 0));
  remove->Bind(1, company ? QVariant::fromValue(*company) : QVariant());
  remove->SQLExecute();
  if (connection->error())
    UIStuff::gMessage(QStringLiteral("DB Error: ") + connection->UserFriendlyErrorMessage());
  // Also runs after an error, so an address that could not be deleted remains visible.
  pu_customer_evChange();
}
