#pragma once

#include "ui/kit/Picture.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// The picture and text helpers the toolbar kit draws with: a masked picture from an image with
// its mask beside it, icons scaled down to a box, the pale version of an icon, tinting, and a
// caption centred over as many lines as its width needs.
namespace DWPictureExt {

// The left half of the picture (the middle column too when the width is odd) with the grey
// levels of the right half as its mask. nullptr for none.
PicturePtr CompositePictureAndMaskImage(const PicturePtr& source);

// The picture scaled into a box of width by height, its proportions kept for a square box; the
// very same picture when it already fits (a picture is never enlarged). The mask is scaled with
// it. Throws NilObjectException for none.
PicturePtr ResizeTo(const PicturePtr& source, int width, int height);

// A copy whose mask is three quarters paler: a fully opaque pixel becomes grey 192, a
// transparent one stays transparent; the colours stay. nullptr for none.
PicturePtr Ghost(const PicturePtr& source);

// The shared one-pixel picture (32 bits, with a mask) that Tint draws with: made by the first
// MakeScratchGFX and kept until the process ends; none before. Painters on it are made per draw,
// so there is no graphics object to keep beside it.
void MakeScratchGFX();
PicturePtr ScratchPicture();

// The grey level through which a tint of that amount shows the picture: trunc((1 − amount) ×
// 255), 0 for a full tint, 255 for none.
int TintLevel(double amount);
// Moves every colour of the picture toward the colour by the amount (0 to 1); the mask stays.
// Throws NilObjectException for none. It writes the scratch picture: two tints must not overlap
// (the kit tints on the user-interface thread only).
void Tint(const PicturePtr& picture, const QColor& colour, float amount);

// One line of a centred caption: its text and its left edge.
struct CenteredLine
{
  QString text;
  double left = 0;
  int baseline = 0;
};
// The lines of DrawCenteredString: words split at every blank, a line broken when the line and
// the next word joined without the blank would be wider than width; each line centred on
// x + width ÷ 2, the first on baseline y, each next one textHeight lower (cut to whole pixels).
std::vector<CenteredLine> CenteredLines(const QString& text, int x, int y, int width, double textHeight,
                                        const std::function<double(const QString&)>& measure);
// Draws those lines in the painter's font, pen and colour. An empty text draws nothing.
void DrawCenteredString(QPainter& g, const QString& text, int x, int y, int width);

}  // namespace DWPictureExt
