/*
 * Lets the user pick a company type and, in the same window, rename types and add sub-types. Edits
 * change the loaded objects and are registered in mUOW, which "Übernehmen" commits before the
 * window hides. A name reaches its type when its cell loses the focus, so that must happen before
 * the commit. After the run, evTakeResult turns mAborted and the selected row into the selection
 * that PickAtPointer reads.
 */
#include "ui/windows/pickers/winCompanytypesModify.h"

#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "platform/ListRows.h"
#include "platform/gui/PointerPosition.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

winCompanytypesModify::winCompanytypesModify(QWidget* parent) : wincompanytypes(parent), mUOW(cUnitOfWork::New())
{
  setMinimumSize(64, 64);
  connect(LB, &Listbox::CellLostFocus, this, &winCompanytypesModify::Lbcompanytypes_evCellLostFocus);
}

winCompanytypesModify::~winCompanytypesModify() = default;

void winCompanytypesModify::Install()
{
  cCompanyTypesSelection::setPicker([] { return PickAtPointer(QApplication::activeWindow()); });
}

std::shared_ptr<cCompanyType> winCompanytypesModify::PickAtPointer(QWidget* parent)
{
  // The guarded pointer becomes null if the window is destroyed while it runs, for example
  // together with its parent; the clean-up below then is skipped.
  QPointer<winCompanytypesModify> window = new winCompanytypesModify(parent);
  window->move(PointerPosition::current()->Global());
  const std::shared_ptr<cCompanyTypesSelection> picked = window->InitMultiSelectMode(false);
  if (window) {
    window->close();
    window->deleteLater();
  }
  // An aborted run arrives here as an empty selection, since evTakeResult resets it.
  if (!picked || picked->IsEmpty())
    return nullptr;
  return picked->getCompanyTypeForIndex(0);
}

// Column 0 holds the name and must be editable for EditCell to open an editor there.
void winCompanytypesModify::evBeforeRun() { LB->setColumnType(0, ListRows::kTypeEditableTextArea); }

void winCompanytypesModify::evTakeResult(cCompanyTypesSelection& result)
{
  if (mAborted) {
    result.Reset();
    return;
  }
  // In multi-select mode the result already passed in is kept; the selected row says nothing about
  // the ticks.
  if (mIsInMultiSelectMode)
    return;
  if (const std::shared_ptr<cCompanyType> type = getSelectedCompanyType()) {
    result.Reset();
    result.AddModel(type);
  }
}

std::shared_ptr<cCompanyType> winCompanytypesModify::getSelectedCompanyType()
{
  const std::vector<int> rows = LB->SelectedRows();
  return rows.empty() ? nullptr : TypeOfRow(rows.front());
}

void winCompanytypesModify::PB_Accept_Action()
{
  // An editor still open hands its text over first.
  LB->setFocus();
  bool committed = false;
  try {
    committed = mUOW->commit(false);
  } catch (const RuntimeException& e) {
    UIStuff::gMessage(e.message());
  }
  // A failed write keeps the window open: the picked type may be a sub-type that was not saved.
  if (committed) {
    // Cleared only after a successful commit, so an earlier cancel cannot empty this result.
    mAborted = false;
    hide();
  }
}

void winCompanytypesModify::PB_Cancel_Action()
{
  mAborted = true;
  hide();
}

void winCompanytypesModify::evChange()
{
  // In multi-select mode the button does not depend on the selected row and is left alone.
  if (!mIsInMultiSelectMode)
    PB_Accept->setEnabled(getSelectedCompanyType() != nullptr);
}

// Replaces the base behaviour of opening the record: here a double click edits the name in the row
// under the pointer.
void winCompanytypesModify::evDoubleClick()
{
  const QPoint at = LB->mapFromGlobal(QCursor::pos());
  const int row = LB->RowFromXY(at.x(), at.y());
  if (row >= 0)
    LB->EditCell(row, 0);
}

void winCompanytypesModify::evAppendAdditionalMenuItems(cModelIDListbox&, QMenu& menu,
                                                        const std::shared_ptr<cModel>& record)
{
  if (auto* type = dynamic_cast<cCompanyType*>(record.get()))
    menu.addAction(QStringLiteral("Neuen Sub-Firmentyp zu ") + type->Bezeichnung(true) + QStringLiteral(" anlegen"));
}

bool winCompanytypesModify::evDealWithSelectedContextMenuItem(cModelIDListbox& list, QAction& item,
                                                              const std::shared_ptr<cModel>& record)
{
  // The entry is recognised by the end of its text, so the label made in
  // evAppendAdditionalMenuItems must keep " anlegen" at its end.
  if (record && dynamic_cast<cCompanyType*>(record.get()) &&
      item.text().endsWith(QStringLiteral(" anlegen"), Qt::CaseInsensitive)) {
    // The menu ran a loop of its own: the row is found again by its record.
    const int row = list.getRowForModelId(record->ModelId(false));
    if (row >= 0)
      CreateSubTypeBelow(row);
  }
  return true;
}

void winCompanytypesModify::CreateSubTypeBelow(int row)
{
  const std::shared_ptr<cCompanyType> parent = TypeOfRow(row);
  if (!parent)
    return;
  const auto sub = std::dynamic_pointer_cast<cCompanyType>(parent->CreateSub(cCompanyType::kTableName()));
  if (!sub)
    return;  // the user may not create company types and has been told
  // Registered before the editor opens: when the cell loses the focus, the type must already be
  // known as new.
  mUOW->RegisterAsNew(sub);
  const int at = row + 1;
  // The row goes directly under its parent, one level deeper: below "Verlag" in row 4 at depth 1
  // comes "Verlag-Sub" in row 5 at depth 2. This text is only a cell text until the cell loses the
  // focus.
  LB->InsertRow(at, LB->Cell(row, 0) + QStringLiteral("-Sub"), LB->RowDepth(row) + 1);
  LB->setModelId(at, sub->ModelId(true));
  // The object itself is kept with the row, because the database does not have the record before
  // the commit.
  LB->storeModel(sub, at, QString());
  LB->setListIndex(at);
  LB->EditCell(at, 0);
}

void winCompanytypesModify::Lbcompanytypes_evCellLostFocus(int row, int column)
{
  if (column != 0)
    return;
  const std::shared_ptr<cCompanyType> type = TypeOfRow(row);
  if (!type)
    return;
  const QString text = LB->Cell(row, 0);
  // Compared exactly: a change of letter case is a change too.
  if (type->Bezeichnung(false) == text)
    return;
  // A type made in this window needs no update right and is already registered; marking it dirty
  // as well would ask for an update of a record not yet written.
  const bool isNew = mUOW->NewModels().getModelForModelId(type->ModelId(false)) != nullptr;
  if (!isNew) {
    const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
    if (!user || !user->MayUpdateModel(*type, true))
      return;
  }
  // Reached only after the rights check, so a refused rename leaves the type's name as it was.
  type->setBezeichnung(text);
  if (!isNew)
    mUOW->registerAsDirty(type);
}
