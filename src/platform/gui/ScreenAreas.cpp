/*
 * Reads the available geometry of Qt's screens anew on each call; the primary one is put in front
 * and skipped in the loop, so it is not listed twice.
 */
#include "ScreenAreas.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
class QtScreenAreas : public ScreenAreas
{
public:
  QList<QRect> Areas() const override
  {
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
      areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen != primary)
        areas.append(screen->availableGeometry());
    }
    return areas;
  }
};
}  // namespace

std::shared_ptr<ScreenAreas> ScreenAreas::fallback() { return std::make_shared<QtScreenAreas>(); }
