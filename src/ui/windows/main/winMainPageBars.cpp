// The action bars under the clippings, sent-history and projects lists: which buttons each shows,
// a new clipping, removing a clipping or one of its media, removing a sending or one delivery
// record, and the period the sent history shows.
#include "ui/windows/main/winMain.h"

#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "model/clippings/cClipping.h"
#include "model/clippings/cClippingCompany.h"
#include "platform/gui/MenuPresenter.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowMail.h"

#include <QCursor>
#include <QMenu>

namespace {

const QString kDeletedMeanwhile = QStringLiteral("Der Datensatz wurde in der Zwischenzeit gelöscht.");
const QString kShowAll = QStringLiteral("alle anzeigen");
const QString kLastSixMonths = QStringLiteral("nur letzte 6 Monate");

std::optional<cModelID> selectedId(const cModelIDListbox& list)
{
  const int row = list.ListIndex();
  return row >= 0 ? list.ModelId(row) : std::nullopt;
}

bool isTable(const cModelID& id, const QString& table)
{
  return id.TableName().compare(table, Qt::CaseInsensitive) == 0;
}

}  // namespace

void winMain::AB_Clippings_Open(ActionBar* bar)
{
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
}

void winMain::AB_SentStuff_Open(ActionBar* bar)
{
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(true);
  bar->setHasResizeThumb(false);
  // A new e-mail opens through the window's e-mail request; until there is one the button
  // offers nothing.
  bar->setAddButtonEnabled(Commands().IsConnected(MainWindowCommands::Request::EMailInProgram));
}

void winMain::AB_projects_Open(ActionBar* bar)
{
  bar->setHasAddButton(false);
  bar->setHasRemovebutton(false);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
}

void winMain::AB_Clippings_AddButtonPressed(ActionBar*)
{
  // The create right is asked here; a saved clipping reaches the list through its notification.
  try {
    cModel::CreateNew<cClipping>()->Show(nullptr, false, {});
  } catch (const cUserPermissionViolationException&) {
  }
}

QString winMain::ClippingRemoveQuestion(const QString& clipping, int media, const QString& medium)
{
  if (media <= 1)
    return QStringLiteral("Soll das Clipping ") + clipping + QStringLiteral(" samt seinem einzigen Medieneintrag ") +
           medium + QStringLiteral(" komplett gelöscht werden?");
  return QStringLiteral("Soll das Clipping ") + clipping + QStringLiteral(" samt seinen ") + QString::number(media) +
         QStringLiteral(" Medieneinträgen komplett gelöscht werden, oder nur ") +
         QStringLiteral(" der Medieneintrag ") + medium + QStringLiteral("?");
}

void winMain::AB_Clippings_RemoveButtonPressed(ActionBar*)
{
  const std::optional<cModelID> id = selectedId(*LBClippings);
  if (!id || !isTable(*id, cClippingCompany::kTableName()))
    return;
  std::shared_ptr<cClippingCompany> entry;
  std::shared_ptr<cClipping> clipping;
  try {
    entry = std::dynamic_pointer_cast<cClippingCompany>(cModel::NewInstance(id, false));
    if (entry)
      clipping = entry->Clipping();
  } catch (const cRecordNotFoundException&) {
  }
  if (!entry || !clipping) {
    UIStuff::gMessage(kDeletedMeanwhile);
    return;
  }
  // Counted now, so that media another user added since the list loaded are counted too.
  const int media = int(clipping->Companies(true, true).size());
  const QString question = ClippingRemoveQuestion(clipping->Bezeichnung(false), media, entry->MedienBezeichnung());
  bool completely = true;
  try {
    // A clipping without media would no longer be listed anywhere: its last medium goes only
    // with the clipping. Both answers delete, so the default button is the one that keeps.
    if (media <= 1) {
      if (!UIStuff::gConfirmDestruction(question, QString(), false, QStringLiteral("Komplett löschen"),
                                        QStringLiteral("Abbrechen"), this))
        return;
    } else {
      completely = UIStuff::gConfirmDestruction(question, QString(), true, QStringLiteral("Komplett löschen"),
                                                QStringLiteral("nur den Eintrag"), this);
    }
  } catch (const cUserCancelledException&) {
    return;
  }
  // A refusal is told once, here; a failed deletion has been told by the record itself.
  cModel& removed = completely ? static_cast<cModel&>(*clipping) : static_cast<cModel&>(*entry);
  if (!removed.PermissionToDeleteGranted(false)) {
    UIStuff::gMessage(QStringLiteral("Zum Löschen dieses Datensatzes fehlen Ihnen die nötigen Rechte"));
    return;
  }
  if (completely) {
    // The rows go when the server announces the deletion on "clippings".
    clipping->Delete(false);
    return;
  }
  if (entry->Delete(false))
    ClippingRecordSetDisplayer()->Reload();
}

void winMain::AB_SentStuff_RemoveButtonPressed(ActionBar*)
{
  const std::optional<cModelID> id = selectedId(*LBSentStuff);
  if (!id)
    return;
  const bool sending = isTable(*id, QStringLiteral("emailsendings"));
  if (!sending && !isTable(*id, QStringLiteral("contacts")))
    return;
  std::shared_ptr<cModel> record;
  try {
    record = cModel::NewInstance(id, false);
  } catch (const cRecordNotFoundException&) {
  }
  if (!record) {
    UIStuff::gMessage(kDeletedMeanwhile);
    return;
  }
  HandleCommand(sending ? QStringLiteral("deleteEMailSending") : QStringLiteral("deletecontact"), record);
}

void winMain::AB_SentStuff_AddButtonPressed(ActionBar*) { Mail().HandleNewCRVEMailRequest(nullptr); }

void winMain::AB_SentStuff_ActionButtonAction(ActionBar* bar)
{
  QMenu menu(bar);
  menu.addAction(kShowAll);
  menu.addAction(kLastSixMonths);
  const QAction* chosen = MenuPresenter::current()->PopUp(menu, QCursor::pos());
  if (!chosen)
    return;
  LoadVersandaktionenToListbox(chosen->text().compare(kShowAll, Qt::CaseInsensitive) == 0);
}

void winMain::addPageBarHandlers()
{
  // A sending or a delivery record of the sent history, after the record's own question; the
  // row goes from the list once the record is gone.
  Commands().Connect(MainWindowCommands::Request::DeleteInSentHistory,
                     [this](const QString&, const std::shared_ptr<cModel>& record) {
                       if (!record)
                         return false;
                       const cModelID id = record->ModelId(true);
                       if (!record->Delete(true))
                         return true;
                       const int row = LBSentStuff->getRowForModelId(id);
                       if (row >= 0)
                         LBSentStuff->RemoveRow(row, false);
                       return true;
                     });
  Commands().Connect(MainWindowCommands::Request::DisplayOptions,
                     [this](const QString&, const std::shared_ptr<cModel>&) {
                       HandleDisplayOptionsRequest();
                       return true;
                     });
}
