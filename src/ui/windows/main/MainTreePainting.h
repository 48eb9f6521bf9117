#pragma once

#include <QIcon>
#include <QRgb>
#include <QSize>
#include <QString>

class QPainter;

// How the main window's tree of lists draws a row: a dark list, the selected row as a rounded
// lighter box, an icon by kind, top rows bold, the count as a badge at the right, and a pin on
// the lists that hold the record selected in the CRM list. The painter's origin is the cell's
// top left.
namespace MainTreePainting {

constexpr QRgb kBackground = 0x3A4758;
constexpr QRgb kSelectedOutline = 0x576373;
constexpr QRgb kSelectedFill = 0x4A5768;
constexpr QRgb kText = 0xCBD7ED;
constexpr QRgb kBadgeFill = 0x303C48;
constexpr QRgb kBadgeText = 0xCBD7ED;
constexpr int kTextSize = 14;
constexpr int kBadgeRightMargin = 8;

struct RowLook
{
  QString text;
  // The count; shown only when not empty and the row is neither a top row nor search-based.
  QString badge;
  bool selected = false;
  bool top = false;
  bool searchBased = false;
  // No record id: only the selection box is drawn.
  bool hasRecord = true;
  QIcon icon;
  QSize iconSize{16, 16};
};

// Fills the cell with the background and puts the 16-pixel pin at (2, 0) when asked.
void PaintBackground(QPainter& g, QSize cell, bool pinned, const QIcon& pin);
// Draws column 0 of the row; answers the right edge up to which the text may run.
int PaintText(QPainter& g, QSize cell, const RowLook& row);

}  // namespace MainTreePainting
