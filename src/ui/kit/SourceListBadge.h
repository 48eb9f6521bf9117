#pragma once

#include "ui/kit/Polygon.h"

#include <QColor>
#include <QString>
#include <QVariant>

// A named, coloured value at the right end of a folder or item row. It is a polygon only by
// descent: it never holds points; painting draws it as a pill.
class SourceListBadge : public Polygon
{
public:
  SourceListBadge(const QString& badgeName, const QColor& colour, const QVariant& shown)
    : display(shown), name(badgeName), badgeColor(colour)
  {}

  QVariant display;
  QString name;  // the key of RemoveBadge and UpdateBadge, compared without regard to case
  QColor badgeColor;
};
