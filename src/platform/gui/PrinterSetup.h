#pragma once

#include "platform/gui/IF_Printing.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;

// A page setup: the printer, the paper, its orientation and margins. Its setup text is one line
// of compact JSON (tabs and line breaks inside names are escaped), so it fits into one value of
// the preferences; a text that cannot be read leaves the setup as it was.
class PrinterSetup
{
public:
  // The printing system's defaults (raises PluginLoader::PluginMissingException without the
  // printing plugin).
  PrinterSetup();

  QString SetupString() const;
  // False, with nothing changed, when the text holds no readable setup.
  bool SetSetupString(const QString& text);

  const QPageLayout& PageLayout() const { return mLayout; }
  void SetPageLayout(const QPageLayout& layout) { mLayout = layout; }
  const QString& PrinterName() const { return mPrinterName; }
  void SetPrinterName(const QString& name) { mPrinterName = name; }

  PrintTarget Target() const { return {mLayout, mPrinterName}; }
  void SetTarget(const PrintTarget& target);
  // A printer with this setup; with a file name it writes that PDF instead (see IF_Printing).
  std::unique_ptr<QPagedPaintDevice> CreatePrinter(const QString& pdfFile = QString()) const;

private:
  QPageLayout mLayout;
  QString mPrinterName;
};
