#pragma once

#include <QtGlobal>

class QFont;
class QSize;
class QString;

// The unit of the layout tables' positions and sizes in pixels of a font. The tables were drawn
// for a system font with 14-pixel lines; a larger font makes every window of the tables larger
// by the same factor, so that its texts keep their room.
namespace DesignUnit {

// The font's line height against those 14 pixels (DejaVu Sans 9 pt at 96 dpi, Debian's default
// "Sans Serif 9" and the font the tests pin, has 13.97), rounded to twentieths so that the usual
// sizes give whole pixels, and never below 1: a smaller font does not shrink the pictures the
// tables place. 1.0 for the tests' font, 1.25 for the same font at 125 %.
qreal of(const QFont& font);

// A design length or size in pixels of the font.
int pixels(qreal designLength, const QFont& font);
QSize pixels(const QSize& designSize, const QFont& font);
// A design text size in points, for the font's size.
qreal points(qreal designPoints, const QFont& font);
// A list's column widths ("1*,280,20%") with the fixed widths taken as design units: the numbers
// in pixels of the font, shares of the width ("%", "*") as they are.
QString columnWidths(const QString& designWidths, const QFont& font);

}  // namespace DesignUnit
