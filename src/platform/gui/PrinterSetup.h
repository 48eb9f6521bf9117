#pragma once

#include <QPageLayout>
#include <QString>

class QPrinter;

// A page setup: the printer, the paper, its orientation and margins. Its setup text is one line
// of compact JSON (tabs and line breaks inside names are escaped), so it fits into one value of
// the preferences; a text that cannot be read leaves the setup as it was.
class PrinterSetup
{
public:
  // The printing system's defaults.
  PrinterSetup();

  QString SetupString() const;
  // False, with nothing changed, when the text holds no readable setup.
  bool SetSetupString(const QString& text);

  const QPageLayout& PageLayout() const { return mLayout; }
  void SetPageLayout(const QPageLayout& layout) { mLayout = layout; }
  const QString& PrinterName() const { return mPrinterName; }
  void SetPrinterName(const QString& name) { mPrinterName = name; }

  // Gives a printer this setup, or takes the setup from one (after a page setup dialog).
  void ApplyTo(QPrinter& printer) const;
  void TakeFrom(const QPrinter& printer);

private:
  QPageLayout mLayout;
  QString mPrinterName;
};
