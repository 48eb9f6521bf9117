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
// it; the masks give the outline. The kit works on them pixel by pixel at their drawn size, one
// pixel per point; the button composes them at the screen's ratio.
PicturePtr skin(const char* name)
{
  const QString named = QString::fromLatin1(name);
  const QIcon icon = NamedPictures::Named(named);
  return icon.isNull() ? nullptr : Picture::flattenedOnWhite(icon.pixmap(NamedPictures::Size(named), 1.0).toImage());
}

}  // namespace

void Load()
{
  if (cache())
    return;
  QHash<QString, PicturePtr> pictures;
  pictures.insert(QStringLiteral("PopNormLeft"), skin("popnormleft"));
  pictures.insert(QStringLiteral("PopNormMid"), skin("popnormmid"));
  pictures.insert(QStringLiteral("PopNormRightNM"), skin("popnormrightnomenu"));
  pictures.insert(QStringLiteral("PopNormRight"), skin("popnormright"));
  pictures.insert(QStringLiteral("PopDisRight"), skin("popdisright"));
  pictures.insert(QStringLiteral("MaskLeft"), skin("maskleft"));
  pictures.insert(QStringLiteral("MaskMid"), skin("maskmid"));
  pictures.insert(QStringLiteral("MaskRight"), skin("maskright"));
  pictures.insert(QStringLiteral("PopClickLeft"), skin("popclickleft"));
  pictures.insert(QStringLiteral("PopClickMid"), skin("popclickmid"));
  pictures.insert(QStringLiteral("PopClickRightNM"), skin("popclickrightnomenu"));
  pictures.insert(QStringLiteral("PopClickRight"), skin("popclickright"));
  cache() = std::move(pictures);
}

}  // namespace PillButtonCache
