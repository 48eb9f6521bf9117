#include "ui/windows/main/MainWindowPageBars.h"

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
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowMail.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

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

MainWindowPageBars::MainWindowPageBars(IF_MainWindowHost& host) : mHost(host) {}

void MainWindowPageBars::AB_Clippings_Open(ActionBar* bar)
{
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
}

void MainWindowPageBars::AB_SentStuff_Open(ActionBar* bar)
{
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  bar->setHasActionMenu(true);
  bar->setHasResizeThumb(false);
  // A new e-mail opens through the window's e-mail request; until there is one the button
  // offers nothing.
  bar->setAddButtonEnabled(mHost.Commands().IsConnected(MainWindowCommands::Request::EMailInProgram));
}

void MainWindowPageBars::AB_projects_Open(ActionBar* bar)
{
  bar->setHasAddButton(false);
  bar->setHasRemovebutton(false);
  bar->setHasActionMenu(false);
  bar->setHasResizeThumb(false);
}

void MainWindowPageBars::AB_Clippings_AddButtonPressed(ActionBar*)
{
  // The create right is asked here; a saved clipping reaches the list through its notification.
  try {
    cModel::CreateNew<cClipping>()->Show(nullptr, false, {});
  } catch (const cUserPermissionViolationException&) {
  }
}

QString MainWindowPageBars::ClippingRemoveQuestion(const QString& clipping, int media, const QString& medium)
{
  if (media <= 1)
    return QStringLiteral("Soll das Clipping ") + clipping + QStringLiteral(" samt seinem einzigen Medieneintrag ") +
           medium + QStringLiteral(" komplett gelöscht werden?");
  return QStringLiteral("Soll das Clipping ") + clipping + QStringLiteral(" samt seinen ") + QString::number(media) +
         QStringLiteral(" Medieneinträgen komplett gelöscht werden, oder nur ") +
         QStringLiteral(" der Medieneintrag ") + medium + QStringLiteral("?");
}

void MainWindowPageBars::AB_Clippings_RemoveButtonPressed(ActionBar*)
{
  const std::optional<cModelID> id = selectedId(*mHost.ClippingsListbox());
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
  const QString question = ClippingRemoveQuestion(clipping->Bezeichnung(true), media, entry->MedienBezeichnung());
  bool completely = true;
  try {
    // A clipping without media would no longer be listed anywhere: its last medium goes only
    // with the clipping. Both answers delete, so the default button is the one that keeps.
    if (media <= 1) {
      if (!UIStuff::gConfirmDestruction(question, QString(), false, QStringLiteral("Komplett löschen"),
                                        QStringLiteral("Abbrechen"), mHost.HostWindow()))
        return;
    } else {
      completely = UIStuff::gConfirmDestruction(question, QString(), true, QStringLiteral("Komplett löschen"),
                                                QStringLiteral("nur den Eintrag"), mHost.HostWindow());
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
    mHost.ClippingRecordSetDisplayer()->Reload();
}

void MainWindowPageBars::AB_SentStuff_RemoveButtonPressed(ActionBar*)
{
  const std::optional<cModelID> id = selectedId(*mHost.SentHistoryListbox());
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
  mHost.HandleCommand(sending ? QStringLiteral("deleteEMailSending") : QStringLiteral("deletecontact"), record);
}

void MainWindowPageBars::AB_SentStuff_AddButtonPressed(ActionBar*) { mHost.Mail().HandleNewCRVEMailRequest(nullptr); }

void MainWindowPageBars::AB_SentStuff_ActionButtonAction(ActionBar* bar)
{
  QMenu menu(bar);
  menu.addAction(kShowAll);
  menu.addAction(kLastSixMonths);
  const QAction* chosen = MenuPresenter::current()->PopUp(menu, QCursor::pos());
  if (!chosen)
    return;
  mHost.LoadVersandaktionenToListbox(chosen->text().compare(kShowAll, Qt::CaseInsensitive) == 0);
}

void MainWindowPageBars::ConnectCommands()
{
  // A sending or a delivery record of the sent history, after the record's own question; the
  // row goes from the list once the record is gone.
  mHost.Commands().Connect(MainWindowCommands::Request::DeleteInSentHistory,
                           [this](const QString&, const std::shared_ptr<cModel>& record) {
                             if (!record)
                               return false;
                             const cModelID id = record->ModelId(true);
                             if (!record->Delete(true))
                               return true;
                             cModelIDListbox* list = mHost.SentHistoryListbox();
                             const int row = list->getRowForModelId(id);
                             if (row >= 0)
                               list->RemoveRow(row, false);
                             return true;
                           });
}
