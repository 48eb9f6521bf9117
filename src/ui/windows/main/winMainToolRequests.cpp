// The tools the main window opens on request: the query editor ("Suchen ..." in the record menu,
// the toolbar's "queryeditor" command) over the list of the page shown, and the user-rights
// dialog of a person or job (the data list's "RV-Benutzerrechte bearbeiten..."), and the time
// tracking ("workunit", the toolbar's "Zeiterfassung"), and the calendar task of a person or job
// ("createTask", the data list's "Aufgabe im Kalender erstellen..."), and the statistics ("stats").
#include "ui/windows/main/winMain.h"

#include "db/cClippingsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/cListbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/login/winUserPermission.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/StatisticsDisplay.h"
#include "ui/windows/records/winWorkUnitDetail.h"

void winMain::HandleQueryRequest() { IF_QueryEditorOpener::Open(*this, this); }

QString winMain::QueryEditorKind() const
{
  if (ArePersonsDisplayed())
    return QStringLiteral("personen");
  if (AreClippingsDisplayed())
    return QStringLiteral("clippings");
  return QString();
}

cModelIDSelection winMain::QueryEditorSelection() const
{
  const cModelIDListbox* list = getRecordsListbox();
  return list ? list->ModelIdSelection(false, false) : cModelIDSelection();
}

void winMain::ApplyQueryEditorResult(const QueryEditorResult& result)
{
  if (!result.query)
    return;
  if (AreClippingsDisplayed()) {
    ExecuteSQL(cClippingsRecordSet::getSQLForQueryEditorQuery(result.query.get()));
    return;
  }
  if (!ArePersonsDisplayed())
    return;
  LbVerteiler->DeselectAllRows(false);
  ExecuteSQL(cListViewRecordSet::getSQLForQueryEditorQuery(*result.query));
  if (result.saveAsSearchList)
    if (const std::shared_ptr<cVerteiler> list = cVerteiler::NewInstanceForQueryEditorQuery(result.query))
      list->Show();
}

void winMain::addToolRequestHandlers()
{
  MenuHandlers::Add(this, QStringLiteral("Datensatzsuchen"), [this] {
    HandleQueryRequest();
    return true;
  });
  Commands().Connect(MainWindowCommands::Request::QueryEditor, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleQueryRequest();
    return true;
  });
  // The dialog refuses whoever is no administrator (and so does the server).
  Commands().Connect(MainWindowCommands::Request::UserPermissions,
                     [this](const QString&, const std::shared_ptr<cModel>& record) {
                       std::optional<cModelID> id;
                       if (record)
                         id = record->ModelId(true);
                       winUserPermission::HandleUserPermissionHandleRequest(id, this);
                       return true;
                     });
  // The dialog stays open on its own; only a dialog that could not be opened is told.
  Commands().Connect(
    MainWindowCommands::Request::CreateTask, [](const QString&, const std::shared_ptr<cModel>& record) {
      const auto partner = std::dynamic_pointer_cast<cContactPartner>(record);
      if (partner && !partner->CreateTask())
        UIStuff::gMessage(QStringLiteral("Die Aufgabe kann nicht erstellt werden."), QString(), QStringLiteral("Ok"));
      return true;
    });
  // One time-tracking window: asked again, the open one (shown or hidden) comes to the front.
  Commands().Connect(MainWindowCommands::Request::WorkTrack, [](const QString&, const std::shared_ptr<cModel>&) {
    winWorkUnitDetail::OpenForWorkTime();
    return true;
  });
  // A new statistics window each time: contacts on the CRM and sent-history pages, clippings on
  // the clippings page, none on the projects page.
  Commands().Connect(MainWindowCommands::Request::Stats, [this](const QString&, const std::shared_ptr<cModel>&) {
    if (ArePersonsDisplayed() || AreVersandAktionenDisplayed())
      StatisticsDisplay::Open(StatisticsDisplay::kContacts);
    else if (AreClippingsDisplayed())
      StatisticsDisplay::Open(StatisticsDisplay::kClippings);
    return true;
  });
}
