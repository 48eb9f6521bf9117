/*
 * Lets the user pick a company type from a modal list and rename types or add sub-types in the
 * same window. PickAtPointer opens the window and InitMultiSelectMode waits in RunModally until a
 * button hides it; mAborted carries the outcome from the button back to that waiting call. Edits
 * are collected in mUOW, which belongs to this one window, and Accept commits them before it hides
 * the window.
 */
#include "ui/windows/winCompanytypesModify.h"

#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "platform/ListRows.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

winCompanytypesModify::winCompanytypesModify(QWidget* parent) : wincompanytypes(parent), mUOW(cUnitOfWork::New())
{
  setMinimumSize(64, 64);
  LB->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LB, &QWidget::customContextMenuRequested, this, &winCompanytypesModify::ShowContextMenu);
  connect(LB, &Listbox::CellLostFocus, this, &winCompanytypesModify::Lbcompanytypes_evCellLostFocus);
}

winCompanytypesModify::~winCompanytypesModify() = default;

void winCompanytypesModify::Install()
{
  // The active window is looked up at each pick, not once at installation, so the list opens over
  // the window the user is working in.
  cCompanyTypesSelection::setPicker([] { return PickAtPointer(QApplication::activeWindow()); });
}

std::shared_ptr<cCompanyType> winCompanytypesModify::PickAtPointer(QWidget* parent)
{
  // The modal loop can outlive the window, for instance when its parent is destroyed. The QPointer
  // is then null and the closing below is skipped.
  QPointer<winCompanytypesModify> window = new winCompanytypesModify(parent);
  window->move(PointerPosition::current()->Global());
  const std::shared_ptr<cCompanyTypesSelection> picked = window->InitMultiSelectMode(false);
  if (window) {
    window->close();
    window->deleteLater();
  }
  if (!picked || picked->IsEmpty())
    return nullptr;
  return picked->getCompanyTypeForIndex(0);
}

std::shared_ptr<cCompanyTypesSelection> winCompanytypesModify::InitMultiSelectMode(bool multi)
{
  mIsInMultiSelectMode = multi;
  LB->setSelectionType(Listbox::kSelectionMultiple);
  Loadedcompanytypes();
  // The result shares this selection object with the member; the buttons and the selected row
  // later decide what stays in it.
  const std::shared_ptr<cCompanyTypesSelection> result = mLoadedcompanytypes;
  ReloadFromDB();
  LB->setColumnType(0, ListRows::kTypeEditableTextArea);
  if (!RunModally())
    return std::make_shared<cCompanyTypesSelection>();
  // Cancel empties the result, which PickAtPointer turns into nullptr. A single pick replaces the
  // loaded types with the selected one; with multi set, the selection is returned as it is.
  if (mAborted) {
    result->Reset();
  } else if (!multi) {
    if (const std::shared_ptr<cCompanyType> type = getSelectedCompanyType()) {
      result->Reset();
      result->AddModel(type);
    }
  }
  return result;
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
    // An exception leaves committed false, so the user reads the message and the window stays open
    // with the edits.
    committed = mUOW->commit(false);
  } catch (const RuntimeException& e) {
    UIStuff::gMessage(e.message());
  }
  // A failed write keeps the window open: the picked type may be a sub-type that was not saved.
  if (committed) {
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
  // A single pick needs a selected row before Accept can be pressed.
  if (!mIsInMultiSelectMode)
    PB_Accept->setEnabled(getSelectedCompanyType() != nullptr);
}

void winCompanytypesModify::evDoubleClick()
{
  // The event brings no position, so it is taken from the pointer and converted to list
  // coordinates, which RowFromXY expects.
  const QPoint at = LB->mapFromGlobal(QCursor::pos());
  const int row = LB->RowFromXY(at.x(), at.y());
  if (row >= 0)
    LB->EditCell(row, 0);
}

void winCompanytypesModify::ShowContextMenu(QPoint inList)
{
  const int row = LB->RowFromXY(inList.x(), inList.y());
  if (row < 0)
    return;
  LB->setListIndex(row);
  const std::optional<cModelID> id = LB->ModelId(row);
  // A row whose record is not stored yet has no menu.
  if (!id || !cCompanyType::NewInstance(id->ID()))
    return;
  const std::shared_ptr<cCompanyType> type = TypeOfRow(row);
  QMenu menu(this);
  QAction* info = menu.addAction(QStringLiteral("Informationen anzeigen..."));
  QAction* sub =
    menu.addAction(QStringLiteral("Neuen Sub-Firmentyp zu ") + type->Bezeichnung(false) + QStringLiteral(" anlegen"));
  QAction* chosen = MenuPresenter::current()->PopUp(menu, LB->mapToGlobal(inList));
  if (chosen == info)
    type->ShowInfo(this);
  else if (chosen == sub && chosen->text().endsWith(QStringLiteral(" anlegen"), Qt::CaseInsensitive))
    CreateSubTypeBelow(row);
}

void winCompanytypesModify::CreateSubTypeBelow(int row)
{
  const std::shared_ptr<cCompanyType> parent = TypeOfRow(row);
  if (!parent)
    return;
  const auto sub = std::dynamic_pointer_cast<cCompanyType>(parent->CreateSub(cCompanyType::kTableName()));
  if (!sub)
    return;  // the user may not create company types and has been told
  // Registered before its row is edited, so that Lbcompanytypes_evCellLostFocus finds the sub-type
  // among the new models and neither checks the update right nor marks it dirty.
  mUOW->RegisterAsNew(sub);
  const int at = row + 1;
  // Below row 3, "Handel" at depth 1, this inserts row 4, "Handel-Sub" at depth 2.
  LB->InsertRow(at, LB->Cell(row, 0) + QStringLiteral("-Sub"), LB->RowDepth(row) + 1);
  LB->setModelId(at, sub->ModelId(true));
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
  const bool isNew = mUOW->NewModels().getModelForModelId(type->ModelId(false)) != nullptr;
  // A stored type needs the update right, tested before the name is set so that a refusal leaves
  // the record unchanged.
  if (!isNew) {
    const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
    if (!user || !user->MayUpdateModel(*type, true))
      return;
  }
  type->setBezeichnung(text);
  if (!isNew)
    mUOW->registerAsDirty(type);
}
