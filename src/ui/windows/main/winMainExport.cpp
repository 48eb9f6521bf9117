// The main window's export and print requests: the list of the page shown to a workbook, a text
// or a CSV file ("Export", the lists' export menu), printed ("Drucken"), the CRM list's contact
// history as a workbook and its recipients as vCards.
#include "ui/windows/main/winMain.h"

#include "db/cRecordSetExportTask.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/UIStuff.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/vcard/cvCardSelection.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Menuitemextensions.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winProgress.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowTools.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>

namespace {

// The accept button's caption in both save dialogs that write a workbook and in the vCard one, so
// the three read alike.
const QString kExportButton = QStringLiteral("Exportieren");

// The count goes in front of a fixed text: 12 gives "12 Datensätze exportieren".
QString exportTitle(qint64 count) { return QString::number(count) + QStringLiteral(" Datensätze exportieren"); }

}  // namespace

// A page without a list gives an empty selection, so a caller can count the result without testing
// for a list first.
cModelIDSelection winMain::ExportedRecords() const
{
  const cModelIDListbox* list = getRecordsListbox();
  return list ? list->ModelIdSelection(true, true) : cModelIDSelection();
}

// Takes one of two ways. A workbook, text or CSV type is written at once from the list shown; null
// or any other type opens the menu, and the item picked there goes back through HandleCommand as a
// request of its own.
void winMain::HandleExportRequest(const FileType* fileType)
{
  cModelIDListbox* list = getRecordsListbox();
  const qint64 count = ExportedRecords().Count();
  // Past this test the list is known to exist and the count is at least 1; the code below uses
  // both unchecked.
  if (!list || count == 0) {
    UIStuff::gMessage(QStringLiteral("Es stehen keine Datensätze zum Exportieren zur Verfügung"), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  // What the title counts is what is written: the selection, or every row when none is chosen.
  const bool selectedOnly = list->SelCount() > 0;
  // Types are matched by pointer, not by content. The null test comes first because a lookup that
  // returned null would otherwise equal a null request, and the menu would never open.
  const bool excel = fileType && fileType == FileTypes::ApplicationVndMsExcel();
  const bool text = fileType && fileType == FileTypes::Text();
  const bool csv = fileType && fileType == FileTypes::csv();
  if (excel || text || csv) {
    // The last branch can stand for CSV without a test, as the enclosing condition lets in just
    // these three types.
    const QString extension = excel ? QStringLiteral("xlsx") : text ? QStringLiteral("txt") : QStringLiteral("csv");
    const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
      exportTitle(count), kExportButton, fileType, QStringLiteral("Relavo-Export"), extension, this);
    if (!file)
      return;
    // The text and CSV branch shows the file in its folder once saveToFile reports success; the
    // workbook branch leaves everything after the call to the list.
    if (excel)
      list->exportToExcel(file->absoluteFilePath(), selectedOnly);
    else if (list->saveToFile(file->absoluteFilePath(), selectedOnly))
      FolderItemExtensions::ShowInFinder(*file);
    return;
  }

  // The choice is carried out by the frontmost main window, with this one standing in when there
  // is none.
  winMain* front = Frontmost();
  if (!front)
    front = this;
  MenuItem menu;
  // Each item's text is also the command handed to the dispatcher, so a caption can't be reworded
  // here alone.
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
  QPointer<winMain> target(front);
  if (target)
    target->HandleCommand(command, nullptr);
}

// Hands over the list itself rather than a record selection; on a page without a list the request
// does nothing.
void winMain::HandlePrintRequest()
{
  if (cModelIDListbox* list = getRecordsListbox())
    MainWindowTools::PrintList(*list, this);
}

// The ids go in as three arrays matched by position: persons, then jobs, then company units.
// Swapping two would still build a valid-looking call but pass ids of the wrong kind.
QString winMain::ContactHistoryExportSQL(const cModelIDSelection& records)
{
  // The copy gives getIdList a non-const object to work on, since the parameter is const.
  cModelIDSelection ids = records;
  return QStringLiteral("Select * from f_contactpartner_getcontactsexportdata(") +
         ids.getIdList(QStringLiteral("personen")).getAsSQLFriendlyArrayString() + u',' +
         ids.getIdList(QStringLiteral("jobs")).getAsSQLFriendlyArrayString() + u',' +
         ids.getIdList(QStringLiteral("companyunits")).getAsSQLFriendlyArrayString() + u')';
}

// Works on the CRM list whichever page is shown, unlike the general export, which follows the
// page.
void winMain::HandleKontaktHistorieExportRequest()
{
  // Read before the save dialog opens, so the count in its title and the ids in the query come
  // from the same selection. A missing list counts as an empty one and ends in the message below.
  const cModelIDSelection records = LBData ? LBData->ModelIdSelection(true, true) : cModelIDSelection();
  if (records.IsEmpty()) {
    UIStuff::gMessage(QStringLiteral("Es sind keine Datensätze ausgewählt, deren Kontakte exportiert werden könnten."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
    exportTitle(records.Count()), kExportButton, FileTypes::ApplicationVndMsExcel(),
    QStringLiteral("Kontakthistorie-Export"), QStringLiteral("xlsx"), this);
  if (!file)
    return;
  // A real workbook, written on a connection and thread of its own, opened when it is done.
  cRecordSetExportTask::StartDetached(ContactHistoryExportSQL(records), file->absoluteFilePath(),
                                      RecordSetExport::Format::Xlsx, true);
}

// With no recipients, or a cancelled dialog, it ends without a message.
void winMain::HandleVCardExportRequest()
{
  const std::shared_ptr<cContactPartnerSelection> recipients = getSelectedKontaktPartnerSelection(true, true);
  if (!recipients || recipients->Count() == 0)
    return;
  const std::optional<QFileInfo> file =
    FolderItemExtensions::getUserCreatedFolderItem(exportTitle(recipients->Count()), kExportButton, FileTypes::vCard(),
                                                   QStringLiteral("Relavo-Export"), QStringLiteral("vcf"), this);
  if (!file)
    return;
  // The cards are made here on the main thread; the window's abort button ends the making, and
  // the cards made so far are written.
  winProgress progress(this);
  progress.setAnswersBetweenUpdates(true);
  const cvCardSelection cards = cvCardSelection::NewInstance(*recipients, &progress);
  QString error;
  // A failed write shows the text left in error and stops here, so neither the success message nor
  // the folder view follows it.
  if (!cards.WriteToFile(file->absoluteFilePath(), &error)) {
    UIStuff::gMessage(error, QString(), QStringLiteral("Ok"));
    return;
  }
  UIStuff::gMessage(cards.ExportMessage(file->fileName()), QString(), QStringLiteral("Ok"));
  FolderItemExtensions::ShowInFinder(*file);
}

// Binds the export and print requests to this window's methods. The handlers ignore the command
// text and record they are given, and return true even when the user cancels or there is nothing
// to export.
void winMain::addExportHandlers()
{
  using Request = MainWindowCommands::Request;
  FileTypes::Initialize();
  // The types are looked up when asked: the table of types may be made after the window.
  const auto connectExport = [this](Request request, const FileType* (*type)()) {
    Commands().Connect(request, [this, type](const QString&, const std::shared_ptr<cModel>&) {
      HandleExportRequest(type ? type() : nullptr);
      return true;
    });
  };
  connectExport(Request::ExcelExport, &FileTypes::ApplicationVndMsExcel);
  connectExport(Request::TextExport, &FileTypes::Text);
  connectExport(Request::CsvExport, &FileTypes::csv);
  // No lookup function means no file type: HandleExportRequest gets null, all three type flags are
  // false and the menu opens. Picking "CSV-Datei" there then sends that text to the dispatcher.
  connectExport(Request::Export, nullptr);
  Commands().Connect(Request::Print, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandlePrintRequest();
    return true;
  });
  Commands().Connect(Request::ContactHistoryExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleKontaktHistorieExportRequest();
    return true;
  });
  Commands().Connect(Request::VCardExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleVCardExportRequest();
    return true;
  });
  Commands().Connect(Request::AddressBookExport, [this](const QString&, const std::shared_ptr<cModel>&) {
    // The recipients are tested for null before they are counted; an empty selection skips the
    // export but still returns true.
    if (const std::shared_ptr<cContactPartnerSelection> recipients = getSelectedKontaktPartnerSelection(true, true);
        recipients && recipients->Count() > 0)
      MainWindowTools::ExportToAddressBook(recipients);
    return true;
  });
}
