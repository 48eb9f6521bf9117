#pragma once

#include <QPixmap>

class cClipping;

// The pictures of a clipping, which need the graphics system.
namespace ClippingPictures {

// The attached document's icon, size pixels wide and high; null when no document is attached or
// the desktop has no icon for its kind.
QPixmap DocumentIcon(const cClipping& clipping, int size);

}  // namespace ClippingPictures
