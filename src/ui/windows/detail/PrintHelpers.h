#pragma once

#include "platform/gui/PrinterSetup.h"

#include <QString>

class QWidget;

// The page setup dialog and the page setup kept in the preferences, so that printing and the
// dialog start from the setup chosen last.
namespace PrintHelpers {

// The preference that holds the page setup.
inline const QString kPrinterSetupKey = QStringLiteral("PrinterSetup");

// The kept setup; the printing system's defaults when none is kept or it cannot be read.
PrinterSetup CurrentPrinterSetup();
// Shows the page setup dialog for the kept setup, modal to the whole program, and keeps what the
// user confirms; a cancelled dialog keeps nothing. The window it was asked from may close
// meanwhile.
void DoPageSetupDialog(QWidget* parent = nullptr);
// The setup text as it is kept: line endings removed and tabs replaced by four spaces, so that
// it stays one value on one line of the preferences file.
QString StorableSetupText(const QString& setupText);

}  // namespace PrintHelpers
