/*
 * Shows a tree of classification records in a dialog and lets derived windows supply the query,
 * the table, the loading and the reaction to clicks. The displayer is made on first use and then
 * serves each reload, so mIsInMultiSelectMode has to be set before that. List signals go to the
 * evChange, evDoubleClick and evTick hooks. A drop takes a longer path: evDropHandled notes row
 * and text, HandleDroppedText runs later from the event loop, asks the user, saves the new parent
 * in its own unit of work and then calls evAfterDrop.
 */
#include "ui/windows/pickers/winClassificationTree.h"

#include "db/IF_CurrentUser.h"
#include "db/cSQLQuery.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/cClassificationNode.h"
#include "platform/gui/PointerPosition.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

winClassificationTree::winClassificationTree(QWidget* parent, const QString& title, QSize size, QSize minimum)
  : QDialog(parent)
{
  setWindowTitle(title);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setSizeGripEnabled(true);
  setMinimumSize(minimum);
  resize(size);

  LB = new cModelIDListbox(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setModelIDHost(this);
  LB->setHasHeading(false);
  LB->setSelectionType(Listbox::kSelectionSingle);
  LB->setAcceptDrops(true);

  PB_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
  // Without auto-default, Return goes to "Übernehmen" even while this button has the focus.
  PB_Cancel->setAutoDefault(false);
  PB_Accept = new QPushButton(QStringLiteral("Übernehmen"), this);
  PB_Accept->setObjectName(QStringLiteral("PB_Accept"));
  PB_Accept->setDefault(true);
  // Nothing is selected at the start; a derived window enables the button, for example from
  // evChange.
  PB_Accept->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(PB_Cancel);
  buttons->addWidget(PB_Accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LB, 1);
  layout->addLayout(buttons);

  connectGuarded(LB, &Listbox::Change, this, [this] { evChange(); });
  connectGuarded(LB, &Listbox::DoubleClick, this, [this] { evDoubleClick(); });
  connectGuarded(LB, &Listbox::CellAction, this, [this](int row, int column) {
    // CheckColumn() is -1 outside multi-select mode, so the mode is tested first; a cell action in
    // another column or on an unpopulated row is no tick.
    if (mIsInMultiSelectMode && column == CheckColumn() && ListBoxExtensions::IsPopulatedRow(*LB, row))
      evTick(row, LB->CellState(row, column) == Qt::Checked);
  });
}

winClassificationTree::~winClassificationTree() = default;

cHierarchicalRecordSetDisplayer* winClassificationTree::RecordsetDisplayer()
{
  // Made once: a later change of mIsInMultiSelectMode would leave the old query, and with it the
  // old columns, in place.
  if (!mDisplayer) {
    mDisplayer = new cHierarchicalRecordSetDisplayer(LB, std::make_shared<cSQLQuery>(evTreeSQL(mIsInMultiSelectMode)),
                                                     cTable(evTableName()));
    mDisplayer->setParent(this);
  }
  return mDisplayer;
}

int winClassificationTree::CheckColumn() const
{
  if (!mIsInMultiSelectMode || !mDisplayer)
    return -1;
  return LB->getColForHeading(QStringLiteral("Auswahl"));
}

void winClassificationTree::ReloadTree()
{
  // Selection and scroll position are read before Display refills the list; afterwards they could
  // no longer be taken from it.
  const cModelIDSelection selected = LB->ModelIdSelection(true, false);
  const int scroll = LB->ScrollPosition();
  RecordsetDisplayer()->Display(nullptr, 0, cRecordSetDisplayer::kModeAppend, true, false);
  LB->SelectRows(selected);
  // The ticks come from evIsTicked, not from the old cells, so the derived window's own result
  // decides which boxes are set.
  if (const int check = CheckColumn(); check >= 0) {
    for (int row = 0; row < LB->ListCount(); ++row) {
      const std::optional<cModelID> id = LB->ModelId(row);
      if (id && evIsTicked(*id))
        LB->setCellCheck(row, check, true);
    }
  }
  // Set after the rows are selected and ticked, so that neither step can move the view again.
  LB->setScrollPosition(scroll);
  LB->reportSelectionIfChanged();
}

bool winClassificationTree::HandleDroppedText(const QString& text, int row)
{
  // Each path here answers true, also when nothing is moved: the drop counts as dealt with.
  if (!ListBoxExtensions::IsPopulatedRow(*LB, row))
    return true;
  const std::optional<cModelID> targetId = LB->ModelId(row);
  // A record dropped on its own row would become its own parent, so this ends quietly before the
  // question is asked.
  if (!targetId || targetId->stringValue().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
    return true;
  std::optional<cModelID> parsed;
  // Any text can be dropped, and the constructor may throw on it; parsed then stays empty and the
  // message below follows.
  try {
    parsed = cModelID(text.trimmed());
  } catch (const std::exception&) {
  }
  if (!parsed || !parsed->looksValid() || parsed->TableName().compare(evTableName(), Qt::CaseInsensitive) != 0) {
    UIStuff::gMessage(QStringLiteral("Eine solche Zuteilung ist hier nicht vorgesehen."));
    return true;
  }
  const std::shared_ptr<cClassificationNode> dragged = evLoad(*parsed);
  const std::shared_ptr<cClassificationNode> target = evLoad(*targetId);
  if (!dragged || !target)
    return true;
  if (!UIStuff::gConfirm(evDropQuestion(*dragged, *target), QString(), false, QStringLiteral("Als Untereintrag"),
                         QStringLiteral("Abbrechen"), this))
    return true;
  // Rights are checked after the confirmation but before the parent id changes, so a refusal
  // leaves the record untouched.
  if (IF_CurrentUser* user = IF_CurrentUser::current().get(); !user || !user->MayUpdateModel(*dragged, true))
    return true;
  dragged->setParentId(target->Id());
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  work->registerAsDirty(dragged);
  try {
    // Only a successful commit reaches evAfterDrop; a false result or an exception leaves without
    // it.
    if (!work->commit(false))
      return true;
  } catch (const RuntimeException& e) {
    UIStuff::gMessage(e.message());
    return true;
  }
  evAfterDrop();
  return true;
}

void winClassificationTree::evDoubleClick()
{
  if (const std::optional<cModelID> id = LB->ModelId(-2)) {
    if (const std::shared_ptr<cClassificationNode> record = evLoad(*id))
      record->Show();
  }
}

bool winClassificationTree::evDropHandled(cModelIDListbox&, const QMimeData& data, Qt::DropAction)
{
  if (!evHandlesDrops())
    return false;
  // The pointer is read now, during the drop; by the time the queued call runs it may be over
  // another row.
  const QPoint at = LB->mapFromGlobal(PointerPosition::current()->Global());
  const int row = LB->RowFromXY(at.x(), at.y());
  // Copied into the lambda as a string, because the mime data belongs to the drag and may be gone
  // when the call runs.
  const QString text = data.text();
  // The question must not run inside the drag's own loop.
  QMetaObject::invokeMethod(
    this, [this, text, row] { HandleDroppedText(text, row); }, Qt::QueuedConnection);
  return true;
}
