/*
 * Scales the icon and mask pictures to the button's square size on request and turns the mask into
 * transparency.
 */
#include "ui/controls/ActionBarButton.h"

#include <QPainter>

namespace {
QImage scaledToIconSize(const QImage& picture)
{
  QImage scaled(ActionBarButton::kIconSize, ActionBarButton::kIconSize, QImage::Format_ARGB32);
  // A new QImage holds uninitialised memory, so it is cleared before a picture with transparent
  // parts is drawn over it.
  scaled.fill(Qt::transparent);
  QPainter painter(&scaled);
  painter.drawImage(scaled.rect(), picture);
  return scaled;
}
}  // namespace

ActionBarButton::ActionBarButton(const QString& identifier, const QImage& icon, const QImage& iconMask,
                                 const QString& tooltip)
  : pIdentifier(identifier), pIcon(icon), pIconMask(iconMask), pTooltip(tooltip)
{}

QImage ActionBarButton::icon() const
{
  if (pIcon.isNull())
    return {};
  QImage picture = scaledToIconSize(pIcon);
  if (pIconMask.isNull())
    return picture;
  // Qt's alpha channel is the opposite of a mask: white there is opaque.
  QImage alpha = scaledToIconSize(pIconMask).convertToFormat(QImage::Format_Grayscale8);
  alpha.invertPixels();
  picture.setAlphaChannel(alpha);
  return picture;
}

void ActionBarButton::setIcon(const QImage& icon)
{
  // The mask given at construction stays and also applies to the new icon.
  if (!icon.isNull())
    pIcon = scaledToIconSize(icon);
}
