#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <memory>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// Printing and the page setup dialog. Qt Print Support lives in the plugin "print"
// (platform/gui/Printing gets it); this is all the program sees of it.

// Where pages go and how they are laid out.
struct PrintTarget
{
  QPageLayout layout;
  // The printer's name; empty for the printing system's default.
  QString printerName;
};

// The plugin's root object.
class IF_Printing
{
public:
  virtual ~IF_Printing() = default;
  // The printing system's default printer with its page layout.
  virtual PrintTarget DefaultTarget() = 0;
  // A page setup dialog made with new for the target (the dialog holds the printer it edits), for
  // ModalDialog::run; ChosenTarget reads it after an accepted run.
  virtual QDialog* CreatePageSetupDialog(const PrintTarget& target, QWidget* parent) = 0;
  virtual PrintTarget ChosenTarget(QDialog* pageSetupDialog) = 0;
  // A print dialog made with new for the target, for ModalDialog::run; ChosenPrinter makes the
  // printer it was confirmed for (printer, pages, copies; a file when the user printed to one).
  virtual QDialog* CreatePrintDialog(const PrintTarget& target, QWidget* parent) = 0;
  virtual std::unique_ptr<QPagedPaintDevice> ChosenPrinter(QDialog* printDialog) = 0;
  // A printer in high resolution to paint the pages on (QPainter, newPage() between them). With a
  // file name it writes that PDF instead of printing, keeping the target's layout.
  virtual std::unique_ptr<QPagedPaintDevice> CreatePrinter(const PrintTarget& target, const QString& pdfFile) = 0;
};

#define IF_Printing_iid "de.relavo.IF_Printing/1"
Q_DECLARE_INTERFACE(IF_Printing, IF_Printing_iid)
