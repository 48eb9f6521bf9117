#include "ui/windows/main/MainWindowToolRequests.h"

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
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/StatisticsDisplay.h"
#include "ui/windows/records/winWorkUnitDetail.h"

MainWindowToolRequests::MainWindowToolRequests(IF_MainWindowHost& host) : mHost(host) {}

void MainWindowToolRequests::HandleQueryRequest() { IF_QueryEditorOpener::Open(*this, mHost.HostWindow()); }

QString MainWindowToolRequests::QueryEditorKind() const
{
  if (mHost.ArePersonsDisplayed())
    return QStringLiteral("personen");
  if (mHost.AreClippingsDisplayed())
    return QStringLiteral("clippings");
  return QString();
}

cModelIDSelection MainWindowToolRequests::QueryEditorSelection() const
{
  const cModelIDListbox* list = mHost.getRecordsListbox();
  return list ? list->ModelIdSelection(false, false) : cModelIDSelection();
}

void MainWindowToolRequests::ApplyQueryEditorResult(const QueryEditorResult& result)
{
  if (!result.query)
    return;
  if (mHost.AreClippingsDisplayed()) {
    mHost.ExecuteSQL(cClippingsRecordSet::getSQLForQueryEditorQuery(result.query.get()), true);
    return;
  }
  if (!mHost.ArePersonsDisplayed())
    return;
  mHost.TreeListbox()->DeselectAllRows(false);
  mHost.ExecuteSQL(cListViewRecordSet::getSQLForQueryEditorQuery(*result.query), true);
  if (result.saveAsSearchList)
    if (const std::shared_ptr<cVerteiler> list = cVerteiler::NewInstanceForQueryEditorQuery(result.query))
      list->Show();
}

void MainWindowToolRequests::ConnectRequests()
{
  MenuHandlers::Add(mHost.HostWindow(), QStringLiteral("Datensatzsuchen"), [this] {
    HandleQueryRequest();
    return true;
  });
  mHost.Commands().Connect(MainWindowCommands::Request::QueryEditor,
                           [this](const QString&, const std::shared_ptr<cModel>&) {
                             HandleQueryRequest();
                             return true;
                           });
  // The dialog refuses whoever is no administrator (and so does the server).
  mHost.Commands().Connect(MainWindowCommands::Request::UserPermissions,
                           [this](const QString&, const std::shared_ptr<cModel>& record) {
                             std::optional<cModelID> id;
                             if (record)
                               id = record->ModelId(true);
                             winUserPermission::HandleUserPermissionHandleRequest(id, mHost.HostWindow());
                             return true;
                           });
  // The dialog stays open on its own. The menu offers the entry on every row: a company, which has
  // no task of its own, is told so as a dialog that could not be opened is, not passed over.
  mHost.Commands().Connect(
    MainWindowCommands::Request::CreateTask, [](const QString&, const std::shared_ptr<cModel>& record) {
      const auto partner = std::dynamic_pointer_cast<cContactPartner>(record);
      if (!partner || !partner->CreateTask())
        UIStuff::gMessage(QStringLiteral("Konnte die Aufgabe nicht erstellen."), QString(), QStringLiteral("Ok"));
      return true;
    });
  // One time-tracking window: asked again, the open one (shown or hidden) comes to the front.
  mHost.Commands().Connect(MainWindowCommands::Request::WorkTrack, [](const QString&, const std::shared_ptr<cModel>&) {
    winWorkUnitDetail::OpenForWorkTime();
    return true;
  });
  // A new statistics window each time: contacts on the CRM and sent-history pages, clippings on
  // the clippings page, none on the projects page.
  mHost.Commands().Connect(MainWindowCommands::Request::Stats, [this](const QString&, const std::shared_ptr<cModel>&) {
    if (mHost.ArePersonsDisplayed() || mHost.AreVersandAktionenDisplayed())
      StatisticsDisplay::Open(StatisticsDisplay::kContacts);
    else if (mHost.AreClippingsDisplayed())
      StatisticsDisplay::Open(StatisticsDisplay::kClippings);
    return true;
  });
}
