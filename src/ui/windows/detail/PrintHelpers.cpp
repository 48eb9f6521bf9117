#include "PrintHelpers.h"

#include "platform/gui/ModalDialog.h"
#include "platform/gui/Printing.h"
#include "settings/Preferences.h"

#include <QDialog>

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
  IF_Printing& printing = Printing::Get();
  PrinterSetup chosen = CurrentPrinterSetup();
  // Modal to the application, as a window of its own: the setup is the program's, not the
  // window's, and Qt's page setup dialog does not survive its window deleting it while it runs.
  PrintTarget target;
  const int result = ModalDialog::run(printing.CreatePageSetupDialog(chosen.Target(), nullptr), nullptr,
                                      [&](QDialog& dialog) { target = printing.ChosenTarget(&dialog); });
  if (result != QDialog::Accepted)
    return;
  chosen.SetTarget(target);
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
