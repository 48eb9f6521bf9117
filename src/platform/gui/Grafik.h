#pragma once

#include <QIcon>

// Pictures of the list displays.
namespace Grafik {

// The picture of the list-column display options (the toolbar item "Anzeige").
QIcon getColumnViewIcon();

}  // namespace Grafik
