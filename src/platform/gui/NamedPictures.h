#pragma once

#include <QPixmap>
#include <QString>

// The program's named pictures. Each name stands for an icon of the desktop's icon theme (with
// Breeze, a dependency of the program, behind it), loaded at its size on first use and kept; a
// picture that cannot be loaded is not kept, so the next call tries again.
namespace NamedPictures {

// The picture of that accessor name ("pic_Person16"); a null picture for an unknown name or one
// that cannot be loaded.
QPixmap Named(const QString& name);

// Lets icon-theme lookups fall back to Breeze when the desktop's theme lacks an icon.
void EnsureIconThemeFallback();

QPixmap pic_displayoptions();
QPixmap pic_Person16();
QPixmap pic_Job16();
QPixmap pic_CompanyUnit16();
QPixmap pic_Company16();
QPixmap pic_project_16();
QPixmap pic_clock_16();

}  // namespace NamedPictures
