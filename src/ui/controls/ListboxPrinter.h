#pragma once

#include "platform/gui/IF_Printing.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class PrintSurface;
class QPagedPaintDevice;
class QWidget;
class cListbox;

// Prints the rows of a list as a table: the headings at the top of every page with a rule under
// them, then the rows with each cell wrapped in its column, every other row on a light fill, and
// light column lines down to the foot of the page. Only the shown columns are printed; pages
// break between rows, and a row that would not fit on the page any more begins the next one.
class ListboxPrinter
{
public:
  // The two dialogs of a print job; the program's own show the printing plugin's dialogs.
  class Dialogs
  {
  public:
    virtual ~Dialogs() = default;
    // The confirmed page setup, none when cancelled.
    virtual std::optional<PrintTarget> PageSetup(const PrintTarget& start) = 0;
    // The printer confirmed for the setup, none when cancelled.
    virtual std::unique_ptr<QPagedPaintDevice> Printer(const PrintTarget& setup) = 0;
  };

  ListboxPrinter();
  virtual ~ListboxPrinter();

  // The main window's print command: the list on a new page setup of its own, fitted to the
  // page width. Cancelling a dialog ends it quietly.
  static void PrintList(cListbox& list, QWidget* parent = nullptr);
  // Dialogs that the jobs of every printer made from now on show (the program's own for none).
  static void SetDialogs(std::shared_ptr<Dialogs> dialogs);

  void constructor();
  // The whole job: page setup, print dialog, then the pages. fit scales the printed columns to
  // the printable width of the page.
  void print(cListbox& list, bool fit, QWidget* parent = nullptr);
  // The pages on the surface, without dialogs.
  void printOn(cListbox& list, bool fit, PrintSurface& surface);

  virtual void printCell(int row, int column, PrintSurface& surface, int x, int y, int width, int& height);
  // The y of the heading rule; fills the column positions.
  virtual int printHeaders(int firstColumn, PrintSurface& surface, std::vector<qint64>& columnPositions);
  // The page header above the headings; its height. None is drawn.
  virtual int DrawHeader(PrintSurface& surface);

  double ScaleFactor() const { return mScaleFactor; }

  QColor lineColor;
  QColor TextColor;
  QColor backColor;

private:
  int visibleColumns() const;
  int printedWidth(int column) const;
  void setFont(PrintSurface& surface, bool bold) const;
  int textHeight(PrintSurface& surface, const QString& text, int width) const;
  QString cellText(int row, int column) const;
  void drawColumnLines(PrintSurface& surface, const std::vector<qint64>& columnPositions) const;

  QPointer<cListbox> source;
  qint64 headerHeight = 0;
  double mScaleFactor = 0;
};
