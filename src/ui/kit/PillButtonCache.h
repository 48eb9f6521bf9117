#pragma once

#include "ui/kit/Picture.h"

#include <QHash>
#include <QString>

#include <optional>

// The twelve skin pictures of the pill buttons, loaded by the first button that opens and shared
// by all for the rest of the run.
namespace PillButtonCache {

// Nothing until the first Load.
std::optional<QHash<QString, PicturePtr>>& cache();
// Fills the cache unless it exists; a picture that cannot be loaded is stored as nullptr.
void Load();

}  // namespace PillButtonCache
