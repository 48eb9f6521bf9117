#pragma once

// The print dialogs of a list answered without a person: the page setup as it comes, the printer
// a PDF file; and that file's text as pdftotext reads it.
#include "platform/gui/Printing.h"
#include "ui/controls/ListboxPrinter.h"

#include <QPagedPaintDevice>
#include <QProcess>
#include <QStringList>

class PdfPrintDialogs : public ListboxPrinter::Dialogs
{
public:
  explicit PdfPrintDialogs(QString pdf) : mPdf(std::move(pdf)) {}
  std::optional<PrintTarget> PageSetup(const PrintTarget& start) override
  {
    ++pageSetups;
    return start;
  }
  std::unique_ptr<QPagedPaintDevice> Printer(const PrintTarget& setup) override
  {
    return Printing::Get().CreatePrinter(setup, mPdf);
  }
  int pageSetups = 0;

private:
  QString mPdf;
};

// The lines of the PDF's text, laid out as on the page; empty when pdftotext cannot read it.
inline QStringList pdfTextLines(const QString& pdf)
{
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
    return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
