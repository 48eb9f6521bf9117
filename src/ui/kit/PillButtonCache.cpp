#include "ui/kit/PillButtonCache.h"

#include "platform/gui/NamedPictures.h"

namespace PillButtonCache {

std::optional<QHash<QString, PicturePtr>>& cache()
{
  static std::optional<QHash<QString, PicturePtr>> pictures;
  return pictures;
}

namespace {

// The skin pictures carry no transparency of their own: laid on white, as picture files without
// it; the masks give the outline.
PicturePtr skin(const QPixmap& pixmap)
{
  return pixmap.isNull() ? nullptr : Picture::flattenedOnWhite(pixmap.toImage());
}

}  // namespace

void Load()
{
  if (cache())
    return;
  using namespace NamedPictures;
  QHash<QString, PicturePtr> pictures;
  pictures.insert(QStringLiteral("PopNormLeft"), skin(popnormleft()));
  pictures.insert(QStringLiteral("PopNormMid"), skin(popnormmid()));
  pictures.insert(QStringLiteral("PopNormRightNM"), skin(popnormrightnomenu()));
  pictures.insert(QStringLiteral("PopNormRight"), skin(popnormright()));
  pictures.insert(QStringLiteral("PopDisRight"), skin(popdisright()));
  pictures.insert(QStringLiteral("MaskLeft"), skin(maskleft()));
  pictures.insert(QStringLiteral("MaskMid"), skin(maskmid()));
  pictures.insert(QStringLiteral("MaskRight"), skin(maskright()));
  pictures.insert(QStringLiteral("PopClickLeft"), skin(popclickleft()));
  pictures.insert(QStringLiteral("PopClickMid"), skin(popclickmid()));
  pictures.insert(QStringLiteral("PopClickRightNM"), skin(popclickrightnomenu()));
  pictures.insert(QStringLiteral("PopClickRight"), skin(popclickright()));
  cache() = std::move(pictures);
}

}  // namespace PillButtonCache
