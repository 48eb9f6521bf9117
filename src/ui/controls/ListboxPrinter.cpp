/*
 * Draws a list on a PrintSurface, with column widths and font size scaled by one factor. print
 * asks for the page setup and the printer and hands over to printOn, which measures each row,
 * changes the page if needed and then draws the cells. printHeaders runs once per page and sets
 * the column positions that cells and column lines use. The list, the factor and the header height
 * are kept as members between these calls, so printOn sets the first two before anything is
 * measured.
 */
#include "ui/controls/ListboxPrinter.h"

#include "platform/ListRows.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/Printing.h"
#include "ui/controls/PrintSurface.h"
#include "ui/controls/cListbox.h"

#include <QDialog>
#include <QFontInfo>
#include <QPagedPaintDevice>

#include <cmath>

namespace {

constexpr int kCellInset = 3;
constexpr int kFirstRowGap = 3;
constexpr int kRowGap = 2;

// Runs the printing plugin's dialogs modally. The choice is copied out in the callback, which is
// handed the dialog, and it counts only when the answer is Accepted.
class PluginDialogs : public ListboxPrinter::Dialogs
{
public:
  explicit PluginDialogs(QWidget* parent) : mParent(parent) {}

  std::optional<PrintTarget> PageSetup(const PrintTarget& start) override
  {
    IF_Printing& printing = Printing::Get();
    PrintTarget chosen;
    const int answer = ModalDialog::run(printing.CreatePageSetupDialog(start, mParent), mParent,
                                        [&](QDialog& dialog) { chosen = printing.ChosenTarget(&dialog); });
    if (answer != QDialog::Accepted)
      return std::nullopt;
    return chosen;
  }

  std::unique_ptr<QPagedPaintDevice> Printer(const PrintTarget& setup) override
  {
    IF_Printing& printing = Printing::Get();
    std::unique_ptr<QPagedPaintDevice> printer;
    const int answer = ModalDialog::run(printing.CreatePrintDialog(setup, mParent), mParent,
                                        [&](QDialog& dialog) { printer = printing.ChosenPrinter(&dialog); });
    if (answer != QDialog::Accepted)
      return nullptr;
    return printer;
  }

private:
  QWidget* mParent;
};

// An empty pointer means that none were installed; print then makes PluginDialogs for its parent
// window.
std::shared_ptr<ListboxPrinter::Dialogs>& installedDialogs()
{
  static std::shared_ptr<ListboxPrinter::Dialogs> dialogs;
  return dialogs;
}

}  // namespace

ListboxPrinter::ListboxPrinter() = default;
ListboxPrinter::~ListboxPrinter() = default;

void ListboxPrinter::PrintList(cListbox& list, QWidget* parent)
{
  ListboxPrinter printer;
  printer.constructor();
  printer.print(list, true, parent);
}

void ListboxPrinter::SetDialogs(std::shared_ptr<Dialogs> dialogs) { installedDialogs() = std::move(dialogs); }

// Has to run before printing: the C++ constructor leaves the three colours invalid. Callers may
// set other colours afterwards.
void ListboxPrinter::constructor()
{
  lineColor = QColor(221, 221, 221);
  TextColor = QColor(0, 0, 0);
  backColor = QColor(245, 245, 245);
}

void ListboxPrinter::print(cListbox& list, bool fit, QWidget* parent)
{
  source = &list;
  // Holding a shared pointer keeps these dialogs alive to the end of the job, even if SetDialogs
  // installs others meanwhile.
  const std::shared_ptr<Dialogs> dialogs =
    installedDialogs() ? installedDialogs() : std::make_shared<PluginDialogs>(parent);
  // Every job starts from a new page setup; the kept one is the page setup command's.
  const std::optional<PrintTarget> setup = dialogs->PageSetup(Printing::Get().DefaultTarget());
  if (!setup)
    return;
  const std::unique_ptr<QPagedPaintDevice> printer = dialogs->Printer(*setup);
  // The list is checked again because the dialogs run an event loop in which it can be destroyed;
  // the QPointer is null then.
  if (!printer || !source)
    return;
  PainterPrintSurface surface(*printer);
  printOn(*source, fit, surface);
}

void ListboxPrinter::printOn(cListbox& list, bool fit, PrintSurface& surface)
{
  source = &list;
  std::vector<qint64> columnPositions;
  // Reset for each run, so that a printer used before with fit does not keep its old factor.
  mScaleFactor = 1;
  if (fit) {
    // Shown widths of 100 and 300 on a surface 800 wide give the factor 2; the columns print 200
    // and 600 wide.
    qint64 total = 0;
    for (int column = 0; column < visibleColumns(); ++column)
      total += list.WidthActual(column);
    // Columns without width have nothing to fit: they print at their own size.
    if (total > 0)
      mScaleFactor = double(surface.Width()) / double(total);
  }

  int y = printHeaders(0, surface, columnPositions) + kFirstRowGap;
  bool firstOnPage = true;
  for (int row = 0; row < list.ListCount(); ++row) {
    const int columns = visibleColumns();
    // The whole row is measured before it is drawn, so that a wrapped row never runs past the
    // foot of the page: it begins the next page instead (unless it is the page's first).
    int rowHeight = 0;
    for (int column = 0; column < columns; ++column) {
      // The font is set before measuring, since bold text may be wider and wrap into more lines.
      setFont(surface, list.CellBold(row, column));
      rowHeight = qMax(rowHeight, textHeight(surface, cellText(row, column), printedWidth(column)));
    }
    // On a page 1000 high with y at 950, a row of 50 still fits exactly and one of 60 moves on.
    // The very first row stays even when it is too high, as a new page would give it no more room.
    if (!firstOnPage && y + rowHeight > surface.Height()) {
      // The lines of the finished page must be drawn before NextPage, and before printHeaders
      // refills the positions.
      drawColumnLines(surface, columnPositions);
      surface.NextPage();
      y = printHeaders(0, surface, columnPositions) + kFirstRowGap;
    }
    rowHeight = 0;
    for (int column = 0; column < columns; ++column) {
      int height = 0;
      const int x = size_t(column) < columnPositions.size() ? int(columnPositions[size_t(column)]) : 0;
      printCell(row, column, surface, x, y, printedWidth(column), height);
      rowHeight = qMax(rowHeight, height);
    }
    // The advance comes from the heights that printCell reports, while the page break uses the
    // measurement above; an override of printCell has to set height and should not exceed that
    // measurement.
    y += rowHeight + kRowGap;
    firstOnPage = false;
  }
  // The loop draws the lines only when it leaves a page, so the last page gets them here.
  drawColumnLines(surface, columnPositions);
}

int ListboxPrinter::printHeaders(int firstColumn, PrintSurface& surface, std::vector<qint64>& columnPositions)
{
  if (!source || !source->HasHeading())
    return 0;
  columnPositions.clear();
  // The font comes first because the heading measurements below depend on it.
  surface.SetFont(source->font().family(), int(std::floor(QFontInfo(source->font()).pixelSize() * mScaleFactor)), false,
                  false, false);
  const int top = DrawHeader(surface);
  headerHeight = top;
  int x = 0;
  int band = 0;
  for (int column = firstColumn; column < visibleColumns(); ++column) {
    const int width = printedWidth(column);
    const QString heading = source->Heading(column);
    // The tallest wrapped heading decides where the rule lies for all columns.
    band = qMax(band, textHeight(surface, heading, width));
    const int textWidth = int(surface.TextWidth(heading));
    int offset = kCellInset;
    // A heading that fits is centred: 40 wide in a column of 100 starts at 50 - 20 = 30. A wider
    // one starts at the inset.
    if (width > textWidth)
      offset = width / 2 - textWidth / 2;
    surface.SetColor(TextColor);
    surface.DrawText(heading, x + offset, top + surface.Ascent(), width);
    columnPositions.push_back(x);
    x += width;
  }
  surface.SetColor(lineColor);
  surface.DrawLine(0, top + band, surface.Width(), top + band);
  surface.SetColor(TextColor);
  return top + band;
}

void ListboxPrinter::printCell(int row, int column, PrintSurface& surface, int x, int y, int width, int& height)
{
  const QString text = cellText(row, column);
  setFont(surface, source->CellBold(row, column));
  height = textHeight(surface, text, width);
  // Goes by the row's number in the list, so the stripes do not start over on a new page. The fill
  // is drawn before the text, which it would otherwise cover.
  if (row % 2 == 0) {
    surface.SetColor(backColor);
    surface.FillRect(x, y, width, height);
  }
  surface.SetColor(TextColor);
  const int textWidth = int(surface.TextWidth(text));
  int start = x + kCellInset;
  switch (source->ColumnAlignment(column)) {
  case ListRows::kAlignCenter:
    start = x + (width - textWidth) / 2;
    // Text wider than its column would start left of it, over the neighbour. With x 100, width 80
    // and text 90, right alignment gives 87, so the text starts at 103 instead.
    if (start < x)
      start = x + kCellInset;
    break;
  case ListRows::kAlignRight:
    start = x + width - textWidth - kCellInset;
    if (start < x)
      start = x + kCellInset;
    break;
  default:
    break;
  }
  surface.DrawText(text, start, y + surface.Ascent(), width);
}

// A hook for subclasses: the height returned moves the headings down and is also where the column
// lines begin.
int ListboxPrinter::DrawHeader(PrintSurface& surface)
{
  Q_UNUSED(surface);
  return 0;
}

// Without a list the count is 0, so loops over the columns do nothing.
int ListboxPrinter::visibleColumns() const { return source ? source->getNumOfVisibleColumns() : 0; }

int ListboxPrinter::printedWidth(int column) const { return int(source->WidthActual(column) * mScaleFactor); }

void ListboxPrinter::setFont(PrintSurface& surface, bool bold) const
{
  // The list's own size in its pixels, scaled like the widths; 0 leaves the surface's default.
  const int size = int(std::floor(QFontInfo(source->font()).pixelSize() * mScaleFactor));
  surface.SetFont(source->font().family(), size, bold, false, false);
}

// At least one line high, so that an empty cell still takes up space.
int ListboxPrinter::textHeight(PrintSurface& surface, const QString& text, int width) const
{
  return qMax(int(surface.TextHeight(text, width)), surface.LineHeight());
}

QString ListboxPrinter::cellText(int row, int column) const
{
  // Secrets stay on the screen.
  if (source->IsColumnSecret(column))
    return source->Cell(row, column).isEmpty() ? QString() : QStringLiteral("********");
  return source->Cell(row, column);
}

// Draws left edges only, so the last column gets no line on its right. The text colour is set
// again for whatever is drawn next.
void ListboxPrinter::drawColumnLines(PrintSurface& surface, const std::vector<qint64>& columnPositions) const
{
  surface.SetColor(lineColor);
  for (const qint64 x : columnPositions)
    surface.DrawLine(int(x), int(headerHeight), int(x), surface.Height());
  surface.SetColor(TextColor);
}
