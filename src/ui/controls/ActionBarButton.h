#pragma once

#include <QImage>
#include <QString>

// One custom button of an action bar: the identifier by which its window knows it, a 12 by 12
// icon and the help text shown while the pointer rests on it.
class ActionBarButton
{
public:
  static constexpr int kIconSize = 12;

  // The icon and its mask are kept unscaled. In a mask black keeps a pixel and white clears it.
  ActionBarButton(const QString& identifier, const QImage& icon, const QImage& iconMask, const QString& tooltip);

  const QString& identifier() const { return pIdentifier; }
  // A new 12 by 12 picture of the icon (the mask applied) on every call; null without an icon.
  QImage icon() const;
  // A null picture changes nothing; any other replaces the icon, scaled to 12 by 12.
  void setIcon(const QImage& icon);
  const QString& tooltip() const { return pTooltip; }
  void setTooltip(const QString& tooltip) { pTooltip = tooltip; }

private:
  QString pIdentifier;
  QImage pIcon;
  QImage pIconMask;
  QString pTooltip;
};
