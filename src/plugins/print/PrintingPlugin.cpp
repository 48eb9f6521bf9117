/*
 * Carries print settings between PrintTarget values and QPrinter objects. A dialog edits a printer
 * that lives as long as the dialog does; once the user has accepted, the Chosen methods read that
 * printer back, as a plain target or as a new printer. They must be called while the dialog still
 * exists.
 */
#include "PrintingPlugin.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Gives a printer the target. A PDF printer keeps its output file; only a real printer is
// chosen by name.
void apply(const PrintTarget& target, QPrinter& printer)
{
  if (!target.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
    printer.setPrinterName(target.printerName);
  printer.setPageLayout(target.layout);
}

PrintTarget targetOf(const QPrinter& printer)
{
  // The name is left empty for a PDF printer, and apply() reads an empty name as "keep the
  // printer's own".
  return {printer.pageLayout(), printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString()};
}

// The printer a page setup dialog edits, deleted with the dialog (after it: children go last).
class DialogPrinter : public QObject
{
public:
  QPrinter printer;
};

}  // namespace

PrintTarget PrintingPlugin::DefaultTarget()
{
  const QPrinter printer;
  return targetOf(printer);
}

QDialog* PrintingPlugin::CreatePageSetupDialog(const PrintTarget& target, QWidget* parent)
{
  // The dialog needs the printer in its constructor, so the holder is made first and gets its
  // parent only afterwards.
  auto* holder = new DialogPrinter;
  apply(target, holder->printer);
  auto* dialog = new QPageSetupDialog(&holder->printer, parent);
  holder->setParent(dialog);
  return dialog;
}

PrintTarget PrintingPlugin::ChosenTarget(QDialog* pageSetupDialog)
{
  auto* dialog = qobject_cast<QPageSetupDialog*>(pageSetupDialog);
  // Null or a dialog of another class falls back to the default target.
  return dialog ? targetOf(*dialog->printer()) : DefaultTarget();
}

std::unique_ptr<QPagedPaintDevice> PrintingPlugin::CreatePrinter(const PrintTarget& target, const QString& pdfFile)
{
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!pdfFile.isEmpty()) {
    // The format must be set before apply(), which then sees a PDF printer and leaves out the
    // target's printer name.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfFile);
  }
  apply(target, *printer);
  return printer;
}

QDialog* PrintingPlugin::CreatePrintDialog(const PrintTarget& target, QWidget* parent)
{
  auto* holder = new DialogPrinter;
  apply(target, holder->printer);
  auto* dialog = new QPrintDialog(&holder->printer, parent);
  holder->setParent(dialog);
  return dialog;
}

std::unique_ptr<QPagedPaintDevice> PrintingPlugin::ChosenPrinter(QDialog* printDialog)
{
  auto* dialog = qobject_cast<QPrintDialog*>(printDialog);
  if (!dialog)
    return nullptr;
  const QPrinter& chosen = *dialog->printer();
  // The caller gets a printer of its own, since the dialog's is deleted with the dialog; each
  // setting to be kept has to be copied here by hand.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(chosen.outputFormat());
  if (chosen.outputFormat() == QPrinter::PdfFormat)
    printer->setOutputFileName(chosen.outputFileName());
  else
    printer->setPrinterName(chosen.printerName());
  printer->setPageLayout(chosen.pageLayout());
  printer->setCopyCount(chosen.copyCount());
  printer->setColorMode(chosen.colorMode());
  printer->setDuplex(chosen.duplex());
  printer->setPrintRange(chosen.printRange());
  // The page numbers matter when the range copied above is a page range.
  printer->setFromTo(chosen.fromPage(), chosen.toPage());
  return printer;
}
