/*
 * Exports and prints the records of the window's lists. ConnectCommands ties each export word of
 * the dispatcher to a handler here. A request with a known file type asks for a file and writes
 * the list; one without a type shows a menu whose chosen caption goes back as a command to the
 * window that was in front, and so arrives again with its type. The contact history and the vCards
 * take their records from the data list instead, the first as a detached database export and the
 * second on the main thread.
 */
#include "ui/windows/main/MainWindowExport.h"

#include "db/cRecordSetExportTask.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/Grammatik.h"
#include "foundation/UIStuff.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Menuitemextensions.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winProgress.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowMail.h"
#include "ui/windows/main/MainWindowTools.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace {

const QString kExportButton = QStringLiteral("Exportieren");

// Title of the save dialogs, with the noun in the singular or plural to suit the count.
QString exportTitle(qint64 count)
{
  return Grammatik::Counted(count, QStringLiteral("Datensatz"), QStringLiteral("Datensätze")) +
         QStringLiteral(" exportieren");
}

}  // namespace

MainWindowExport::MainWindowExport(IF_MainWindowHost& host) : mHost(host) {}

cModelIDSelection MainWindowExport::ExportedRecords() const
{
  // A page without a list gives an empty selection, which callers treat like a list without rows.
  const cModelIDListbox* list = mHost.getRecordsListbox();
  return list ? list->ModelIdSelection(true, true) : cModelIDSelection();
}

void MainWindowExport::HandleExportRequest(const FileType* fileType)
{
  cModelIDListbox* list = mHost.getRecordsListbox();
  const qint64 count = ExportedRecords().Count();
  // The count comes from ExportedRecords, so it is zero for a missing list as well as for an empty
  // one.
  if (!list || count == 0) {
    UIStuff::gMessage(QStringLiteral("Es stehen keine Datensätze zum Exportieren zur Verfügung"), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  // What the title counts is what is written: the selection, or every row when none is chosen.
  const bool selectedOnly = list->SelCount() > 0;
  // Types are compared by address, so a caller has to pass the very object that the FileTypes
  // accessor returns. A null or any other type leaves all three flags false and leads to the menu.
  const bool excel = fileType && fileType == FileTypes::ApplicationVndMsExcel();
  const bool text = fileType && fileType == FileTypes::Text();
  const bool csv = fileType && fileType == FileTypes::csv();
  if (excel || text || csv) {
    const QString extension = excel ? QStringLiteral("xlsx") : text ? QStringLiteral("txt") : QStringLiteral("csv");
    const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
      exportTitle(count), kExportButton, fileType, QStringLiteral("Relavo-Export"), extension, mHost.HostWindow());
    // No file means the dialog was left without a choice, and nothing is written.
    if (!file)
      return;
    // The workbook is left to exportToExcel alone. A text or CSV file is shown in the file manager
    // only after saveToFile has reported success.
    if (excel)
      list->exportToExcel(file->absoluteFilePath(), selectedOnly);
    else if (list->saveToFile(file->absoluteFilePath(), selectedOnly))
      FolderItemExtensions::ShowInFinder(*file);
    return;
  }

  // The window in front when the menu opens takes the chosen format.
  IF_MainWindowHost& front = mHost.FrontmostHost();
  // The window can be destroyed while the menu is open, which would leave the reference "front"
  // dangling. The guarded pointer turns null in that case and is tested before the reference is
  // used again.
  const QPointer<QWidget> target(front.HostWindow());
  // Each caption below doubles as a command and must equal a word in the dispatcher's vocabulary.
  // "CSV-Datei", for example, is found as CsvExport and comes back to this method with the CSV
  // type; a reworded caption would no longer be recognised.
  MenuItem menu;
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Text-Datei"), {}, false, {}, true, {},
                                        NamedPictures::pic_text16());
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("CSV-Datei"), {}, false, {}, true, {},
                                        NamedPictures::pic_text16());
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Excel-Datei"), {}, false, {}, true, {},
                                        NamedPictures::pic_Excel16());
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("vCard-Datei"), {}, false, {}, true, {},
                                        NamedPictures::pic_vcard16());
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Kontakte"), {}, false, {}, true, {},
                                        NamedPictures::pic_AddressBook16());
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!chosen)
    return;
  const QString command = chosen->Text();
  if (target)
    front.HandleCommand(command, nullptr);
}

void MainWindowExport::HandlePrintRequest()
{
  if (cModelIDListbox* list = mHost.getRecordsListbox())
    MainWindowTools::PrintList(*list, mHost.HostWindow());
}

QString MainWindowExport::ContactHistoryExportSQL(const cModelIDSelection& records)
{
  cModelIDSelection ids = records;
  // The database function takes its three id arrays by position: persons, jobs, company units.
  // Their order must stay as it is.
  return QStringLiteral("Select * from f_contactpartner_getcontactsexportdata(") +
         ids.getIdList(QStringLiteral("personen")).getAsSQLFriendlyArrayString() + u',' +
         ids.getIdList(QStringLiteral("jobs")).getAsSQLFriendlyArrayString() + u',' +
         ids.getIdList(QStringLiteral("companyunits")).getAsSQLFriendlyArrayString() + u')';
}

void MainWindowExport::HandleKontaktHistorieExportRequest()
{
  // This reads the data list and not the list of the page shown, so it can differ from what
  // HandleExportRequest would write. With no row selected, all rows count.
  const cModelIDSelection records =
    mHost.DataListbox() ? mHost.DataListbox()->ModelIdSelection(true, true) : cModelIDSelection();
  if (records.IsEmpty()) {
    UIStuff::gMessage(QStringLiteral("Es sind keine Datensätze ausgewählt, deren Kontakte exportiert werden könnten."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
    exportTitle(records.Count()), kExportButton, FileTypes::ApplicationVndMsExcel(),
    QStringLiteral("Kontakthistorie-Export"), QStringLiteral("xlsx"), mHost.HostWindow());
  if (!file)
    return;
  // A real workbook, written on a connection and thread of its own, opened when it is done.
  cRecordSetExportTask::StartDetached(ContactHistoryExportSQL(records), file->absoluteFilePath(),
                                      RecordSetExport::Format::Xlsx, true);
}

void MainWindowExport::HandleVCardExportRequest()
{
  const std::shared_ptr<cContactPartnerSelection> recipients =
    mHost.Mail().getSelectedKontaktPartnerSelection(true, true);
  // Without recipients the command ends with no message, unlike the two exports above.
  if (!recipients || recipients->Count() == 0)
    return;
  // The cards are made here on the main thread; the window's abort button ends the making, and
  // the cards made so far are written.
  winProgress progress(mHost.HostWindow());
  progress.setAnswersBetweenUpdates(true);
  recipients->ExportTovCard(&progress, mHost.HostWindow());
}

void MainWindowExport::ConnectCommands()
{
  using Request = MainWindowCommands::Request;
  // Has to come before the type accessors are called by the actions connected below.
  FileTypes::Initialize();
  // The types are looked up when asked: the table of types may be made after the window.
  const auto connectExport = [this](Request request, const FileType* (*type)()) {
    // The actions hold this object's pointer, so it has to live as long as the dispatcher can run
    // them. They return true even if the user leaves the file dialog, so the toolbar hook follows
    // in that case too.
    mHost.Commands().Connect(request, [this, type](const QString&, const std::shared_ptr<cModel>&) {
      HandleExportRequest(type ? type() : nullptr);
      return true;
    });
  };
  connectExport(Request::ExcelExport, &FileTypes::ApplicationVndMsExcel);
  connectExport(Request::TextExport, &FileTypes::Text);
  connectExport(Request::CsvExport, &FileTypes::csv);
  // No type accessor here: the plain export command passes null and therefore opens the format
  // menu.
  connectExport(Request::Export, nullptr);
  mHost.Commands().Connect(Request::Print, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandlePrintRequest();
    return true;
  });
  mHost.Commands().Connect(Request::ContactHistoryExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleKontaktHistorieExportRequest();
    return true;
  });
  mHost.Commands().Connect(Request::VCardExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleVCardExportRequest();
    return true;
  });
  mHost.Commands().Connect(Request::AddressBookExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    // The recipients are the selected rows, or all rows when none is selected. Nothing is handed
    // over when there are none.
    if (const std::shared_ptr<cContactPartnerSelection> recipients =
          mHost.Mail().getSelectedKontaktPartnerSelection(true, true);
        recipients && recipients->Count() > 0)
      MainWindowTools::ExportToAddressBook(recipients);
    return true;
  });
}
