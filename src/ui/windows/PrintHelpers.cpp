#include "PrintHelpers.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace PrintHelpers {

namespace {
// The page setup's place in the preferences. Until the preferences store is part of the program,
// the setup is kept for the run only.
QString& keptSetupOfThisRun()
{
  static QString text;
  return text;
}
QString readKeptSetup() { return keptSetupOfThisRun(); }
void keepSetup(const QString& text) { keptSetupOfThisRun() = text; }
}  // namespace

PrinterSetup CurrentPrinterSetup()
{
  PrinterSetup setup;
  const QString kept = readKeptSetup();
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
  keepSetup(StorableSetupText(chosen.SetupString()));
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
