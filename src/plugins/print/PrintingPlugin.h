/*
 * Declares the printing service, whose dialogs each own the printer they edit.
 */
#pragma once

#include "platform/gui/IF_Printing.h"

#include <QObject>

// Printing and the page setup dialog, made with Qt Print Support.
class PrintingPlugin : public QObject, public IF_Printing
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID IF_Printing_iid)
  Q_INTERFACES(IF_Printing)

public:
  PrintTarget DefaultTarget() override;
  QDialog* CreatePageSetupDialog(const PrintTarget& target, QWidget* parent) override;
  // Call before the dialog is deleted.
  PrintTarget ChosenTarget(QDialog* pageSetupDialog) override;
  QDialog* CreatePrintDialog(const PrintTarget& target, QWidget* parent) override;
  // Null unless given a QPrintDialog.
  std::unique_ptr<QPagedPaintDevice> ChosenPrinter(QDialog* printDialog) override;
  // An empty pdfFile leaves the output format at QPrinter's default.
  std::unique_ptr<QPagedPaintDevice> CreatePrinter(const PrintTarget& target, const QString& pdfFile) override;
};
