/*
 * Starts the export with the group dialog wrapped in a callback, so ExportToAddressbook decides
 * when to ask, and with a progress window that lives until that call returns.
 */
#include "tools/addressbook/gui/AddressBookExport.h"

#include "model/contactpartners/cContactPartnerSelection.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
#include "ui/windows/detail/winProgress.h"

#include <memory>

namespace AddressBookExport {

void Run(const cContactPartnerSelection& recipients, QWidget* parent)
{
  const auto progress = std::make_unique<winProgress>();
  recipients.ExportToAddressbook([parent] { return winAddressBookGroupSelect::Choose(parent); }, progress.get());
}

}  // namespace AddressBookExport
