#include "PrintHelpers.h"

#include "platform/gui/ModalDialog.h"
#include "settings/Preferences.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace PrintHelpers {

PrinterSetup CurrentPrinterSetup()
{
  PrinterSetup setup;
  const QString kept = Preferences::Prefs().Value(kPrinterSetupKey);
  if (!kept.isEmpty())
    setup.SetSetupString(kept);
  return setup;
}

void DoPageSetupDialog(QWidget*)
{
  QPrinter printer;
  CurrentPrinterSetup().ApplyTo(printer);
  // Modal to the application, as a window of its own: the setup is the program's, not the
  // window's, and Qt's page setup dialog does not survive its window deleting it while it runs.
  if (ModalDialog::run(new QPageSetupDialog(&printer), nullptr) != QDialog::Accepted)
    return;
  PrinterSetup chosen;
  chosen.TakeFrom(printer);
  Preferences::Prefs().Set(kPrinterSetupKey, StorableSetupText(chosen.SetupString()));
}

QString StorableSetupText(const QString& setupText)
{
  QString text = setupText;
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  text.replace(QLatin1Char('\t'), QStringLiteral("    "));
  return text;
}

}  // namespace PrintHelpers
