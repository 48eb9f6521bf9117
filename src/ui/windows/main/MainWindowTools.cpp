/*
 * Keeps one replaceable function per seam and runs it on request. Each setter swaps its function
 * into the slot that installed() holds for the seam's tag and type, and the matching request goes
 * through call(), which reads the same slot. Only the mail intake bypasses call(), because its
 * result has to reach the caller.
 */
#include "ui/windows/main/MainWindowTools.h"

#include <utility>

namespace MainWindowTools {

namespace {

// The seams, told apart by tag since two may share a signature.
enum Tag { kTemplate, kImport, kPrint, kMailMerge, kAddressBook, kIntake, kContacts };

// One installed function of each seam; a copy is called, so that it may replace itself.
template <Tag tag, class Function>
Function& installed()
{
  // One static exists per pair of tag and type. The template and address book functions share a
  // signature, so without the tag setAddressBookExporter would overwrite the template opener.
  static Function function;
  return function;
}

// True means that a function was installed and returned, not that its task succeeded; an exception
// from it passes through.
template <Tag tag, class Function, class... Args>
bool call(Args&&... args)
{
  const Function function = installed<tag, Function>();
  // Calling an empty std::function would throw std::bad_function_call.
  if (!function)
    return false;
  function(std::forward<Args>(args)...);
  return true;
}

}  // namespace

TemplateWindowOpener setTemplateWindowOpener(TemplateWindowOpener opener)
{
  // Handing the returned function back to the setter restores the former state; an empty one
  // uninstalls.
  return std::exchange(installed<kTemplate, TemplateWindowOpener>(), std::move(opener));
}
bool OpenTemplateWindow(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  return call<kTemplate, TemplateWindowOpener>(recipients);
}

ImportWindowOpener setImportWindowOpener(ImportWindowOpener opener)
{
  return std::exchange(installed<kImport, ImportWindowOpener>(), std::move(opener));
}
bool OpenImportWindow(ImportSource source) { return call<kImport, ImportWindowOpener>(source); }

ListPrinter setListPrinter(ListPrinter printer)
{
  return std::exchange(installed<kPrint, ListPrinter>(), std::move(printer));
}
bool PrintList(cModelIDListbox& list, QWidget* parent) { return call<kPrint, ListPrinter>(list, parent); }

MailMergeStarter setMailMergeStarter(MailMergeStarter starter)
{
  return std::exchange(installed<kMailMerge, MailMergeStarter>(), std::move(starter));
}
bool StartMailMerge(const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath)
{
  return call<kMailMerge, MailMergeStarter>(recipients, templatePath);
}

AddressBookExporter setAddressBookExporter(AddressBookExporter exporter)
{
  return std::exchange(installed<kAddressBook, AddressBookExporter>(), std::move(exporter));
}
bool ExportToAddressBook(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  return call<kAddressBook, AddressBookExporter>(recipients);
}

MailIntake setMailIntake(MailIntake intake)
{
  return std::exchange(installed<kIntake, MailIntake>(), std::move(intake));
}
// Tells a missing intake from a cancelled one, which TakeInMail both answers with nullopt.
bool HasMailIntake() { return bool(installed<kIntake, MailIntake>()); }
std::optional<ExternalMail> TakeInMail(QWidget* parent)
{
  const MailIntake intake = installed<kIntake, MailIntake>();
  return intake ? intake(parent) : std::nullopt;
}

ContactBatchOpener setContactBatchOpener(ContactBatchOpener opener)
{
  return std::exchange(installed<kContacts, ContactBatchOpener>(), std::move(opener));
}
bool OpenContactBatch(const std::shared_ptr<cContactSelection>& contacts)
{
  return call<kContacts, ContactBatchOpener>(contacts);
}

}  // namespace MainWindowTools
