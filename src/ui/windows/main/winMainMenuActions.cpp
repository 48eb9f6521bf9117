// The main window's answers to items of the shared menu bar ("als Benutzer führen", the imports,
// "Drucken", "Informationen", "Alle auswählen") and its enabling rules for the edit and record
// items while it is in front.
#include "ui/windows/main/winMain.h"

#include "db/DatabaseException.h"
#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "foundation/UIStuff.h"
#include "model/vcard/cvCardImport.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/login/winUserPermission.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowExport.h"
#include "ui/windows/main/MainWindowTools.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextEdit>

namespace {

MenuItem* item(const char* name) { return MenuBars::FindItem(MenuBars::MainMenuBar(), QString::fromLatin1(name)); }

void enableItem(const char* name, bool enabled)
{
  if (MenuItem* found = item(name))
    found->SetEnabled(enabled);
}

// A focused text control keeps the edit items for its text.
bool textControlHasFocus()
{
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
         qobject_cast<QAbstractSpinBox*>(focus);
}

}  // namespace

bool winMain::_DatensatzRVUser_Action()
{
  HandleUserPermissionHandleRequest(LBData ? LBData->ModelId(-2) : std::nullopt);
  return true;
}

void winMain::HandleUserPermissionHandleRequest(const std::optional<cModelID>& record)
{
  // The dialog opens only for members of the administrator role, which the server checks.
  winUserPermission::HandleUserPermissionHandleRequest(record, this);
}

bool winMain::_MI_ImportvCard_Action()
{
  const QStringList paths = UIStuff::vCardOpenFilesDialog(
    QStringLiteral("vCard-Import"), QStringLiteral("Bitte eine oder mehrere vCard-Dateien auswählen:"),
    QStringLiteral("Dateien öffnen"), QStandardPaths::writableLocation(QStandardPaths::HomeLocation), this);
  if (paths.isEmpty())
    return true;
  cvCardImport::Outcome outcome;
  try {
    outcome = cvCardImport::Import(paths, [this](const QString& question) {
      return UIStuff::gConfirm(question, QString(), false, QStringLiteral("Importieren"), QStringLiteral("Abbrechen"),
                               this);
    });
  } catch (const DatabaseException&) {
    outcome = {0, QStringLiteral("Der Import schlug fehl.")};
  }
  if (outcome.message.isEmpty())
    return true;
  if (outcome.sent > 0)
    UIStuff::gMessageWithinParentWindow(outcome.message, this, 0);
  else
    UIStuff::gMessage(outcome.message, QString(), QStringLiteral("Ok"));
  return true;
}

bool winMain::_MI_ImportausDatei_Action()
{
  MainWindowTools::OpenImportWindow(MainWindowTools::ImportSource::ExcelFile);
  return true;
}

bool winMain::_ImportausContactsapp_Action()
{
  MainWindowTools::OpenImportWindow(MainWindowTools::ImportSource::AddressBook);
  return true;
}

bool winMain::_BearbeitenDrucken_Action()
{
  Export().HandlePrintRequest();
  return true;
}

bool winMain::_DatensatzInformationen_Action()
{
  if (auto* list = qobject_cast<cModelIDListbox*>(QApplication::focusWidget()))
    list->HandleGetInfoRequest();
  return true;
}

bool winMain::_itemSelectAll_Action()
{
  // The tree's selection chooses what the data list loads: selecting every list at once is not
  // offered.
  return LbVerteiler && LbVerteiler->hasFocus();
}

void winMain::Event_EnableMenuItems()
{
  QWidget* focus = QApplication::focusWidget();
  const bool crm = ArePersonsDisplayed();
  const bool clippings = AreClippingsDisplayed();
  const bool projects = AreProjectsDisplayed();
  const bool treeFocused = focus == LbVerteiler;
  const int treeSelected = LbVerteiler->SelCount();
  const bool oneEditableTreeRow = treeSelected == 1 && !Tree().IsOneQueryVerteilerSelected();

  if (!textControlHasFocus()) {
    enableItem("itemSelectAll",
               (crm && LBData->ListCount() > 0 && !treeFocused) || (clippings && LBClippings->ListCount() > 0));
    const bool copy = (projects && focus == LB_Projects && LB_Projects->SelCount() > 0) ||
                      (crm && focus == LBData && LBData->SelCount() > 0) ||
                      (clippings && focus == LBClippings && LBClippings->SelCount() > 0);
    enableItem("EditCopy", copy);
    const bool cut = copy && crm && oneEditableTreeRow;
    enableItem("EditCut", cut);
    enableItem("EditDelete", cut);
    enableItem("EditPaste", crm && cClippedModelIDs::Shared().IsNotEmpty() && oneEditableTreeRow);
  }
  // Administrators' work is offered to administrators only.
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  enableItem("DatensatzRVUser", crm && LBData->SelCount() == 1 && user && user->IsAdministrator());
  enableItem("DatensatzZuletztgeöffnet", true);
  // The sent-history and projects pages leave the items as they were last set.
  if (clippings) {
    if (MenuItem* newRecord = item("DatensatzNeuePerson"))
      newRecord->SetText(QStringLiteral("Neues Clipping"));
    enableItem("DatensatzNeueFirma", false);
  } else if (crm) {
    if (MenuItem* newRecord = item("DatensatzNeuePerson"))
      newRecord->SetText(QStringLiteral("Neue Person"));
    enableItem("DatensatzNeueFirma", true);
  }
}

void winMain::addMenuActionHandlers()
{
  const auto add = [this](const char* name, bool (winMain::*handler)()) {
    MenuHandlers::Add(this, QString::fromLatin1(name), [this, handler] { return (this->*handler)(); });
  };
  add("itemSelectAll", &winMain::_itemSelectAll_Action);
  // The tree leaves select all to the window, which refuses it there.
  MenuHandlers::Remove(LbVerteiler, QStringLiteral("itemSelectAll"));
  add("DatensatzRVUser", &winMain::_DatensatzRVUser_Action);
  add("MI_ImportvCard", &winMain::_MI_ImportvCard_Action);
  add("MI_ImportausDatei", &winMain::_MI_ImportausDatei_Action);
  add("BearbeitenDrucken", &winMain::_BearbeitenDrucken_Action);
  add("DatensatzInformationen", &winMain::_DatensatzInformationen_Action);
  add("ImportausContactsapp", &winMain::_ImportausContactsapp_Action);
  MenuHandlers::AddEnabler(this, [this] { Event_EnableMenuItems(); });
}
