#pragma once

#include "foundation/InstalledService.h"

#include <QList>
#include <QRect>

#include <memory>

// The usable areas of the attached screens, the primary one first. Unless something else is
// installed, Qt's screens answer; tests install a fixed list, since the offscreen platform has one.
class ScreenAreas : public InstalledService<ScreenAreas>
{
public:
  virtual ~ScreenAreas() = default;
  virtual QList<QRect> Areas() const = 0;

  static std::shared_ptr<ScreenAreas> fallback();
};

// A fixed list of screen areas.
class FixedScreenAreas : public ScreenAreas
{
public:
  explicit FixedScreenAreas(QList<QRect> areas) : mAreas(std::move(areas)) {}
  QList<QRect> Areas() const override { return mAreas; }

private:
  QList<QRect> mAreas;
};
