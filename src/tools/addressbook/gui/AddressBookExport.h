#pragma once

class QWidget;
class cContactPartnerSelection;

// The export of a recipient set into the address book as the main window starts it ("Kontakte"):
// the group dialog, a progress window while it runs, one message at the end.
namespace AddressBookExport {

void Run(const cContactPartnerSelection& recipients, QWidget* parent);

}  // namespace AddressBookExport
