#pragma once

#include <QPixmap>

// Pictures of the list displays.
namespace Grafik {

// The picture of the list-column display options (the toolbar item "Anzeige").
QPixmap getColumnViewIcon();

}  // namespace Grafik
