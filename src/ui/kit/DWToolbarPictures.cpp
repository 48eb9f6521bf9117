#include "ui/kit/DWToolbarPictures.h"

#include "platform/gui/NamedPictures.h"

namespace DWToolbarPictures {

namespace {
// The kit's pictures are worked on pixel by pixel at their drawn size, so they are made at one
// pixel per point.
QImage drawn(const QString& name)
{
  const QIcon icon = NamedPictures::Named(name);
  return icon.isNull() ? QImage() : icon.pixmap(NamedPictures::Size(name), 1.0).toImage();
}

PicturePtr fromImage(const QImage& image) { return image.isNull() ? nullptr : Picture::fromImage(image); }
}  // namespace

PicturePtr TBBaseAquaSkin() { return fromImage(drawn(QStringLiteral("TBBaseAquaSkin"))); }

PicturePtr TBChevron() { return fromImage(drawn(QStringLiteral("TBChevron"))); }

PicturePtr TBPlaceholder()
{
  const QImage placeholder = drawn(QStringLiteral("TBPlaceholder"));
  return placeholder.isNull() ? nullptr : Picture::flattenedOnWhite(placeholder);
}

}  // namespace DWToolbarPictures
