#pragma once

#include "ui/kit/Picture.h"

class QPainter;

// What separators and spaces share: their 16 by 16 preview pictures for the customisation
// window, black strokes with a faint shadow, and the outline of a space during a reorder.
namespace DWToolBarSpaceDrawing {

enum class Kind { Separator, FixedSpace, FlexibleSpace };

// A dotted line for the separator, a bar between end stops for the fixed space, a double-headed
// arrow for the flexible space.
PicturePtr Preview(Kind kind);

// The outline of a space width wide and height − 6 high, 3 pixels below y.
void DrawOutline(QPainter& g, int x, int y, int width, int height);

}  // namespace DWToolBarSpaceDrawing
