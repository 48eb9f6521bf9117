#include "Grafik.h"

#include "NamedPictures.h"

namespace Grafik {

QPixmap getColumnViewIcon() { return NamedPictures::pic_displayoptions(); }

}  // namespace Grafik
