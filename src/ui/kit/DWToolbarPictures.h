#pragma once

#include "ui/kit/Picture.h"

// The application's toolbar pictures in the kit's form; nullptr when a picture cannot be loaded.
namespace DWToolbarPictures {

// The background skin.
PicturePtr TBBaseAquaSkin();
// The overflow chevron. Our picture carries its transparency in its alpha channel, which becomes
// the mask, instead of a mask drawn beside the image.
PicturePtr TBChevron();
// The stand-in icon of a button made without one, laid on white as a picture file without
// transparency would be: its dark parts make the black shape of the button's icon.
PicturePtr TBPlaceholder();

}  // namespace DWToolbarPictures
