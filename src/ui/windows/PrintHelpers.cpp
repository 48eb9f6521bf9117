#include "PrintHelpers.h"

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

void DoPageSetupDialog(QWidget* parent)
{
  QPrinter printer;
  CurrentPrinterSetup().ApplyTo(printer);
  QPageSetupDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted)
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
