#pragma once

#include "foundation/InstalledService.h"

#include <QPoint>

#include <memory>

// Where the mouse pointer is, in global coordinates. Unless something else is installed, Qt's
// cursor answers; tests install a fixed point, since the offscreen platform has no pointer.
class PointerPosition : public InstalledService<PointerPosition>
{
public:
  virtual ~PointerPosition() = default;
  virtual QPoint Global() const = 0;

  static std::shared_ptr<PointerPosition> fallback();
};

// A pointer that stays where it is put.
class FixedPointerPosition : public PointerPosition
{
public:
  explicit FixedPointerPosition(QPoint global = {}) : mGlobal(global) {}
  QPoint Global() const override { return mGlobal; }
  void moveTo(QPoint global) { mGlobal = global; }

private:
  QPoint mGlobal;
};
