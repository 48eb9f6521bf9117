#include "ui/kit/DWToolbarPictures.h"

#include "platform/gui/NamedPictures.h"

namespace DWToolbarPictures {

namespace {
PicturePtr fromPixmap(const QPixmap& pixmap)
{
  return pixmap.isNull() ? nullptr : Picture::fromImage(pixmap.toImage());
}
}  // namespace

PicturePtr TBBaseAquaSkin() { return fromPixmap(NamedPictures::TBBaseAquaSkin()); }

PicturePtr TBChevron() { return fromPixmap(NamedPictures::TBChevron()); }

PicturePtr TBPlaceholder()
{
  const QPixmap placeholder = NamedPictures::TBPlaceholder();
  return placeholder.isNull() ? nullptr : Picture::flattenedOnWhite(placeholder.toImage());
}

}  // namespace DWToolbarPictures
