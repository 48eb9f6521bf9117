#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class cContactPartnerSelection;
class cContactSelection;
class cModelIDListbox;

// The windows and tasks that the main window's requests start but that live above the windows
// (the template window, the import window, printing, serial letters, the address book, the mail
// program's intake). Each owner installs its opener at start-up; tests install stand-ins (a
// setter answers the function it replaced). An opener that is not installed leaves its request
// without effect, and the call answers false.
namespace MainWindowTools {

// A new e-mail template window for the recipients (none: an empty mailing).
using TemplateWindowOpener = std::function<void(const std::shared_ptr<cContactPartnerSelection>& recipients)>;
TemplateWindowOpener setTemplateWindowOpener(TemplateWindowOpener opener);
bool OpenTemplateWindow(const std::shared_ptr<cContactPartnerSelection>& recipients);

// A new import window, for a workbook or filled from the address book.
enum class ImportSource { ExcelFile, AddressBook };
using ImportWindowOpener = std::function<void(ImportSource source)>;
ImportWindowOpener setImportWindowOpener(ImportWindowOpener opener);
bool OpenImportWindow(ImportSource source);

// Prints the list as it shows, after the print dialog.
using ListPrinter = std::function<void(cModelIDListbox& list, QWidget* parent)>;
ListPrinter setListPrinter(ListPrinter printer);
bool PrintList(cModelIDListbox& list, QWidget* parent);

// Starts the serial letters of the recipients from the Word template; the task runs on its own.
using MailMergeStarter =
  std::function<void(const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath)>;
MailMergeStarter setMailMergeStarter(MailMergeStarter starter);
bool StartMailMerge(const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath);

// Exports the recipients into the address book (with its group dialog).
using AddressBookExporter = std::function<void(const std::shared_ptr<cContactPartnerSelection>& recipients)>;
AddressBookExporter setAddressBookExporter(AddressBookExporter exporter);
bool ExportToAddressBook(const std::shared_ptr<cContactPartnerSelection>& recipients);

// A mail taken from the user's mail program: the header texts as written (a display name may
// stand before the address in angle brackets), the plain-text body, the date and the raw message
// (empty when the program gives none).
struct ExternalMail
{
  QString from;
  QString to;
  QString subject;
  QString plainText;
  QDateTime date;
  QByteArray source;
};
// Asks for the mail to take in (the user picks an .eml); none when there is none or the user
// cancelled, after telling the user why where there is something to tell.
using MailIntake = std::function<std::optional<ExternalMail>(QWidget* parent)>;
MailIntake setMailIntake(MailIntake intake);
bool HasMailIntake();
std::optional<ExternalMail> TakeInMail(QWidget* parent);

// Opens the contact window on a batch of new, unsaved contacts.
using ContactBatchOpener = std::function<void(const std::shared_ptr<cContactSelection>& contacts)>;
ContactBatchOpener setContactBatchOpener(ContactBatchOpener opener);
bool OpenContactBatch(const std::shared_ptr<cContactSelection>& contacts);

}  // namespace MainWindowTools
