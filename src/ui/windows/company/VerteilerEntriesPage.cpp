/*
 * Shows the Verteiler entries of the record that the member hook returns, and lets the user add
 * and remove them. Display reads the entries through a record set, while the two buttons register
 * their changes in the window's unit of work and alter the affected row directly, without reading
 * the list again. The id kept with each row links these steps: removing and opening both start
 * from it.
 */
#include "ui/windows/company/VerteilerEntriesPage.h"

#include "db/cUnitOfWork.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cRecordNotFoundException.h"
#include "model/verteiler/VerteilerAssignableExtensions.h"
#include "model/verteiler/cVerteiler.h"
#include "model/verteiler/cVerteilerEintrag.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winDetail.h"
#include "ui/windows/person/VerteilerEntryList.h"

#include <QLocale>

namespace {

const QString kNotSavedYet = QStringLiteral(
  "Der Datensatz ist noch nicht gesichert, erst nach dem Sichern kann er per Doppelklick geöffnet werden.");

// Holds the wait cursor for one scope; the destructor resets it, also when an exception leaves the
// scope. Not copyable, because the end of a copy would reset the cursor too early.
class WaitPointer
{
public:
  WaitPointer() { ApplicationCursor::set(Qt::WaitCursor); }
  ~WaitPointer() { ApplicationCursor::set(std::nullopt); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace

VerteilerEntriesPage::VerteilerEntriesPage(winDetail& window, cModelIDListbox& list, ActionBar& bar, Hooks hooks)
  : QObject(&window), mWindow(&window), mList(&list), mBar(&bar), mHooks(std::move(hooks))
{
  list.setModelIDHost(this);
  list.setActionBar(&bar);
  bar.setHasAddButton(true);
  bar.setHasRemovebutton(true);
  bar.setHasActionMenu(false);
  connectGuarded(&bar, &ActionBar::AddButtonPressed, this, &VerteilerEntriesPage::AddButtonPressed);
  connectGuarded(&bar, &ActionBar::RemoveButtonPressed, this, &VerteilerEntriesPage::RemoveButtonPressed);
  // The bar's text depends on the selection, see evHandlerefreshNumOfDisplayedRows, so it has to
  // follow each change in the list.
  connectGuarded(&list, &cModelIDListbox::Change, this, [this] {
    if (mList)
      mList->refreshNumOfDisplayedRowsWithTimer();
  });
}

void VerteilerEntriesPage::Display()
{
  if (!mList)
    return;
  mList->DeleteAllRows(true);
  const std::shared_ptr<cModel> member = mHooks.member ? mHooks.member() : nullptr;
  // For a missing or new member no entries are queried: the list stays empty, but count and
  // caption are still brought up to date.
  if (member && !member->IsNew())
    if (const std::shared_ptr<cVerteilerEintraegeRecordSet> entries =
          VerteilerAssignableExtensions::VerteilerEintraegeRecordSet(*member))
      mList->DisplayRs(*entries, 0);
  mList->refreshNumOfDisplayedRowsWithTimer();
  if (mHooks.refreshCaption)
    mHooks.refreshCaption();
}

// Appends the row for a single entry. A missing list, hook or creation date gives an empty cell
// instead of a shorter row, so the later columns keep their places. Date and time are in German
// form whatever the user's locale, the time for instance as 14:07.
void VerteilerEntriesPage::DisplayEntry(const std::shared_ptr<cVerteilerEintrag>& entry)
{
  if (!mList || !entry)
    return;
  const std::shared_ptr<cVerteiler> list = cVerteiler::NewInstance(entry->VerteilerID());
  const std::shared_ptr<cModel> member = mHooks.member ? mHooks.member() : nullptr;
  const std::optional<QDateTime> created = entry->CreateDate();
  const QLocale german(QLocale::German, QLocale::Germany);
  mList->AddRow(QStringList{
    list ? list->Bezeichnung(true) : QString(), member && mHooks.secondText ? mHooks.secondText(*member) : QString(),
    entry->CreateUser(true), created ? german.toString(created->date(), QLocale::ShortFormat) : QString(),
    created ? german.toString(created->time(), QStringLiteral("HH:mm")) : QString()});
  // The new row is the last one: with three rows before, its index is 3. Its id is what lets
  // RemoveButtonPressed find the entry again while it is still pending.
  mList->setModelId(mList->ListCount() - 1, entry->ModelId(true));
}

void VerteilerEntriesPage::AddButtonPressed()
{
  const std::shared_ptr<cModel> member = mHooks.member ? mHooks.member() : nullptr;
  if (!member || !mWindow) {
    if (mHooks.refreshCaption)
      mHooks.refreshCaption();
    return;
  }
  // Without a savedFirst hook, or when it returns false, nothing is added to a new member.
  if (member->IsNew() && !(mHooks.savedFirst && mHooks.savedFirst()))
    return;
  // The window can go while the picker is open, and this page, its child, with it. The local
  // pointer is therefore tested before any member of the page is used again.
  const QPointer<winDetail> alive(mWindow);
  const std::optional<cIDList> chosen = cVerteiler::getIDsSelectedByUser();
  if (!alive || !chosen || chosen->IsEmpty())
    return;
  // The member may have gone while the picker was open.
  const std::shared_ptr<cModel> still = mHooks.member ? mHooks.member() : nullptr;
  if (still != member)
    return;
  // Lists that hold the member already are left as they are.
  const std::optional<cIDList> held = VerteilerAssignableExtensions::VerteilerIDs(*member);
  // An exception ends the whole loop: with lists A, B and C chosen and a permission violation at
  // B, A stays registered and shown, and C is not tried.
  try {
    for (const cID& id : chosen->Values()) {
      if (held && held->HasID(id))
        continue;
      const std::shared_ptr<cVerteiler> list = cVerteiler::NewInstance(id);
      if (!list)
        continue;
      // The makeEntry hook is required: unlike the other hooks it is called without a test. It may
      // return null to skip a list.
      const std::shared_ptr<cVerteilerEintrag> entry = mHooks.makeEntry(*member, *list);
      if (!entry)
        continue;
      // A list the member waits to be put on already: the second entry would fail the save.
      bool pending = false;
      // The table name is compared as well, since equal member ids in different tables do not mean
      // the same member.
      for (const std::shared_ptr<IF_Model>& registered : mWindow->UnitOfWork()->NewModels().Values())
        if (auto other = std::dynamic_pointer_cast<cVerteilerEintrag>(registered))
          pending = pending || (other->VerteilerID() == id && other->MemberID() == entry->MemberID() &&
                                other->TableName() == entry->TableName());
      if (pending || !entry->IsInsertable(true))
        continue;
      // Registered before it is shown, so that an exception here leaves no row without a
      // registered entry.
      mWindow->UnitOfWork()->RegisterAsNew(entry);
      DisplayEntry(entry);
    }
  } catch (const cUserPermissionViolationException&) {
    // The user has been told; what was added before stays.
  }
  if (mList)
    mList->refreshNumOfDisplayedRowsWithTimer();
  if (mHooks.refreshCaption)
    mHooks.refreshCaption();
}

void VerteilerEntriesPage::RemoveButtonPressed()
{
  if (!mList || !mWindow)
    return;
  const int row = mList->ListIndex();
  if (!ListBoxExtensions::IsPopulatedRow(*mList, row))
    return;
  const std::optional<cModelID> id = mList->ModelId(row);
  if (!id)
    return;
  // The new models are asked first, because an entry still waiting there must not be registered
  // for deletion.
  const std::shared_ptr<IF_Model> pending = mWindow->UnitOfWork()->NewModels().getModelForModelId(*id);
  if (pending) {
    // Added here and not saved: it is only withdrawn.
    mWindow->UnitOfWork()->removeModel(pending);
  } else {
    const std::shared_ptr<cVerteilerEintrag> entry = cVerteilerEintrag::NewInstance(*id);
    if (entry) {
      // A refusal returns before RemoveRow, so the row stays as long as its entry does.
      if (!entry->PermissionToDeleteGranted(true)) {
        if (mHooks.refreshCaption)
          mHooks.refreshCaption();
        return;
      }
      mWindow->UnitOfWork()->registerAsDeleted(entry);
    }
  }
  // Also reached when no entry was found for the id: the row goes, and nothing is registered.
  mList->RemoveRow(row, true);
  mList->refreshNumOfDisplayedRowsWithTimer();
  if (mHooks.refreshCaption)
    mHooks.refreshCaption();
}

IF_TextDisplayer* VerteilerEntriesPage::evGetNumOfEntriesDisplayer(cListbox&) { return mBar; }

// Returns true on every path. With one row selected the bar shows its path, or keeps its text if
// there is none; otherwise it shows the count, 12 rows giving "12 angezeigt".
bool VerteilerEntriesPage::evHandlerefreshNumOfDisplayedRows(cListbox&)
{
  if (!mList || !mBar)
    return true;
  if (mList->IsOneRowSelected()) {
    if (const std::optional<QString> path = VerteilerEntryList(mList).SelectedPath())
      mBar->DisplayText(*path);
    return true;
  }
  mBar->DisplayText(QString::number(mList->ListCount()) + QStringLiteral(" angezeigt"));
  return true;
}

void VerteilerEntriesPage::evDoubleClick(cModelIDListbox&)
{
  if (!mList || !mList->IsOneRowSelected())
    return;
  const std::optional<cModelID> id = mList->ModelId(mList->ListIndex());
  if (!id)
    return;
  std::shared_ptr<cVerteiler> list;
  {
    // The inner scope ends the wait cursor before the message or the list's window appears.
    WaitPointer wait;
    try {
      // A record that is not found leaves list null, so the exception and a null result lead to
      // the same message below.
      list = cVerteiler::NewInstanceForModelID(*id);
    } catch (const cRecordNotFoundException&) {
    }
  }
  if (!list) {
    UIStuff::gMessage(kNotSavedYet, QString(), QStringLiteral("Ok"));
    return;
  }
  list->Show();
}
