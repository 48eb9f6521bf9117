/*
 * Hands out the display options picture from NamedPictures.
 */
#include "Grafik.h"

#include "NamedPictures.h"

namespace Grafik {

QIcon getColumnViewIcon() { return NamedPictures::pic_displayoptions(); }

}  // namespace Grafik
